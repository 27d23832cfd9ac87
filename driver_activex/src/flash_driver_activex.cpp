// TmvFlashDriverActiveX: creating the control and setting it up, taking it down, its properties, the
// availability probe and the driver's class reference.
#include "mv_driver_activex.h"

#include "event_dispatch.h"
#include "site_faces.h"

#include "win/log.h"

#include <cstdio>
#include <string>

MV_CLASS_IMPL(TmvFlashDriverActiveX, TmvFlashDriver)

const TFlashControlInfo FlashControlInfo = {
    CLSID_mvFlashPlayer,
    DIID_ImvFlashPlayerEvents,
    {MV_DISPID_ONREADYSTATECHANGE, MV_DISPID_ONPROGRESS, MV_DISPID_FSCOMMAND, MV_DISPID_FLASHCALL},
};

namespace {
// Static storage: DriverClass hands out this object's address, and DefaultDriverClass may keep it,
// so it has to last as long as the program.
constexpr TmvFlashDriverClassOf<TmvFlashDriverActiveX> ActiveXClass("TmvFlashDriverActiveX");
// In-process or local server.
constexpr DWORD FlashClassContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER;
} // namespace

TmvFlashDriverClassRef TmvFlashDriverActiveX::DriverClass() {
    return &ActiveXClass;
}

// Reports what ProbeFlashActiveX recorded and does not probe by itself, so the probe has to run
// first.
bool TmvFlashDriverActiveX::IsAvailable() {
    return ActiveXDriverUnit::FlashAvailable;
}

// Creates the control once as a test and lets it go again. Success also makes this driver the
// default class. A failure is remembered as well: a control registered later in the same run is
// not noticed.
void ProbeFlashActiveX() {
    namespace unit = ActiveXDriverUnit;
    if (unit::FlashProbed) return;
    MvComPtr<IOleObject> probe;
    HRESULT hr = CoCreateInstance(FlashControlInfo.ClassID, nullptr, FlashClassContext, IID_IOleObject,
                                  probe.put_void());
    if (SUCCEEDED(hr) && probe) {
        DefaultDriverClass = TmvFlashDriverActiveX::DriverClass();
        unit::FlashAvailable = true;
    } else {
        // "0x", eight digits and the terminator take 11 of the 16 characters; an unregistered
        // class prints as 0x80040154.
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
        MvLog(MvLogLevel::Info, "activex",
              std::string("the Flash control cannot be created (") + code +
                  (hr == REGDB_E_CLASSNOTREG ? ": not registered)" : ")") +
                  ": the ActiveX engine is not available");
    }
    probe = nullptr;
    unit::FlashProbed = true;
}

// ---- Construction and destruction -------------------------------------------------------------------

TmvFlashDriverActiveX::TmvFlashDriverActiveX(int32_t AWidth, int32_t AHeight, uint32_t AColor)
    : TmvFlashDriver(AWidth, AHeight, AColor), FInPlaceSite(std::make_unique<TInPlaceSite>(this)),
      FWindowlessSite(std::make_unique<TWindowlessSite>(this)) {
    // Comes first: CreateFlashObject reads the class ID through FControlInfo, and this call also
    // empties the handler table.
    BindControlInfo();
    // The sink must exist before EnsureControl runs, which connects it to the control's events.
    FEventSink.reset(new TEventDispatch(this));
    CreateFlashObject();
    // A missing control is not an error here: the driver is still built, and FCreateFailed turns
    // later loads and property writes into no-ops.
    if (!FOleObject) {
        FCreateFailed = true;
        return;
    }
    try {
        EmvActiveXError::Check(FOleObject->GetMiscStatus(DVASPECT_CONTENT, &FMiscStatus));
        // A control with this flag wants its site before it is initialised, so the site is set
        // ahead of InitNew, which the first property write below triggers.
        if (FMiscStatus & OLEMISC_SETCLIENTSITEFIRST)
            EmvActiveXError::Check(FOleObject->SetClientSite(static_cast<IOleClientSite*>(this)));
        EmvActiveXError::Check(FOleObject.QueryInterface(FPersistInit));
        // SetControlProperty calls EnsureControl, so this write already performs the first-use
        // setup. It therefore needs FPersistInit from the line above, and it puts the window mode
        // in place before the activation below.
        SetWideProperty(MV_DISPID_WMODE, u"Transparent");
        EnsureControl();
        if (!(FMiscStatus & OLEMISC_INVISIBLEATRUNTIME)) {
            RECT pos{0, 0, FWidth, FHeight};
            FOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                               nullptr, &pos);
        }
        // A windowless control has no window that could be sized, so it is told its rectangle
        // directly.
        if (FWindowless) {
            RECT r{0, 0, AWidth, AHeight};
            FWindowless->SetObjectRects(&r, &r);
        }
        MvComPtr<IOleClientSite> site;
        HRESULT hr = FOleObject->GetClientSite(site.put());
        if (FAILED(hr) || !site)
            EmvActiveXError::Check(FOleObject->SetClientSite(static_cast<IOleClientSite*>(this)));
        site = nullptr;
        // DISPID_UNKNOWN names no single property: the control should read all its ambient
        // properties again.
        if (FOleControl) FOleControl->OnAmbientPropertyChange(DISPID_UNKNOWN);
        if (FFlash) EmvActiveXError::Check(FFlash->DisableLocalSecurity());
        // Bound last: until here DispatchEvent finds empty entries and drops the events, so the
        // owner hears nothing from a half-built driver.
        BindFlashEventHandlers(*this);
    } catch (...) {
        // A partly built driver takes itself down before the error reaches its creator.
        CloseControl();
        // The destructor does not run for a constructor that throws, hence the explicit
        // CloseControl before this.
        throw;
    }
}

// Never throws: any failure leaves FOleObject null, which the constructor tests.
void TmvFlashDriverActiveX::CreateFlashObject() {
    try {
        HRESULT hr = CoCreateInstance(FControlInfo->ClassID, nullptr, FlashClassContext, IID_IOleObject,
                                      FOleObject.put_void());
        if (FAILED(hr)) FOleObject = nullptr;
    } catch (...) {
        FOleObject = nullptr;
    }
}

// FAlive goes false before anything else. DispatchEvent and the load methods hold their own
// reference to that flag and read it after calling out, to learn whether the driver still exists.
TmvFlashDriverActiveX::~TmvFlashDriverActiveX() {
    *FAlive = false;
    CloseControl();
    // What the in-place activation and the first use left, released before the faces they may call go.
    FControl = nullptr;
    FViewObject = nullptr;
    FWindowless = nullptr;
    FOleWindow = nullptr;
    FInPlaceObject = nullptr;
    FActiveObject = nullptr;
    FFlash = nullptr;
}

// The order matters: ReleaseControl needs FOleObject to find the connection points, so the object
// is dropped after it. The sink goes last; resetting it orphans it, and it lives on while the
// control still holds references.
void TmvFlashDriverActiveX::CloseControl() {
    if (FOleObject) FOleObject->Close(OLECLOSE_NOSAVE);
    ReleaseControl();
    FPersistInit = nullptr;
    if (FOleObject) FOleObject->SetClientSite(nullptr);
    FOleObject = nullptr;
    FEventSink.reset();
}

// ---- Setting the control up on first use -------------------------------------------------------------

namespace {

// Finds the control's connection point for Iid; an empty result when any step fails.
MvComPtr<IConnectionPoint> FindPoint(const MvComPtr<IOleObject>& Control, REFIID Iid) {
    MvComPtr<IConnectionPoint> point;
    auto container = Control.as<IConnectionPointContainer>();
    if (!container || FAILED(container->FindConnectionPoint(Iid, point.put()))) return {};
    return point;
}

// Failure is tolerated: Cookie stays 0, the control works without these notifications, and
// Disconnect has nothing to undo.
void Connect(const MvComPtr<IOleObject>& Control, REFIID Iid, IUnknown* Sink, DWORD& Cookie) {
    Cookie = 0;
    if (auto point = FindPoint(Control, Iid)) {
        DWORD cookie = 0;
        if (SUCCEEDED(point->Advise(Sink, &cookie))) Cookie = cookie;
    }
}

// Cookie returns to 0 once Unadvise succeeds, which makes a repeated call harmless.
void Disconnect(const MvComPtr<IOleObject>& Control, REFIID Iid, DWORD& Cookie) {
    if (Cookie == 0) return;
    if (auto point = FindPoint(Control, Iid))
        if (SUCCEEDED(point->Unadvise(Cookie))) Cookie = 0;
}

} // namespace

// FOleControl doubles as the mark that setup was done. When a step throws, ReleaseControl clears
// it, so the next call starts the setup again.
void TmvFlashDriverActiveX::EnsureControl() {
    if (!FOleObject) return;
    if (!FOleControl) {
        try {
            MvComPtr<IOleClientSite> site;
            HRESULT hr = FOleObject->GetClientSite(site.put());
            if (FAILED(hr) || !site)
                EmvActiveXError::Check(FOleObject->SetClientSite(static_cast<IOleClientSite*>(this)));
            site = nullptr;
            // The constructor queries FPersistInit; without it the control cannot be initialised,
            // so its absence is an error.
            if (!FPersistInit) EmvActiveXError::Check(E_NOINTERFACE);
            EmvActiveXError::Check(FPersistInit->InitNew());
            EmvActiveXError::Check(FOleObject.QueryInterface(FOleControl));
            EmvActiveXError::Check(FOleObject.QueryInterface(FControlDispatch));
            // Optional, so the result is not checked; FPropertyBrowsing may stay null.
            FOleObject.QueryInterface(FPropertyBrowsing);
            // Property changes go to the driver itself, the control's own events to the separate
            // sink.
            Connect(FOleObject, IID_IPropertyNotifySink, UnknownFace(), FPropertyCookie);
            Connect(FOleObject, FControlInfo->EventID, FEventSink.get(), FEventCookie);
            FOleControl->OnAmbientPropertyChange(DISPID_UNKNOWN);
        } catch (...) {
            ReleaseControl();
            throw;
        }
    }
    if (!FFlash) EmvActiveXError::Check(FOleObject.QueryInterface(FFlash));
}

// Gives null when there is no control, which callers must test, and throws when the setup fails.
ImvFlashPlayer* TmvFlashDriverActiveX::GetFlash() {
    EnsureControl();
    return FFlash.get();
}

// Undoes EnsureControl's setup but keeps FOleObject, through which Disconnect finds the connection
// points.
void TmvFlashDriverActiveX::ReleaseControl() {
    if (FOleObject) FOleObject->Close(OLECLOSE_NOSAVE);
    Disconnect(FOleObject, FControlInfo->EventID, FEventCookie);
    Disconnect(FOleObject, IID_IPropertyNotifySink, FPropertyCookie);
    FPropertyBrowsing = nullptr;
    FControlDispatch = nullptr;
    FOleControl = nullptr;
}

// ---- Properties ---------------------------------------------------------------------------------------

void TmvFlashDriverActiveX::SetControlProperty(DISPID DispID, const VARIANT& Value) {
    if (FCreateFailed) return;
    EnsureControl();
    if (!FControlDispatch) EmvActiveXError::Check(E_NOINTERFACE);
    // A plain copy that shares any string or object with Value. It is not cleared here; the caller
    // keeps ownership.
    VARIANT argument = Value;
    // Automation expects the new value of a property as an argument named DISPID_PROPERTYPUT,
    // hence one argument and one name.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&argument, &named, 1, 1};
    // An object is assigned by reference, any other value by copy.
    WORD flags = Value.vt == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
    EXCEPINFO info{};
    HRESULT hr = FControlDispatch->Invoke(DispID, GUID_NULL, 0, flags, &params, nullptr, &info, nullptr);
    EmvActiveXError::CheckDispatch(hr, info);
}

// Owns the string for the length of the call and frees it on both the normal and the throwing
// path. Empty text travels as a null BSTR, which COM treats as an empty string.
void TmvFlashDriverActiveX::SetWideProperty(DISPID DispID, const WideString& Text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = Text.empty() ? nullptr : SysAllocStringLen(Text.data(), static_cast<UINT>(Text.size()));
    try {
        SetControlProperty(DispID, value);
    } catch (...) {
        VariantClear(&value);
        throw;
    }
    VariantClear(&value);
}

// Before the first setup there is no FOleControl to tell; EnsureControl's general ambient notice
// covers the name then.
void TmvFlashDriverActiveX::SetName(const AnsiString& NewName) {
    TmvFlashDriver::SetName(NewName);
    if (FOleControl) FOleControl->OnAmbientPropertyChange(DISPID_AMBIENT_DISPLAYNAME);
}
