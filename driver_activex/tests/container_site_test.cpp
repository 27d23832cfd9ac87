// The driver as the control's container: construction and destruction against the recording control,
// every container call with its result and effect, the ambient properties, and the faces' identities.
#include "driver_test_support.h"

#include "vcl/extctrls.h"
#include "win/user.h"

#include <functional>

namespace {

using ContainerSite = ActiveXDriverTest;

// The expected list is exact in both content and order, and nothing is taken from the recorder
// before it, so it holds every call from the start of construction. The size given to MakeDriver
// shows up in each activation step: 200 by 100 becomes the rectangle (0,0,200,100) in DoVerb,
// GetWindowContext and SetObjectRects. A new call to the control during construction, or two steps
// swapped, breaks this test.
TEST_F(ContainerSite, ConstructionSetsTheControlUpAndActivatesItWindowless) {
    auto d = MakeDriver(200, 100);
    EXPECT_EQ(TakeCalls(), (TCalls{
                               "GetMiscStatus 1",
                               "SetClientSite site",
                               // The WMode put runs the first use: site check, fresh state, ambients.
                               "GetClientSite",
                               "InitNew",
                               "OnAmbientPropertyChange -1",
                               "Invoke 133 flags 4 \"Transparent\" named -3",
                               "DoVerb -5 index 0 parent 0x0 (0,0,200,100)",
                               "GetWindowContext (0,0,200,100) (0,0,32767,32767) frame no doc mdi 0 accel 0",
                               "SetObjectRects (0,0,200,100) (0,0,200,100)",
                               "GetClientSite",
                               "OnAmbientPropertyChange -1",
                               "DisableLocalSecurity",
                           }));
    EXPECT_FALSE(d->FCreateFailed);
    EXPECT_TRUE(d->FWindowless && d->FViewObject && d->FInPlaceObject && d->FActiveObject && d->FOleWindow);
    EXPECT_TRUE(d->FOleControl && d->FControlDispatch && d->FFlash && d->FPersistInit);
    // Zero is no valid connection cookie in COM, so a nonzero value means the sink was accepted.
    // The counts below add that each sink is connected exactly once, although the first-use steps
    // of site check and ambient notice appear twice in the list above.
    EXPECT_NE(d->FPropertyCookie, 0u);
    EXPECT_NE(d->FEventCookie, 0u);
    // This is an assertion and not an expectation because the next lines go through the pointer.
    ASSERT_NE(Record->Points, nullptr);
    EXPECT_EQ(Record->Points->SinkCount(IID_IPropertyNotifySink), 1u);
    EXPECT_EQ(Record->Points->SinkCount(DIID_ImvFlashPlayerEvents), 1u);
}

// The status must be set before the driver exists, since GetMiscStatus is the first thing
// construction asks. Replacing the whole value leaves just the invisible flag, which takes away
// whatever in the default status called for an early site and for activation.
TEST_F(ContainerSite, AControlThatNeedsNoEarlySiteOrActivationGetsNeither) {
    Record->MiscStatus = OLEMISC_INVISIBLEATRUNTIME;
    auto d = MakeDriver(50, 40);
    // Entry 0 is the status query. In the default case entry 1 is SetClientSite; here it is the
    // first-use check, which finds no site and so sets one as entry 2.
    TCalls calls = TakeCalls();
    // The site arrives with the first use instead, and no DoVerb is made.
    EXPECT_EQ(calls[1], "GetClientSite");
    EXPECT_EQ(calls[2], "SetClientSite site");
    for (const std::string& c : calls)
        EXPECT_EQ(c.find("DoVerb"), std::string::npos) << c;
    // Without DoVerb the control makes no in-place activation calls back into the driver, so the
    // windowless object is not filled in.
    EXPECT_FALSE(d->FWindowless);
}

// Construction calls are dropped first, so the list shows destruction alone. The site is taken
// away after both closes, while the control can still be called. The live count is read from the
// recorder, which belongs to the test module and outlives the driver.
TEST_F(ContainerSite, DestructionClosesTwiceAndLetsGoOfEverything) {
    auto d = MakeDriver();
    TakeCalls();
    d.reset();
    EXPECT_EQ(TakeCalls(), (TCalls{"Close 1", "Close 1", "SetClientSite null"}));
    EXPECT_EQ(Record->LiveControls, 0) << "every reference to the control was released";
}

// The driver is owned by the unique_ptr and its COM count is bookkeeping. If Release deleted at
// zero, the unique_ptr would delete the same object again at the end of the test.
TEST_F(ContainerSite, ReferencesCountButNeverFreeTheDriver) {
    auto d = MakeDriver();
    // AddRef returns the new count, so one less is the count the control's own references left
    // after construction. The Release that follows restores it.
    const ULONG base = d->AddRef() - 1;
    d->Release();
    // The last entry is cast to one chosen interface because the driver has several bases that
    // derive from IUnknown, and a direct conversion to IUnknown would be ambiguous.
    IUnknown* faces[] = {d->UnknownFace(), d->InPlaceSiteFace(), d->WindowlessSiteFace(),
                         static_cast<IOleClientSite*>(d.get())};
    // With a resting count of n, the four faces must answer n+1, n+2, n+3 and n+4. A face that
    // kept a count of its own would fall out of that sequence.
    ULONG expected = base;
    for (IUnknown* f : faces)
        EXPECT_EQ(f->AddRef(), ++expected) << "one count for every face";
    for (IUnknown* f : faces)
        f->Release();
    // The five releases have no matching AddRef and are meant to use up the control's references
    // and then go on. A count that ran below zero would wrap, as it is unsigned, and the next
    // AddRef would not return 1.
    for (int i = 0; i < 5; ++i)
        d->Release();
    EXPECT_EQ(d->AddRef(), 1u) << "the count stops at 0 and the driver lives on";
    d->Release();
}

// The rule under test is COM identity: whichever face is asked, an interface ID gives the same
// pointer, and IUnknown gives one fixed address. An interface that a face derives from is not
// answered by itself; IOleInPlaceSiteEx is refused although the windowless site interface extends
// it.
TEST_F(ContainerSite, QueryInterfaceAnswersTheListedFacesOnly) {
    auto d = MakeDriver();
    struct Case {
        const IID* Iid;
        void* Expected;
    };
    // Each cast picks the base subobject for that interface. Comparing with the plain driver
    // pointer would fail, because converting it to void* gives the start of the object and not the
    // adjusted address. The IOleWindow and IOleInPlaceUIWindow rows expect the frame's pointer, as
    // the frame interface derives from both.
    const Case cases[] = {
        {&IID_IUnknown, static_cast<IServiceProvider*>(d.get())},
        {&IID_IServiceProvider, static_cast<IServiceProvider*>(d.get())},
        {&IID_IBindHost, static_cast<IBindHost*>(d.get())},
        {&IID_IMoniker, static_cast<IMoniker*>(d.get())},
        {&IID_IPropertyNotifySink, static_cast<IPropertyNotifySink*>(d.get())},
        {&IID_IOleInPlaceUIWindow, static_cast<IOleInPlaceFrame*>(d.get())},
        {&IID_IDispatch, static_cast<IDispatch*>(d.get())},
        {&IID_IOleInPlaceFrame, static_cast<IOleInPlaceFrame*>(d.get())},
        {&IID_IOleInPlaceSiteWindowless, d->WindowlessSiteFace()},
        {&IID_IOleInPlaceSite, d->InPlaceSiteFace()},
        {&IID_IOleWindow, static_cast<IOleInPlaceFrame*>(d.get())},
        {&IID_IOleControlSite, static_cast<IOleControlSite*>(d.get())},
        {&IID_IOleClientSite, static_cast<IOleClientSite*>(d.get())},
        {&IID_ImvFlashMovie, static_cast<ImvFlashMovie*>(d.get())},
        {&IID_IOleInPlaceSiteEx, nullptr},
        {&IID_IPersist, nullptr},
        {&IID_IPersistStream, nullptr},
        {&IID_IViewObject, nullptr},
    };
    // Every face answers the same, so the windowless face is asked too.
    for (IUnknown* asked : {d->UnknownFace(), static_cast<IUnknown*>(d->WindowlessSiteFace())}) {
        for (const Case& c : cases) {
            // The nonzero start value shows that a refused request clears the out pointer and does
            // not merely leave it alone, as COM requires of QueryInterface.
            void* out = reinterpret_cast<void*>(1);
            HRESULT hr = asked->QueryInterface(*c.Iid, &out);
            EXPECT_EQ(hr, c.Expected ? S_OK : E_NOINTERFACE) << "case " << (&c - cases);
            EXPECT_EQ(out, c.Expected) << "case " << (&c - cases);
            // A successful query adds a reference, given back here through the asked face. That
            // balances because the faces share one count.
            if (out) asked->Release();
        }
    }
    // The two site faces are separate addresses, which lets the same GetWindow request be answered
    // differently on each.
    EXPECT_NE(static_cast<void*>(d->InPlaceSiteFace()), static_cast<void*>(d->WindowlessSiteFace()));
}

// Each call goes through a reference of its interface type because several interfaces declare the
// same method names, such as GetWindow and TranslateAccelerator, and the answer can depend on the
// face. Results are compared exactly and not with SUCCEEDED, since S_FALSE counts as success yet
// here carries the opposite meaning of S_OK: no capture held, accelerator not translated.
TEST_F(ContainerSite, ContainerCallsAnswerAsTheTableSays) {
    auto d = MakeDriver(120, 80);
    TakeCalls();
    TmvFlashDriverActiveX& x = *d;
    IOleClientSite& client = x;
    IOleControlSite& control = x;
    IOleInPlaceFrame& frame = x;
    IOleInPlaceSite& site = *x.InPlaceSiteFace();
    IOleInPlaceSiteWindowless& windowless = *x.WindowlessSiteFace();
    IBindHost& host = x;
    IPropertyNotifySink& sink = x;
    IDispatch& ambient = x;
    // These pointers start at the invalid address 1 so that a null afterwards can only come from
    // the call. They are never dereferenced.
    HWND window = reinterpret_cast<HWND>(1);
    IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
    IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
    IDispatch* extended = reinterpret_cast<IDispatch*>(1);
    ITypeInfo* type = reinterpret_cast<ITypeInfo*>(1);
    HDC dc = nullptr;
    RECT r{};
    MSG msg{};
    // The call is kept as a function so that nothing runs while the table is built. The lambdas
    // capture the locals by reference, so a value one row writes is there for later rows and for
    // the checks after the loop.
    struct Case {
        const char* Name;
        std::function<HRESULT()> Call;
        HRESULT Expected;
    };
    const Case cases[] = {
        {"SaveObject", [&] { return client.SaveObject(); }, S_OK},
        {"GetMoniker", [&] { return client.GetMoniker(0, 0, &moniker); }, E_NOTIMPL},
        {"GetContainer", [&] { return client.GetContainer(&container); }, E_NOINTERFACE},
        {"ShowObject", [&] { return client.ShowObject(); }, S_OK},
        {"OnShowWindow", [&] { return client.OnShowWindow(TRUE); }, S_OK},
        {"RequestNewObjectLayout", [&] { return client.RequestNewObjectLayout(); }, S_OK},
        {"OnControlInfoChanged", [&] { return control.OnControlInfoChanged(); }, E_NOTIMPL},
        {"LockInPlaceActive", [&] { return control.LockInPlaceActive(TRUE); }, E_NOTIMPL},
        {"GetExtendedControl", [&] { return control.GetExtendedControl(&extended); }, E_NOTIMPL},
        {"ControlSite TranslateAccelerator", [&] { return control.TranslateAccelerator(&msg, 0); },
         E_NOTIMPL},
        {"OnFocus", [&] { return control.OnFocus(TRUE); }, S_OK},
        {"ShowPropertyFrame", [&] { return control.ShowPropertyFrame(); }, E_NOTIMPL},
        {"site GetWindow", [&] { return site.GetWindow(&window); }, S_OK},
        {"frame GetWindow", [&] { return frame.GetWindow(&window); }, S_OK},
        {"ContextSensitiveHelp", [&] { return windowless.ContextSensitiveHelp(TRUE); }, S_OK},
        {"CanInPlaceActivate", [&] { return site.CanInPlaceActivate(); }, S_OK},
        {"OnUIActivate", [&] { return windowless.OnUIActivate(); }, S_OK},
        {"OnUIDeactivate", [&] { return site.OnUIDeactivate(FALSE); }, S_OK},
        {"RequestUIActivate", [&] { return windowless.RequestUIActivate(); }, S_OK},
        {"CanWindowlessActivate", [&] { return windowless.CanWindowlessActivate(); }, S_OK},
        {"OnInPlaceDeactivateEx", [&] { return windowless.OnInPlaceDeactivateEx(TRUE); }, S_OK},
        {"Scroll",
         [&] {
             return site.Scroll(SIZE{1, 1});
         },
         E_NOTIMPL},
        {"DiscardUndoState", [&] { return windowless.DiscardUndoState(); }, E_NOTIMPL},
        {"GetCapture", [&] { return windowless.GetCapture(); }, S_FALSE},
        {"SetCapture", [&] { return windowless.SetCapture(TRUE); }, S_OK},
        {"SetFocus", [&] { return windowless.SetFocus(TRUE); }, S_OK},
        {"GetFocus", [&] { return windowless.GetFocus(); }, S_OK},
        {"GetDC", [&] { return windowless.GetDC(&r, OLEDC_OFFSCREEN, &dc); }, S_OK},
        {"ReleaseDC", [&] { return windowless.ReleaseDC(dc); }, S_OK},
        {"InvalidateRgn", [&] { return windowless.InvalidateRgn(nullptr, TRUE); }, S_OK},
        {"ScrollRect", [&] { return windowless.ScrollRect(1, 1, &r, &r); }, S_OK},
        {"AdjustRect", [&] { return windowless.AdjustRect(&r); }, S_OK},
        {"OnDefWindowMessage", [&] { return windowless.OnDefWindowMessage(WM_NULL, 0, 0, nullptr); }, S_OK},
        {"GetBorder", [&] { return frame.GetBorder(&r); }, INPLACE_E_NOTOOLSPACE},
        {"RequestBorderSpace", [&] { return frame.RequestBorderSpace(&r); }, INPLACE_E_NOTOOLSPACE},
        {"SetBorderSpace", [&] { return frame.SetBorderSpace(&r); }, E_NOTIMPL},
        {"InsertMenus", [&] { return frame.InsertMenus(nullptr, nullptr); }, S_OK},
        {"SetMenu", [&] { return frame.SetMenu(nullptr, nullptr, nullptr); }, S_OK},
        {"RemoveMenus", [&] { return frame.RemoveMenus(nullptr); }, S_OK},
        {"SetStatusText", [&] { return frame.SetStatusText(u"x"); }, S_OK},
        {"EnableModeless", [&] { return frame.EnableModeless(TRUE); }, S_OK},
        {"frame TranslateAccelerator", [&] { return frame.TranslateAccelerator(&msg, 0); }, S_FALSE},
        {"GetTypeInfoCount",
         [&] {
             // The count starts at 5 so that the zero must have been written by the call. If it
             // was not, the row reports E_UNEXPECTED in place of the real result and fails.
             UINT n = 5;
             HRESULT hr = ambient.GetTypeInfoCount(&n);
             return n == 0 ? hr : E_UNEXPECTED;
         },
         S_OK},
        {"GetTypeInfo", [&] { return ambient.GetTypeInfo(0, 0, &type); }, E_NOTIMPL},
        {"GetIDsOfNames", [&] { return ambient.GetIDsOfNames(GUID_NULL, nullptr, 0, 0, nullptr); },
         E_NOTIMPL},
        {"OnChanged", [&] { return sink.OnChanged(5); }, S_OK},
        {"OnRequestEdit", [&] { return sink.OnRequestEdit(5); }, S_OK},
        {"MonikerBindToStorage",
         [&] { return host.MonikerBindToStorage(nullptr, nullptr, nullptr, IID_IStream, nullptr); }, S_OK},
        {"MonikerBindToObject",
         [&] { return host.MonikerBindToObject(nullptr, nullptr, nullptr, IID_IUnknown, nullptr); }, S_OK},
    };
    // The rows run in table order, and GetDC must stay ahead of ReleaseDC: it fills the device
    // context that ReleaseDC hands back. ReleaseDC takes the handle by value, so it can still be
    // compared after the loop.
    for (const Case& c : cases)
        EXPECT_EQ(c.Call(), c.Expected) << c.Name;
    // Out pointers the unsupported calls clear; the window of the plain faces is none; GetDC is the surface.
    EXPECT_EQ(moniker, nullptr);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(extended, nullptr);
    EXPECT_EQ(type, nullptr);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(dc, x.FDC);
    EXPECT_TRUE(TakeCalls().empty()) << "none of these reaches the control";
}

// This walks one driver through active, deactivated and active again, so the steps depend on each
// other. A position change passes the new rectangle on with the same wide-open clip, 0 to 32767,
// that GetWindowContext reported at construction.
TEST_F(ContainerSite, InPlaceCallsReachTheControl) {
    auto d = MakeDriver(120, 80);
    TakeCalls();
    IOleInPlaceSite& site = *d->InPlaceSiteFace();
    RECT pos{5, 6, 70, 80};
    EXPECT_EQ(site.OnPosRectChange(&pos), S_OK);
    EXPECT_EQ(site.DeactivateAndUndo(), S_OK);
    EXPECT_EQ(TakeCalls(), (TCalls{"SetObjectRects (5,6,70,80) (0,0,32767,32767)", "UIDeactivate"}));

    // A null active object drops that one reference, and the in-place deactivation below then lets
    // go of the other four. Neither step calls the control, as the empty list further down covers
    // both.
    EXPECT_EQ(static_cast<IOleInPlaceFrame*>(d.get())->SetActiveObject(nullptr, nullptr), S_OK);
    EXPECT_FALSE(d->FActiveObject);
    EXPECT_EQ(site.OnInPlaceDeactivate(), S_OK);
    EXPECT_FALSE(d->FWindowless || d->FViewObject || d->FInPlaceObject || d->FOleWindow);
    // Deactivated: no rectangles to hand on.
    EXPECT_EQ(site.OnPosRectChange(&pos), S_OK);
    EXPECT_TRUE(TakeCalls().empty());
    // The plain activation fills everything but the window.
    EXPECT_EQ(site.OnInPlaceActivate(), S_OK);
    EXPECT_TRUE(d->FWindowless && d->FViewObject && d->FInPlaceObject && d->FActiveObject);
    // Construction left this one set through the windowless activation, so the two ways of
    // activating are told apart by it.
    EXPECT_FALSE(d->FOleWindow);
}

// A paint box has no window of its own, so the window handed out is that of the form it sits on.
// The form's handle is created up front to have something to compare with.
TEST_F(ContainerSite, WindowlessGetWindowHandsOutTheOwnerWindowOnceDuringAMenuPress) {
    auto form = std::make_unique<TForm>(nullptr);
    form->HandleNeeded();
    auto owner = std::make_unique<TPaintBox>(form.get());
    owner->SetParent(form.get());
    owner->SetBounds(136, 14, 200, 100);
    auto d = MakeDriver();
    d->FControl = owner.get();
    IOleInPlaceSiteWindowless* site = d->WindowlessSiteFace();
    HWND window = reinterpret_cast<HWND>(1);
    // Outside a menu press the windowless face refuses and clears the out value, where the plain
    // faces answer S_OK with a null window.
    EXPECT_EQ(site->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, nullptr);

    std::vector<std::pair<HRESULT, HWND>> asked;
    // The handler runs inside MouseDown, while the control is processing the message, which is
    // when the window may be asked for. It skips other messages, such as the cursor message that
    // follows a press, so two answers are recorded per right press.
    Record->OnMessage = [&](UINT msg) {
        if (msg != WM_RBUTTONDOWN) return;
        for (int i = 0; i < 2; ++i) {
            HWND w = nullptr;
            HRESULT hr = Record->WindowlessSite->GetWindow(&w);
            asked.emplace_back(hr, w);
        }
    };
    d->FDisableFlashMenu = false;
    d->MouseDown(mbRight, TShiftState(), 5, 7);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(S_OK, form->GetHandle()));
    EXPECT_EQ(asked[1], std::make_pair(E_FAIL, HWND(nullptr)));
    // The one-time permission is used up, so a later GetWindow outside a press is refused again.
    EXPECT_FALSE(d->FMenuPending);

    // With the menu disabled (the default) the press gets no window at all.
    asked.clear();
    d->FDisableFlashMenu = true;
    d->MouseDown(mbRight, TShiftState(), 5, 7);
    EXPECT_EQ(asked.front(), std::make_pair(E_FAIL, HWND(nullptr)));
    d->FControl = nullptr;
}

// A VARIANT boolean is -1 for true, not 1, and the Value column follows that. The locale is read
// at run time, so the row holds on any machine's settings.
TEST_F(ContainerSite, AmbientPropertiesAnswerTheTable) {
    auto d = MakeDriver();
    struct Case {
        DISPID Id;
        VARTYPE Type;
        LONG Value; // booleans as -1 / 0
    };
    const Case cases[] = {
        {DISPID_AMBIENT_AUTOCLIP, VT_BOOL, -1},
        {DISPID_AMBIENT_SUPPORTSMNEMONICS, VT_BOOL, -1},
        {DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, 0},
        {DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, 0},
        {DISPID_AMBIENT_UIDEAD, VT_BOOL, 0},
        {DISPID_AMBIENT_USERMODE, VT_BOOL, -1},
        {DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, -1},
        {DISPID_AMBIENT_LOCALEID, VT_I4, LONG(GetUserDefaultLCID())},
    };
    IDispatch& ambient = *d;
    for (const Case& c : cases) {
        VARIANT v;
        VariantInit(&v);
        ASSERT_EQ(ambient.Invoke(c.Id, GUID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &v, nullptr, nullptr),
                  S_OK)
            << c.Id;
        EXPECT_EQ(v.vt, c.Type) << c.Id;
        // The type decides which union member is valid. The boolean is 16 bits wide and is widened
        // with its sign, so VARIANT_TRUE stays -1; reading lVal for it would take in bytes that
        // were not set.
        EXPECT_EQ(c.Type == VT_BOOL ? LONG(v.boolVal) : v.lVal, c.Value) << c.Id;
    }
    // An unanswered ambient tells the control to fall back on its own default, so these must fail
    // and not return an empty value. 133 is the ID the driver puts on the control at construction;
    // asked of the driver itself it means nothing.
    const DISPID unanswered[] = {DISPID_AMBIENT_BACKCOLOR, DISPID_AMBIENT_FONT, DISPID_AMBIENT_FORECOLOR, 0,
                                 133};
    for (DISPID id : unanswered) {
        VARIANT v;
        VariantInit(&v);
        EXPECT_EQ(ambient.Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &v, nullptr, nullptr),
                  DISP_E_MEMBERNOTFOUND)
            << id;
    }
    // A put, or a get without a result variant, is no ambient request.
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(ambient.Invoke(DISPID_AMBIENT_USERMODE, GUID_NULL, 0, DISPATCH_PROPERTYPUT, nullptr, &v,
                             nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(ambient.Invoke(DISPID_AMBIENT_USERMODE, GUID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr,
                             nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    // The display name is the driver's Name; renaming tells the control.
    TakeCalls();
    // -702 is the dispatch ID of the display name, so the control is told of exactly the property
    // that changed and can ask for it again.
    d->SetName("Flash1");
    EXPECT_EQ(TakeCalls(), (TCalls{"OnAmbientPropertyChange -702"}));
    ASSERT_EQ(ambient.Invoke(DISPID_AMBIENT_DISPLAYNAME, GUID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &v,
                             nullptr, nullptr),
              S_OK);
    // The type is asserted before the string member is read. The caller owns the returned string,
    // and VariantClear frees it.
    ASSERT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(v.bstrVal), u"Flash1");
    VariantClear(&v);
}

// A HIMETRIC unit is 0.01 mm, so an inch is 2540 of them, and the test expects 96 pixels to the
// inch: 2540 gives 96 and 1270 gives 48. Both results are whole numbers that a float holds
// exactly, so plain equality is enough.
TEST_F(ContainerSite, TransformCoordsConvertsBetweenHimetricAndPixels) {
    auto d = MakeDriver();
    IOleControlSite& site = *d;
    POINTL himetric{2540, 1270};
    POINTF container{};
    EXPECT_EQ(
        site.TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER | XFORMCOORDS_POSITION),
        S_OK);
    EXPECT_EQ(container.x, 96.0f);
    EXPECT_EQ(container.y, 48.0f);
    // Back: 0.5 * 2540 / 96 = 13.229 rounds to 13; 24 px = 635 exactly.
    container = POINTF{0.5f, 24.0f};
    EXPECT_EQ(site.TransformCoords(&himetric, &container, XFORMCOORDS_CONTAINERTOHIMETRIC), S_OK);
    EXPECT_EQ(himetric.x, 13);
    EXPECT_EQ(himetric.y, 635);
}

} // namespace
