// Late binding over ImvFlashPlayer (names, DISPIDs, property puts and gets, argument conversion and
// errors), error objects for what needs ActionScript, property notifications, and window messages.
#include "test_container.h"

#include "win/user.h"

namespace mv::activex::test {
namespace {

class Dispatch : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        container->files[u"http://mirvane.test/movie.swf"] = moving_rect_movie();
        container->create();
        dispatch = container->as<IDispatch>();
        ASSERT_TRUE(dispatch);
    }
    DISPID id_of(const char16_t* name) {
        std::u16string text = name;
        LPOLESTR names[] = {text.data()};
        DISPID id = 0;
        dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        return id;
    }
    HRESULT put(DISPID id, VARIANT value, EXCEPINFO* error = nullptr) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value, &named, 1, 1};
        return dispatch->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, error, nullptr);
    }
    HRESULT call(DISPID id, WORD flags, std::vector<VARIANT> args_last_first, VARIANT* result,
                 UINT* arg_error = nullptr) {
        DISPPARAMS params{args_last_first.empty() ? nullptr : args_last_first.data(), nullptr,
                          UINT(args_last_first.size()), 0};
        return dispatch->Invoke(id, GUID_NULL, 0, flags, &params, result, nullptr, arg_error);
    }
    static VARIANT text(BSTR value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = value;
        return v;
    }
    static VARIANT number(LONG value) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = value;
        return v;
    }
    MvComPtr<IDispatch> dispatch;
};

TEST_F(Dispatch, NamesMapToThePublishedDispids) {
    EXPECT_EQ(id_of(u"WMode"), 133);
    EXPECT_EQ(id_of(u"wmode"), 133);
    EXPECT_EQ(id_of(u"LoadMovie"), 142);
    EXPECT_EQ(id_of(u"ReadyState"), -525);
    std::u16string bogus = u"NoSuchMember";
    LPOLESTR names[] = {bogus.data()};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(Dispatch, WModeTakesItsThreeValuesAndNotifiesPropertySinks) {
    auto sink = MvComPtr<EventRecorder>::attach(new EventRecorder);
    ASSERT_NE(advise(container->control.get(), IID_IPropertyNotifySink, sink->unknown()), 0u);
    for (const char16_t* mode : {u"Transparent", u"Opaque", u"Window", u"transparent"}) {
        Bstr value(mode);
        ASSERT_EQ(put(MV_DISPID_WMODE, text(value)), S_OK) << std::string(mode, mode + 3);
    }
    VARIANT result;
    ASSERT_EQ(call(MV_DISPID_WMODE, DISPATCH_PROPERTYGET, {}, &result), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"Transparent");
    VariantClear(&result);
    EXPECT_EQ(sink->changed, (std::vector<DISPID>(4, MV_DISPID_WMODE)));

    Bstr bogus(u"Sideways");
    EXCEPINFO error{};
    EXPECT_EQ(put(MV_DISPID_WMODE, text(bogus), &error), DISP_E_EXCEPTION);
    EXPECT_EQ(error.scode, E_INVALIDARG);
    EXPECT_NE(error.bstrDescription, nullptr);
    MvClearExcepInfo(&error);
}

TEST_F(Dispatch, MethodsAndPropertiesRunWithConvertedArguments) {
    Bstr url(u"http://mirvane.test/movie.swf");
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(call(id_of(u"LoadMovie"), DISPATCH_METHOD, {text(url), number(0)}, &result), S_OK);
    ASSERT_EQ(call(id_of(u"TotalFrames"), DISPATCH_PROPERTYGET, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 5);
    Bstr three(u"3"); // converted to a number
    ASSERT_EQ(call(id_of(u"GotoFrame"), DISPATCH_METHOD, {text(three)}, &result), S_OK);
    ASSERT_EQ(call(id_of(u"CurrentFrame"), DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 3);
    ASSERT_EQ(call(id_of(u"FrameNum"), DISPATCH_PROPERTYGET | DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.lVal, 3);

    Bstr word(u"three");
    UINT arg_error = 99;
    EXPECT_EQ(call(id_of(u"GotoFrame"), DISPATCH_METHOD, {text(word)}, &result, &arg_error),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(arg_error, 0u);
    EXPECT_EQ(call(id_of(u"GotoFrame"), DISPATCH_METHOD, {}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(call(4242, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(call(id_of(u"TotalFrames"), DISPATCH_PROPERTYPUT, {number(1)}, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(Dispatch, ClipPathMembersFailWithADescriptionAndScriptingWithoutAMovieAnswersEmpty) {
    MvComPtr<ImvFlashPlayer> flash = container->as<ImvFlashPlayer>();
    EXPECT_EQ(container->as<ISupportErrorInfo>()->InterfaceSupportsErrorInfo(MvIidOf<ImvFlashPlayer>()),
              S_OK);
    BSTR value = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(flash->TGetProperty(Bstr(u"/a"), 0, &value), E_NOTIMPL);
    EXPECT_EQ(value, nullptr);
    MvComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_NE(std::u16string(description).find(u"ActionScript"), std::u16string::npos);
    SysFreeString(description);
    SetErrorInfo(0, nullptr);

    value = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(flash->GetVariable(Bstr(u"x"), &value), S_OK);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(flash->SetVariable(Bstr(u"x"), Bstr(u"1")), S_OK);
    value = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(flash->CallFunction(Bstr(u"<invoke name=\"f\"/>"), &value), S_OK);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(flash->SetReturnValue(Bstr(u"<string/>")), S_OK);
    EXPECT_EQ(flash->GetVariable(Bstr(u"x"), nullptr), E_POINTER);
}

TEST_F(Dispatch, WithoutAMovieWindowMessagesAreHandledOnlyWhereTheControlActs) {
    MvComPtr<IOleInPlaceObjectWindowless> windowless = container->as<IOleInPlaceObjectWindowless>();
    LRESULT result = 0;
    for (UINT msg :
         {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL, WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_NULL})
        EXPECT_EQ(windowless->OnWindowMessage(msg, 0, MAKELPARAM(5, 5), &result), S_FALSE) << msg;
    EXPECT_EQ(windowless->OnWindowMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result),
              S_OK);
    EXPECT_EQ(MvGetStandardCursorId(MvGetCurrentCursor()), 32512);

    // The menu needs the window the site lends; without one the press is the container's.
    EXPECT_EQ(windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), &result), S_FALSE);
    EXPECT_EQ(container->get_window_calls, 1);
    container->menu_window = reinterpret_cast<HWND>(0x1234);
    EXPECT_EQ(windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), &result), S_OK);
    EXPECT_EQ(container->get_window_calls, 2);
    ASSERT_EQ(container->as<ImvFlashPlayer>()->put_Menu(VARIANT_FALSE), S_OK);
    EXPECT_EQ(windowless->OnWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), &result), S_FALSE);
    EXPECT_EQ(container->get_window_calls, 2);
    MvComPtr<IDropTarget> target;
    EXPECT_EQ(windowless->GetDropTarget(target.put()), E_NOTIMPL);
}

} // namespace
} // namespace mv::activex::test
