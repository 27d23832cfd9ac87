// Unit mv_driver_activex: the driver TmvFlashDriverActiveX that hosts the Flash ActiveX control in
// process and windowless, and the unit's routines.
//
// The driver object is the control's whole container: client site, in-place sites (plain and windowless),
// control site, in-place frame, ambient-property dispatch, property-notification sink, service provider,
// bind host and moniker. The control draws into the driver's surfaces when it reports an invalid
// rectangle, receives input as window messages, and asks the driver for every movie by URL; the driver
// serves embedded movies, resources and stream copies from memory and hands every other location to
// urlmon's URLOpenPullStreamW.
//
// At start-up the unit loads urlmon and looks up URLOpenPullStreamW, plugs the driver class and the probe
// into the player's slots; shut-down undoes both.
#pragma once

#include "mv/sdk/typelib.h"
#include "mv_flashplayer.h"
#include "mv_units.h"
#include "vcl/sysutils.h"
#include "win/comptr.h"
#include "win/modules.h"
#include "win/ocidl.h"
#include "win/servprov.h"
#include "win/urlmon.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ActiveXDriverUnit {
extern HMODULE UrlMonModule;                        // 0 when urlmon did not load
extern MvURLOpenPullStreamWProc URLOpenPullStreamW; // nullptr when urlmon lacks it
extern bool FlashProbed;                            // the probe has run
extern bool FlashAvailable;                         // the probe created the control
} // namespace ActiveXDriverUnit

extern const TmvUnit mv_driver_activex;

// ---- Errors ------------------------------------------------------------------------------------------

// A failed call on the control: its HRESULT and, when the control supplied one, its description.
class EmvActiveXError : public Exception {
  public:
    EmvActiveXError(HRESULT AErrorCode, const WideString& ADescription);
    const char* ClassName() const override { return "EmvActiveXError"; }
    HRESULT ErrorCode() const { return FErrorCode; }
    const WideString& Description() const { return FDescription; }

    // Raises the error for a failed result, taking the description from the thread's COM error object.
    static void Check(HRESULT AResult);
    // The same with the description of a dispatch call's exception record (which it frees).
    static void CheckDispatch(HRESULT AResult, EXCEPINFO& AInfo);

  private:
    HRESULT FErrorCode;
    WideString FDescription;
};

// ---- Events -------------------------------------------------------------------------------------------

// One argument of a control event as the parameter block held it, unconverted: Bits holds a 4-byte
// float's bits, the 8 bytes of a double, currency or date, or the pointer-sized payload of any other
// type (a string's character pointer itself); an array argument carries the variant's own address.
struct TEventArgument {
    VARTYPE Type = VT_EMPTY;
    uint64_t Bits = 0;
    const VARIANT* Variant = nullptr;
};
using TEventArguments = std::vector<TEventArgument>;

class TmvFlashDriverActiveX;
// A handler of the event table: a routine and the object it is called on; empty while Routine is unset.
struct TEventHandler {
    void (*Routine)(TObject* Object, TmvFlashDriverActiveX* Sender, const TEventArguments& Args) = nullptr;
    TObject* Object = nullptr;
};

// The constant description of the control every driver hosts.
struct TFlashControlInfo {
    CLSID ClassID;
    IID EventID;
    std::array<DISPID, 4> EventDispIDs; // the handler table's order
};
extern const TFlashControlInfo FlashControlInfo;

class TEventDispatch;

// ---- The driver --------------------------------------------------------------------------------------

class TmvFlashDriverActiveX : public TmvFlashDriver,
                              public IServiceProvider,
                              public IBindHost,
                              public IMoniker,
                              public IPropertyNotifySink,
                              public IOleInPlaceFrame,
                              public IDispatch,
                              public IOleControlSite,
                              public IOleClientSite {
    MV_CLASS(TmvFlashDriverActiveX, TmvFlashDriver)
    TmvFlashDriverActiveX(int32_t AWidth, int32_t AHeight, uint32_t AColor);
    ~TmvFlashDriverActiveX() override;

    static TmvFlashDriverClassRef DriverClass();
    static bool IsAvailable();

    // IUnknown, shared by every face: one count that never frees the driver.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Overrides of the driver base.
    void CreateSurface() override;
    void DestroySurface() override;
    void SurfaceChanged() override;
    void Redraw() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
    void MouseWheel(TShiftState Shift, int32_t X, int32_t Y, int32_t WheelDelta, bool& Handled) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
#pragma push_macro("KeyPress")
#undef KeyPress
    void KeyPress(char16_t& Key, TShiftState Shift) override;
#pragma pop_macro("KeyPress")
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void LoadMovie(const WideString& Name) override;
    void LoadMovieFromStream(TStream* Stream) override;
    WideString GetVariable(const WideString& Name) override;
    void SetVariable(const WideString& Name, const WideString& Value) override;
    WideString CallFunction(const WideString& Request) override;
    void SetReturnValue(const WideString& Value) override;
    void Play() override;
    void StopPlay() override;
    void Rewind() override;
    void Forward() override;
    void Back() override;
    bool GetLoop() override;
    bool IsPlaying() override;
    int32_t CurrentFrame() override;
    int32_t TotalFrames() override;
    void SetLoop(bool Value) override;
    void GotoFrame(int32_t Frame) override;
    // Renaming the driver tells the control that the display-name ambient changed.
    void SetName(const AnsiString& NewName) override;

    // Virtual operations added here, in slot order.
    virtual void DispatchEvent(DISPID DispID, const DISPPARAMS* Params);
    virtual void BindControlInfo();

    // Completes the control's setup on first use; GetFlash does so and answers the Flash interface.
    void EnsureControl();
    ImvFlashPlayer* GetFlash();
    void SetControlProperty(DISPID DispID, const VARIANT& Value);
    void SetWideProperty(DISPID DispID, const WideString& Text);
    // Renders R of the surface through the control and reports it to the owner.
    void RenderRect(const TRect& R);
    // The two event handlers bound at construction.
    void HandleFSCommand(TObject* Sender, const WideString& Command, const WideString& Args);
    void HandleFlashCall(TObject* Sender, const WideString& Request);

    // The faces that are not base classes of the driver (the two in-place sites differ in GetWindow).
    IOleInPlaceSite* InPlaceSiteFace() const;
    IOleInPlaceSiteWindowless* WindowlessSiteFace() const;
    IUnknown* UnknownFace() {
        return static_cast<IServiceProvider*>(this);
    }
    // The eight-digit token naming the current stream copy in its pseudo-URL, "" when there is none.
    WideString StreamCopyToken() const;

    // Site calls shared by the two in-place site faces.
    HRESULT OnInPlaceActivated(bool Extended);
    HRESULT OnInPlaceDeactivated();
    HRESULT WindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                          LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo);
    HRESULT DeactivateAndUndo();
    HRESULT OnPosRectChange(LPCRECT lprcPosRect);
    // The windowless site's own: a window only while a right-button press is being handled, and
    // InvalidateRect, which renders at once.
    HRESULT WindowlessGetWindow(HWND* phwnd);
    HRESULT InvalidateSurface(LPCRECT pRect);

    // IServiceProvider: the service identifier is ignored; answers what QueryInterface answers.
    HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) override;

    // IBindHost
    HRESULT CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk, DWORD dwReserved) override;
    HRESULT MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                 void** ppvObj) override;
    HRESULT MonikerBindToObject(IMoniker* pMk, IBindCtx* pBC, IBindStatusCallback* pBSC, REFIID riid,
                                void** ppvObj) override;

    // IMoniker (with IPersist and IPersistStream)
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) override;
    HRESULT BindToObject(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riidResult, void** ppvResult) override;
    HRESULT BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppvObj) override;
    HRESULT Reduce(IBindCtx* pbc, DWORD dwReduceHowFar, IMoniker** ppmkToLeft,
                   IMoniker** ppmkReduced) override;
    HRESULT ComposeWith(IMoniker* pmkRight, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) override;
    HRESULT Enum(BOOL fForward, IEnumMoniker** ppenumMoniker) override;
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override;
    HRESULT Hash(DWORD* pdwHash) override;
    HRESULT IsRunning(IBindCtx* pbc, IMoniker* pmkToLeft, IMoniker* pmkNewlyRunning) override;
    HRESULT GetTimeOfLastChange(IBindCtx* pbc, IMoniker* pmkToLeft, FILETIME* pFileTime) override;
    HRESULT Inverse(IMoniker** ppmk) override;
    HRESULT CommonPrefixWith(IMoniker* pmkOther, IMoniker** ppmkPrefix) override;
    HRESULT RelativePathTo(IMoniker* pmkOther, IMoniker** ppmkRelPath) override;
    HRESULT GetDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR* ppszDisplayName) override;
    HRESULT ParseDisplayName(IBindCtx* pbc, IMoniker* pmkToLeft, LPOLESTR pszDisplayName, ULONG* pchEaten,
                             IMoniker** ppmkOut) override;
    HRESULT IsSystemMoniker(DWORD* pdwMksys) override;

    // IPropertyNotifySink
    HRESULT OnChanged(DISPID dispID) override;
    HRESULT OnRequestEdit(DISPID dispID) override;

    // IOleWindow, IOleInPlaceUIWindow, IOleInPlaceFrame
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;
    HRESULT GetBorder(LPRECT lprectBorder) override;
    HRESULT RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    HRESULT SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    HRESULT InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) override;
    HRESULT SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) override;
    HRESULT RemoveMenus(HMENU hmenuShared) override;
    HRESULT SetStatusText(LPCOLESTR pszStatusText) override;
    HRESULT EnableModeless(BOOL fEnable) override;
    HRESULT TranslateAccelerator(LPMSG lpmsg, WORD wID) override;

    // IDispatch: the ambient properties.
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IOleControlSite
    HRESULT OnControlInfoChanged() override;
    HRESULT LockInPlaceActive(BOOL fLock) override;
    HRESULT GetExtendedControl(IDispatch** ppDisp) override;
    HRESULT TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override;
    HRESULT TranslateAccelerator(MSG* pMsg, DWORD grfModifiers) override;
    HRESULT OnFocus(BOOL fGotFocus) override;
    HRESULT ShowPropertyFrame() override;

    // IOleClientSite
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT GetContainer(IOleContainer** ppContainer) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL fShow) override;
    HRESULT RequestNewObjectLayout() override;

    // Fields, in declaration order.
    const TFlashControlInfo* FControlInfo = nullptr;
    ULONG FRefCount = 0;
    // The sink goes with the driver, or outlives it while the control still holds it (the driver was
    // freed from inside one of its events).
    struct TEventSinkRelease {
        void operator()(TEventDispatch* Sink) const;
    };
    std::unique_ptr<TEventDispatch, TEventSinkRelease> FEventSink;
    MvComPtr<IOleObject> FOleObject;
    MvComPtr<IPersistStreamInit> FPersistInit;
    MvComPtr<IDispatch> FControlDispatch;
    MvComPtr<IPerPropertyBrowsing> FPropertyBrowsing;
    MvComPtr<IViewObject> FViewObject;
    DWORD FPropertyCookie = 0;
    DWORD FEventCookie = 0;
    DWORD FMiscStatus = 0;
    MvComPtr<IOleInPlaceObjectWindowless> FWindowless;
    MvComPtr<IOleControl> FOleControl;
    MvComPtr<IOleWindow> FOleWindow;
    MvComPtr<IOleInPlaceObject> FInPlaceObject;
    MvComPtr<IOleInPlaceActiveObject> FActiveObject;
    bool FCreateFailed = false;
    bool FMenuPending = false;
    std::array<TEventHandler, 4> FEventHandlers{};
    WideString FPendingUrl;
    std::unique_ptr<TMemoryStream> FStreamCopy;
    uint32_t FStreamCopyToken = 0;
    MvComPtr<ImvFlashPlayer> FFlash;

  private:
    class TInPlaceSite;
    class TWindowlessSite;

    void CreateFlashObject();
    void ReleaseControl();
    // The destruction steps that concern the control; each tolerates missing parts.
    void CloseControl();
    HRESULT SendMessageToControl(UINT Msg, WPARAM WParam, LPARAM LParam);
    void SendMouseMessage(UINT Msg, WPARAM WParam, LPARAM LParam);
    void DrawInto(HDC DC, const TRect& R, const RECTL& Bounds);
    // Delivers S in one notification to the callback (the bind of an in-memory location).
    HRESULT DeliverStream(std::unique_ptr<TStream> S, IBindStatusCallback* Callback);

    // A render asked for while one runs (an owner callback inside it) waits for it to end: the control
    // is never asked to draw from inside its own drawing.
    bool FRendering = false;
    bool FRenderPending = false;
    TRect FPendingRect{};
    std::unique_ptr<TInPlaceSite> FInPlaceSite;
    std::unique_ptr<TWindowlessSite> FWindowlessSite;
    // Cleared by the destructor: lets a render that called out learn that its driver was freed meanwhile.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ---- Unit routines -----------------------------------------------------------------------------------

// Whether the Flash control can be created; only the first call in the process does anything.
void ProbeFlashActiveX();
// The window-message key flags of a shift state (MK_SHIFT, MK_CONTROL, 0x20 for Alt, the left and
// right buttons).
uint32_t ShiftToKeyFlags(TShiftState Shift);

// The dummy base URL (mv_url_routines.h) followed by "/".
WideString DummyPrefix();

// URL string routines. Positions are 0-based; WideStrPos answers npos when there is no occurrence.
size_t WideStrPos(const WideString& Text, const WideString& Sub);
WideString WideReplaceAll(const WideString& S, const WideString& Old, const WideString& New);
WideString UrlFileName(const WideString& S);
bool UrlFileExists(const WideString& S);
// The text a bind hands to URLOpenPullStreamW for a plain location: a local path as a file URL.
WideString DownloadLocation(const WideString& Location);
