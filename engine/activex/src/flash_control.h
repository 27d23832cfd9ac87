#pragma once
// The Flash control: the engine's movie player behind the COM contract of a windowless ActiveX
// control. A container creates it through the class factory, gives it a client site, activates it in
// place without a window, sets its object rectangle, and then sees it only through site calls:
// InvalidateRect for every change, Draw into the container's DC, OnWindowMessage for input, and
// binding through the site's bind host for every URL.
//
// The class is split by concern over several files: flash_control.cpp (lifetime, IOleObject,
// persistence, ambients), _inplace (activation and IOleInPlaceObjectWindowless), _view (IViewObjectEx),
// _input (window messages), _dispatch (IDispatch, errors, property browsing), _player (the slots of
// ImvFlashPlayer), _scripting (variables, ExternalInterface calls, FSCommand and FlashCall), _loading
// (LoadMovie and binding), _events (connection points and events).
//
// Re-entrancy: what the engine reports (changed rectangles) is queued by the engine session and handed
// to the site only after the engine call has returned, so a container that draws, seeks or loads from
// inside InvalidateRect finds the engine at rest. The movie's FSCommand and FlashCall events are the
// exception: they reach the container while its script runs, as a FlashCall must be answered there. The
// control holds a reference to itself across every engine call, so a container that closes and releases
// it from inside an event frees it only once the engine is at rest.

#include "content_fetches.h"
#include "movie_download.h"
#include "mv/engine/movie_player.h"
#include "mv/face/engine_session.h"
#include "mv/face/window_input.h"
#include "mv/sdk/typelib.h"
#include "win/comobject.h"
#include "win/comptr.h"
#include "win/connpoint.h"
#include "win/modules.h"
#include "win/ocidl.h"
#include "win/urlmon.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::activex {

// The control's ready states, as its ReadyState property and event report them.
enum class ReadyState : LONG { uninitialized = 0, loading = 1, loaded = 2, interactive = 3, complete = 4 };

class FlashControl final
    : public MvComObject<IOleObject, IOleInPlaceObjectWindowless, IOleInPlaceActiveObject, IViewObjectEx,
                         IPersistStreamInit, IOleControl, ImvFlashPlayer, IPerPropertyBrowsing,
                         ISupportErrorInfo>,
      private face::SessionOwner,
      private DownloadListener {
  public:
    // The control's flags for every aspect (OLEMISC_*).
    static const DWORD misc_status;
    // FlashVersion's answer: major version 10 in the high word.
    static constexpr LONG version = 10 << 16;

    FlashControl();
    ~FlashControl() override;

    // Adds IConnectionPointContainer to the faces of MvComObject.
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    HRESULT Close(DWORD dwSaveOption) override;
    HRESULT SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    HRESULT InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) override;
    HRESULT GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) override;
    HRESULT DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                   LPCRECT lprcPosRect) override;
    HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
    HRESULT Update() override;
    HRESULT IsUpToDate() override;
    HRESULT GetUserClassID(CLSID* pClsid) override;
    HRESULT GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    HRESULT Unadvise(DWORD dwConnection) override;
    HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    HRESULT SetColorScheme(LOGPALETTE* pLogpal) override;

    // IOleWindow (of both in-place faces): a windowless object has no window.
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;
    // IOleInPlaceObject, IOleInPlaceObjectWindowless
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    HRESULT ReactivateAndUndo() override;
    HRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override;
    HRESULT GetDropTarget(IDropTarget** ppDropTarget) override;
    // IOleInPlaceActiveObject
    HRESULT TranslateAccelerator(LPMSG lpmsg) override;
    HRESULT OnFrameWindowActivate(BOOL fActivate) override;
    HRESULT OnDocWindowActivate(BOOL fActivate) override;
    HRESULT ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) override;
    HRESULT EnableModeless(BOOL fEnable) override;

    // IViewObject, IViewObject2, IViewObjectEx
    HRESULT Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                 HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds, MvDrawContinueProc pfnContinue,
                 ULONG_PTR dwContinue) override;
    HRESULT GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                        HDC hicTargetDev, LOGPALETTE** ppColorSet) override;
    HRESULT Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DWORD* pdwFreeze) override;
    HRESULT Unfreeze(DWORD dwFreeze) override;
    HRESULT SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    HRESULT GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
    HRESULT GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel) override;
    HRESULT GetRect(DWORD dwAspect, LPRECTL pRect) override;
    HRESULT GetViewStatus(DWORD* pdwStatus) override;
    HRESULT QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc, LONG lCloseHint,
                          DWORD* pHitResult) override;
    HRESULT QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc, LONG lCloseHint,
                         DWORD* pHitResult) override;
    HRESULT GetNaturalExtent(DWORD dwAspect, LONG lindex, DVTARGETDEVICE* ptd, HDC hicTargetDev,
                             DVEXTENTINFO* pExtentInfo, LPSIZEL pSizel) override;

    // IPersist, IPersistStreamInit
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(LPSTREAM pStm) override;
    HRESULT Save(LPSTREAM pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* pCbSize) override;
    HRESULT InitNew() override;

    // IOleControl
    HRESULT GetControlInfo(CONTROLINFO* pCI) override;
    HRESULT OnMnemonic(MSG* pMsg) override;
    HRESULT OnAmbientPropertyChange(DISPID dispID) override;
    HRESULT FreezeEvents(BOOL bFreeze) override;

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IPerPropertyBrowsing
    HRESULT GetDisplayString(DISPID dispID, BSTR* pBstr) override;
    HRESULT MapPropertyToPage(DISPID dispID, CLSID* pClsid) override;
    HRESULT GetPredefinedStrings(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut) override;
    HRESULT GetPredefinedValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // ImvFlashPlayer
    HRESULT get_ReadyState(LONG* state) override;
    HRESULT get_TotalFrames(LONG* numFrames) override;
    HRESULT get_Playing(VARIANT_BOOL* playing) override;
    HRESULT put_Playing(VARIANT_BOOL playing) override;
    HRESULT get_Quality(int* quality) override;
    HRESULT put_Quality(int quality) override;
    HRESULT get_ScaleMode(int* scale) override;
    HRESULT put_ScaleMode(int scale) override;
    HRESULT get_AlignMode(int* align) override;
    HRESULT put_AlignMode(int align) override;
    HRESULT get_BackgroundColor(LONG* color) override;
    HRESULT put_BackgroundColor(LONG color) override;
    HRESULT get_Loop(VARIANT_BOOL* loop) override;
    HRESULT put_Loop(VARIANT_BOOL loop) override;
    HRESULT get_Movie(BSTR* path) override;
    HRESULT put_Movie(BSTR path) override;
    HRESULT get_FrameNum(LONG* frameNum) override;
    HRESULT put_FrameNum(LONG frameNum) override;
    HRESULT SetZoomRect(LONG left, LONG top, LONG right, LONG bottom) override;
    HRESULT Zoom(int factor) override;
    HRESULT Pan(LONG x, LONG y, int mode) override;
    HRESULT Play() override;
    HRESULT Stop() override;
    HRESULT Back() override;
    HRESULT Forward() override;
    HRESULT Rewind() override;
    HRESULT StopPlay() override;
    HRESULT GotoFrame(LONG frameNum) override;
    HRESULT CurrentFrame(LONG* frameNum) override;
    HRESULT IsPlaying(VARIANT_BOOL* playing) override;
    HRESULT PercentLoaded(LONG* percent) override;
    HRESULT FrameLoaded(LONG frameNum, VARIANT_BOOL* loaded) override;
    HRESULT FlashVersion(LONG* version) override;
    HRESULT get_WMode(BSTR* mode) override;
    HRESULT put_WMode(BSTR mode) override;
    HRESULT get_SAlign(BSTR* align) override;
    HRESULT put_SAlign(BSTR align) override;
    HRESULT get_Menu(VARIANT_BOOL* menu) override;
    HRESULT put_Menu(VARIANT_BOOL menu) override;
    HRESULT get_Base(BSTR* base) override;
    HRESULT put_Base(BSTR base) override;
    HRESULT get_Scale(BSTR* scale) override;
    HRESULT put_Scale(BSTR scale) override;
    HRESULT get_DeviceFont(VARIANT_BOOL* deviceFont) override;
    HRESULT put_DeviceFont(VARIANT_BOOL deviceFont) override;
    HRESULT get_EmbedMovie(VARIANT_BOOL* embed) override;
    HRESULT put_EmbedMovie(VARIANT_BOOL embed) override;
    HRESULT get_BGColor(BSTR* color) override;
    HRESULT put_BGColor(BSTR color) override;
    HRESULT get_Quality2(BSTR* quality) override;
    HRESULT put_Quality2(BSTR quality) override;
    HRESULT LoadMovie(int layer, BSTR url) override;
    HRESULT TGotoFrame(BSTR target, LONG frameNum) override;
    HRESULT TGotoLabel(BSTR target, BSTR label) override;
    HRESULT TCurrentFrame(BSTR target, LONG* frameNum) override;
    HRESULT TCurrentLabel(BSTR target, BSTR* label) override;
    HRESULT TPlay(BSTR target) override;
    HRESULT TStopPlay(BSTR target) override;
    HRESULT SetVariable(BSTR name, BSTR value) override;
    HRESULT GetVariable(BSTR name, BSTR* value) override;
    HRESULT TSetProperty(BSTR target, int property, BSTR value) override;
    HRESULT TGetProperty(BSTR target, int property, BSTR* value) override;
    HRESULT TCallFrame(BSTR target, int frameNum) override;
    HRESULT TCallLabel(BSTR target, BSTR label) override;
    HRESULT TSetPropertyNum(BSTR target, int property, double value) override;
    HRESULT TGetPropertyNum(BSTR target, int property, double* value) override;
    HRESULT TGetPropertyAsNumber(BSTR target, int property, double* value) override;
    HRESULT get_SWRemote(BSTR* remote) override;
    HRESULT put_SWRemote(BSTR remote) override;
    HRESULT get_FlashVars(BSTR* vars) override;
    HRESULT put_FlashVars(BSTR vars) override;
    HRESULT get_AllowScriptAccess(BSTR* access) override;
    HRESULT put_AllowScriptAccess(BSTR access) override;
    HRESULT get_MovieData(BSTR* data) override;
    HRESULT put_MovieData(BSTR data) override;
    HRESULT get_InlineData(IUnknown** data) override;
    HRESULT put_InlineData(IUnknown* data) override;
    HRESULT get_SeamlessTabbing(VARIANT_BOOL* seamless) override;
    HRESULT put_SeamlessTabbing(VARIANT_BOOL seamless) override;
    HRESULT EnforceLocalSecurity() override;
    HRESULT get_Profile(VARIANT_BOOL* profile) override;
    HRESULT put_Profile(VARIANT_BOOL profile) override;
    HRESULT get_ProfileAddress(BSTR* address) override;
    HRESULT put_ProfileAddress(BSTR address) override;
    HRESULT get_ProfilePort(LONG* port) override;
    HRESULT put_ProfilePort(LONG port) override;
    HRESULT CallFunction(BSTR request, BSTR* response) override;
    HRESULT SetReturnValue(BSTR returnValue) override;
    HRESULT DisableLocalSecurity() override;
    HRESULT get_AllowNetworking(BSTR* networking) override;
    HRESULT put_AllowNetworking(BSTR networking) override;
    HRESULT get_AllowFullScreen(BSTR* fullScreen) override;
    HRESULT put_AllowFullScreen(BSTR fullScreen) override;

  private:
    struct ModuleDeleter {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };
    using ModuleHandle = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleDeleter>;

    // face::SessionOwner: what the movie asks of the container, after the engine call that asked.
    void session_changed(const std::vector<engine::PixelRect>& rects) override;
    void session_load_requested(const std::string& url, const std::string& target) override;
    bool session_may_advance() const override { return m_user_mode; }
    void session_fs_command(const std::string& command, const std::string& args) override;
    std::string session_external_call(const std::string& request) override;
    std::shared_ptr<void> session_keep_alive() override;
    void session_fetch(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) override;

    // DownloadListener
    void download_progress(MovieDownload& download, std::optional<int> percent) override;
    void download_finished(MovieDownload& download, HRESULT result, std::vector<std::uint8_t> bytes) override;

    // Runs an engine operation, then hands what it changed to the site. Failures inside the engine
    // become E_FAIL (E_OUTOFMEMORY for memory).
    HRESULT engine_call(const std::function<void()>& operation);
    // Hands a mouse, key, character or focus message to the movie; true when it was handled.
    bool movie_input(UINT msg, WPARAM wParam, LPARAM lParam);

    // In-place activation through `site` (the client site unless the caller names another).
    HRESULT activate_in_place(IOleClientSite* site, LPCRECT position);
    void set_object_rect(const RECT& position);

    // Ambient properties from the site's IDispatch; DISPID_UNKNOWN reads them all.
    void read_ambients(DISPID which);
    bool read_ambient(DISPID id, VARTYPE type, VARIANT& value);

    // Loading.
    void start_load(const std::u16string& url);
    HRESULT bind_through_site(const std::u16string& url, MovieDownload& download);
    HRESULT fetch_directly(const std::u16string& url, MovieDownload& download);
    void cancel_load();

    // Events to every advised sink; `args` in source order.
    void fire_event(DISPID id, std::vector<VARIANT> args);
    void set_ready_state(ReadyState state);
    void fire_progress(int percent);
    void property_changed(DISPID id);

    MvConnectionPointContainer m_points{unknown()};
    face::EngineSession m_session{static_cast<face::SessionOwner&>(*this)};
    engine::MoviePlayer& m_player = m_session.player();
    face::WindowInput m_input;

    MvComPtr<IOleClientSite> m_site;
    MvComPtr<IOleInPlaceSite> m_inplace_site;
    MvComPtr<IOleInPlaceSiteWindowless> m_windowless_site;
    MvComPtr<IAdviseSink> m_view_sink;
    DWORD m_view_aspects = 0;
    DWORD m_view_advf = 0;
    bool m_initialized = false;
    bool m_inplace_active = false;
    bool m_ui_active = false;
    RECT m_object_rect{0, 0, 0, 0};
    RECT m_clip_rect{0, 0, 0, 0};
    SIZEL m_extent{0, 0}; // HIMETRIC, as the container set it

    MvComPtr<MovieDownload> m_download;
    std::optional<int> m_load_percent;
    ModuleHandle m_urlmon;
    // The engine's own loads, bound as the movie is.
    ContentFetches m_fetches{[this](const std::u16string& url, MovieDownload& download) {
        const HRESULT hr = bind_through_site(url, download);
        return hr == S_FALSE ? fetch_directly(url, download) : hr;
    }};
    ReadyState m_ready_state = ReadyState::uninitialized;
    int m_events_frozen = 0;
    // What the container's FlashCall handler answered, while the event is delivered.
    std::optional<std::u16string> m_return_value;

    // Ambients.
    bool m_user_mode = true;
    LCID m_locale = 0;
    std::u16string m_display_name;

    // Properties kept as set.
    std::u16string m_movie_url;
    bool m_transparent = false;
    bool m_opaque = false; // "Opaque" rather than "Window"
    bool m_menu = true;
    bool m_device_font = false;
    bool m_embed_movie = false;
    bool m_seamless_tabbing = true;
    bool m_profile = false;
    bool m_local_security = true;
    int m_quality = 1;
    std::u16string m_quality2 = u"High";
    std::u16string m_base;
    std::u16string m_flash_vars;
    std::u16string m_allow_script_access = u"sameDomain";
    std::u16string m_sw_remote;
    std::u16string m_movie_data;
    std::u16string m_profile_address;
    LONG m_profile_port = 0;
    std::u16string m_allow_networking = u"all";
    std::u16string m_allow_full_screen = u"false";
};

} // namespace mv::activex
