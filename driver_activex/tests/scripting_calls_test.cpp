// The driver's scripting calls on the control (the version gate of ExternalInterface calls, strict errors)
// and the control's events through the driver's sink to the owner's handlers.
#include "driver_test_support.h"

#include <string>
#include <vector>

namespace {

class ScriptingCalls : public ActiveXDriverTest {
  protected:
    // Invokes the driver's event sink as the control does, arguments in source order; Invoke's answer.
    HRESULT Fire(DISPID Id, const std::vector<std::u16string>& Strings) {
        std::vector<VARIANT> args(Strings.size());
        for (size_t i = 0; i < Strings.size(); ++i) {
            // The parameter block holds the last argument first.
            VARIANT& v = args[Strings.size() - 1 - i];
            VariantInit(&v);
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocStringLen(Strings[i].data(), UINT(Strings[i].size()));
        }
        DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, UINT(args.size()), 0};
        HRESULT result = E_UNEXPECTED;
        Record->Points->ForEachSink(DIID_ImvFlashPlayerEvents, [&](IUnknown* sink) {
            result = static_cast<IDispatch*>(sink)->Invoke(Id, GUID_NULL, 0, DISPATCH_METHOD, &params,
                                                           nullptr, nullptr, nullptr);
        });
        for (VARIANT& v : args)
            VariantClear(&v);
        return result;
    }
};

TEST_F(ScriptingCalls, ExternalInterfaceCallsNeedAControlOfVersionEight) {
    auto d = MakeDriver();
    Record->CallResponse = u"<string>x</string>";
    TakeCalls();
    Record->Version = (7 << 16) | 0xFFFF;
    EXPECT_EQ(d->CallFunction(u"<invoke name=\"f\"/>"), u"");
    d->SetReturnValue(u"<null/>");
    EXPECT_EQ(TakeCalls(), (TCalls{"FlashVersion", "FlashVersion"})) << "the control is not called";
    Record->Version = 8 << 16;
    EXPECT_EQ(d->CallFunction(u"<invoke name=\"f\"/>"), u"<string>x</string>");
    d->SetReturnValue(u"<null/>");
    EXPECT_EQ(TakeCalls(), (TCalls{"FlashVersion", "CallFunction <invoke name=\"f\"/>", "FlashVersion",
                                   "SetReturnValue <null/>"}))
        << "the version is asked anew each time";
}

TEST_F(ScriptingCalls, VariablesAreOneStrictCallEach) {
    auto d = MakeDriver();
    Record->VariableValue = u"5";
    TakeCalls();
    EXPECT_EQ(d->GetVariable(u"/a:n"), u"5");
    d->SetVariable(u"flv.volume", u"-5");
    EXPECT_EQ(TakeCalls(), (TCalls{"GetVariable /a:n", "SetVariable flv.volume = -5"}));
    Record->FlashCallResult = E_ACCESSDENIED;
    Record->ErrorDescription = u"The movie refuses the call.";
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { d->GetVariable(u"v"); }, [&] { d->SetVariable(u"v", u"1"); },
             [&] { d->CallFunction(u"<invoke name=\"f\"/>"); }, [&] { d->SetReturnValue(u"<null/>"); }}) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EmvActiveXError& e) {
            EXPECT_EQ(e.ErrorCode(), E_ACCESSDENIED);
            EXPECT_EQ(e.Description(), u"The movie refuses the call.");
            EXPECT_EQ(e.Message(), "The movie refuses the call.");
        }
    }
}

TEST_F(ScriptingCalls, EventsReachTheOwnerThroughTheDispatchTable) {
    auto d = MakeDriver();
    d->IsPlaying(); // the control is set up on first use
    ASSERT_NE(Record->Points, nullptr);
    std::vector<std::string> heard;
    d->FOnFSCommand =
        TmvFSCommandEvent([&](TObject* Sender, const WideString& Command, const WideString& Args) {
            EXPECT_EQ(Sender, d.get());
            heard.push_back("fscommand " + WideToUtf8(Command) + " " + WideToUtf8(Args));
        });
    d->FOnFlashCall = TmvFlashCallEvent([&](TObject* Sender, const WideString& Request) {
        EXPECT_EQ(Sender, d.get());
        heard.push_back("flashcall " + WideToUtf8(Request));
    });
    EXPECT_EQ(Fire(0, {}), S_OK);
    EXPECT_EQ(Fire(MV_DISPID_ONPROGRESS, {u"50"}), S_OK);
    EXPECT_EQ(Fire(MV_DISPID_ONREADYSTATECHANGE, {u"4"}), S_OK);
    EXPECT_EQ(Fire(MV_DISPID_FSCOMMAND, {u"quit", u"now"}), S_OK);
    EXPECT_EQ(Fire(MV_DISPID_FLASHCALL, {u"<invoke name=\"f\"/>"}), S_OK);
    EXPECT_EQ(heard, (std::vector<std::string>{"fscommand quit now", "flashcall <invoke name=\"f\"/>"}));

    // An error in the owner's handler goes to the application; the control hears success.
    std::vector<std::string> shown;
    Application->SetMessageBoxHook([&](const std::string& Text, const std::string&, UINT) {
        shown.push_back(Text);
        return 1;
    });
    d->FOnFSCommand = TmvFSCommandEvent(
        [](TObject*, const WideString&, const WideString&) { throw Exception("the owner failed"); });
    EXPECT_EQ(Fire(MV_DISPID_FSCOMMAND, {u"quit", u""}), S_OK);
    EXPECT_EQ(shown, std::vector<std::string>{"the owner failed"});
    EXPECT_EQ(Fire(MV_DISPID_FLASHCALL, {u"<invoke name=\"g\"/>"}), S_OK);
    EXPECT_EQ(heard.back(), "flashcall <invoke name=\"g\"/>") << "later events still arrive";
    Application->SetMessageBoxHook({});
}

} // namespace
