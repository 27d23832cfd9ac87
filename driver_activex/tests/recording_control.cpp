// The recording Flash control (see recording_control.h): one class served by DllGetClassObject.
#include "recording_control.h"

#include "win/comobject.h"
#include "win/gdi.h"
#include "win/oleauto.h"
#include "win/user.h"

#include <cstdio>
#include <string>

namespace {

// Serves a COM control that imitates the Flash player for the driver's tests: it writes what it is
// asked to a log and answers from values the test has set. This one record is shared by the
// factory, the controls and the test, which reaches it through MvTestFlashControlRecord. The test
// fills in its settings, the driver asks DllGetClassObject for a factory and creates a control,
// and the control's methods then add lines to Calls and read the settings at the time of the call.
// Scripting and transport methods pass through Call or Answer, which share a single configured
// result. No lock guards the record, so the test and the calls on the control must not overlap on
// different threads.
TControlRecord g_record;

// Log lines are plain char strings, so each UTF-16 unit from 0x80 up becomes one '?', and a
// surrogate pair gives two. A null string gives an empty result, so the log does not tell a null
// BSTR from an empty one.
std::string Narrow(const OLECHAR* Text) {
    std::string s;
    for (; Text && *Text; ++Text)
        s += *Text < 0x80 ? static_cast<char>(*Text) : '?';
    return s;
}
// Prints uppercase digits without leading zeros, so 512 gives "0x200" and 0 gives "0x0". The
// longest result, for 64 bits, is 18 characters and fits the buffer.
std::string Hex(uint64_t V) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(V));
    return text;
}
// A missing rectangle reads "null", which keeps it apart from an empty one, "(0,0,0,0)".
std::string Rect(LPCRECT R) {
    if (!R) return "null";
    return "(" + std::to_string(R->left) + "," + std::to_string(R->top) + "," + std::to_string(R->right) +
           "," + std::to_string(R->bottom) + ")";
}
// Methods log before they act or run a test hook, so lines added by whatever they trigger come
// after their own line.
void Log(std::string Line) {
    g_record.Calls.push_back(std::move(Line));
}

// One object carries the whole set of interfaces, so a method that several of them share, such as
// GetWindow, has a single implementation here. Methods that return a fixed code without calling
// Log leave no trace in Calls; a test that has to see such a call needs a Log line added to it
// first.
class RecordingControl final
    : public MvComObject<IOleObject, IPersistStreamInit, IOleControl, ImvFlashPlayer,
                         IOleInPlaceObjectWindowless, IOleInPlaceActiveObject, IViewObject> {
  public:
    // The bases are constructed before m_points, so unknown() can already be used to give the
    // connection points the control's own identity.
    RecordingControl() : m_points(unknown()) {
        m_points.AddConnectionPoint(IID_IPropertyNotifySink);
        m_points.AddConnectionPoint(DIID_ImvFlashPlayerEvents);
        ++g_record.LiveControls;
        // With several controls alive, Points refers to the one created last.
        g_record.Points = &m_points;
    }
    ~RecordingControl() override {
        --g_record.LiveControls;
        // The check keeps an older control that dies late from clearing the pointer of a newer
        // one. The members are destroyed after this body, so Points is cleared while m_points
        // still exists.
        if (g_record.Points == &m_points) g_record.Points = nullptr;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        // The container is a member and not a base class, so it is answered here and not left to
        // the base's lookup. A null ppv skips both special cases and goes to the base.
        if (ppv && riid == IID_IConnectionPointContainer) {
            *ppv = static_cast<IConnectionPointContainer*>(&m_points);
            // The reference is taken on the control itself, because m_points lives inside it and
            // must not outlive it.
            AddRef();
            return S_OK;
        }
        // Without a windowless activation the control has no windowless face.
        if (ppv && riid == IID_IOleInPlaceObjectWindowless && !g_record.Windowless) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return MvComObject::QueryInterface(riid, ppv);
    }

    // ---- IOleObject
    HRESULT SetClientSite(IOleClientSite* pClientSite) override {
        Log(std::string("SetClientSite ") + (pClientSite ? "site" : "null"));
        // A null site empties Site, so the test can see from the record whether the control still
        // has one.
        g_record.Site = MvComPtr<IOleClientSite>(pClientSite);
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite** ppClientSite) override {
        Log("GetClientSite");
        return g_record.Site.CopyTo(ppClientSite);
    }
    HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT Close(DWORD dwSaveOption) override {
        Log("Close " + std::to_string(dwSaveOption));
        // The record is cleared before the site is called, so code that runs inside
        // OnInPlaceDeactivate already finds no active site, while the local pointer still holds it
        // for the call. A second Close logs its line but sends no second notification. Plain
        // in-place activation does not set WindowlessSite, so it gets no deactivation from here.
        if (auto site = g_record.WindowlessSite) {
            g_record.WindowlessSite = nullptr;
            site->OnInPlaceDeactivate();
        }
        return S_OK;
    }
    HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Acts out an activation whatever the verb; iVerb, lindex and the parent window are logged but
    // change nothing. The site passed as pActiveSite is used, not the one stored by SetClientSite.
    HRESULT DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                   LPCRECT lprcPosRect) override {
        Log("DoVerb " + std::to_string(iVerb) + " index " + std::to_string(lindex) + " parent " +
            Hex(reinterpret_cast<uintptr_t>(hwndParent)) + " " + Rect(lprcPosRect));
        MvComPtr<IOleClientSite> site(pActiveSite);
        if (g_record.Windowless) {
            auto windowless = site.as<IOleInPlaceSiteWindowless>();
            // A site without the windowless interface, or one that answers anything but S_OK, ends
            // the activation. WindowlessSite then stays as it was and no GetWindowContext line
            // appears.
            if (!windowless || windowless->CanWindowlessActivate() != S_OK) return E_FAIL;
            BOOL noRedraw = FALSE;
            windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
            // Stored after OnInPlaceActivateEx has returned, so a call made from inside that
            // notification does not see the new site yet. Tests use this pointer to call the
            // driver back, and Close uses it to deactivate.
            g_record.WindowlessSite = windowless;
            MvComPtr<IOleInPlaceFrame> frame;
            MvComPtr<IOleInPlaceUIWindow> doc;
            RECT pos{}, clip{};
            // The structure starts with fMDIApp TRUE and 7 accelerator entries so that the log
            // shows whether the site filled it in: values left alone print as "mdi 1 accel 7".
            OLEINPLACEFRAMEINFO info{sizeof info, TRUE, nullptr, nullptr, 7};
            // The result is not checked; the line below shows what came back. Rectangles the site
            // does not write print as (0,0,0,0).
            windowless->GetWindowContext(frame.put(), doc.put(), &pos, &clip, &info);
            Log("GetWindowContext " + Rect(&pos) + " " + Rect(&clip) + (frame ? " frame" : " no frame") +
                (doc ? " doc" : " no doc") + " mdi " + std::to_string(info.fMDIApp) + " accel " +
                std::to_string(info.cAccelEntries));
        } else if (auto plain = site.as<IOleInPlaceSite>()) {
            // A site that lacks even the plain in-place interface gets no notification, and DoVerb
            // still succeeds.
            plain->OnInPlaceActivate();
        }
        return S_OK;
    }
    HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT Update() override { return S_OK; }
    HRESULT IsUpToDate() override { return S_OK; }
    // GetClassID also answers through this method, so both report the same class. A null pointer
    // is accepted and still gives S_OK.
    HRESULT GetUserClassID(CLSID* pClsid) override {
        if (pClsid) *pClsid = CLSID_mvFlashPlayer;
        return S_OK;
    }
    HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // The aspect is logged but does not affect the answer. The caller must pass a valid pdwStatus.
    HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override {
        Log("GetMiscStatus " + std::to_string(dwAspect));
        *pdwStatus = g_record.MiscStatus;
        return S_OK;
    }
    HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // ---- IPersistStreamInit
    HRESULT GetClassID(CLSID* pClassID) override { return GetUserClassID(pClassID); }
    // S_FALSE is the COM answer for "nothing has changed since the last save".
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT Load(LPSTREAM) override { return E_NOTIMPL; }
    HRESULT Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    // The line shows where initialisation falls relative to SetClientSite, an order that matters
    // for a control with the OLEMISC_SETCLIENTSITEFIRST status.
    HRESULT InitNew() override {
        Log("InitNew");
        return S_OK;
    }

    // ---- IOleControl
    HRESULT GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    HRESULT OnMnemonic(MSG*) override { return E_NOTIMPL; }
    // Dispatch IDs are signed and the standard ambient properties have negative ones, so a minus
    // sign in this line is normal.
    HRESULT OnAmbientPropertyChange(DISPID dispID) override {
        Log("OnAmbientPropertyChange " + std::to_string(dispID));
        return S_OK;
    }
    HRESULT FreezeEvents(BOOL) override { return S_OK; }

    // ---- IDispatch: property puts only
    HRESULT GetTypeInfoCount(UINT* n) override {
        // Zero says that no type information is available. GetIDsOfNames is not implemented
        // either, so callers must already know the numeric dispatch ID they pass to Invoke.
        if (n) *n = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Records how the call was packed and has no other effect. A property put of the string x to
    // ID 5 reads: Invoke 5 flags 4 "x" named -3, where 4 is DISPATCH_PROPERTYPUT and -3 is
    // DISPID_PROPERTYPUT. The value is shown for a single BSTR argument; other arguments leave
    // just the ID, the flags and a possible named part. The result is S_OK even when
    // FlashCallResult is a failure.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        std::string line = "Invoke " + std::to_string(id) + " flags " + std::to_string(flags);
        if (params && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR)
            line += " \"" + Narrow(params->rgvarg[0].bstrVal) + "\"";
        if (params && params->cNamedArgs == 1)
            line += " named " + std::to_string(params->rgdispidNamedArgs[0]);
        Log(line);
        return S_OK;
    }

    // ---- ImvFlashPlayer
    HRESULT get_TotalFrames(LONG* n) override { return Answer("TotalFrames", n, g_record.Frames); }
    HRESULT get_Loop(VARIANT_BOOL* loop) override { return Answer("get_Loop", loop, g_record.Loop); }
    // VARIANT_TRUE is -1, so switching the loop on logs "put_Loop -1".
    HRESULT put_Loop(VARIANT_BOOL loop) override { return Call("put_Loop " + std::to_string(loop)); }
    HRESULT put_FrameNum(LONG n) override { return Call("put_FrameNum " + std::to_string(n)); }
    // The transport calls are logged but move nothing: after Play, StopPlay or Rewind, IsPlaying
    // and CurrentFrame still answer with the values the test set.
    HRESULT Play() override { return Call("Play"); }
    HRESULT Back() override { return Call("Back"); }
    HRESULT Forward() override { return Call("Forward"); }
    HRESULT Rewind() override { return Call("Rewind"); }
    HRESULT StopPlay() override { return Call("StopPlay"); }
    HRESULT CurrentFrame(LONG* n) override { return Answer("CurrentFrame", n, g_record.Frame); }
    HRESULT IsPlaying(VARIANT_BOOL* playing) override {
        return Answer("IsPlaying", playing, g_record.Playing);
    }
    // Does not go through FlashCallResult, so the version can still be read in a test that makes
    // scripting calls fail.
    HRESULT FlashVersion(LONG* version) override {
        Log("FlashVersion");
        *version = g_record.Version;
        return S_OK;
    }
    HRESULT LoadMovie(int layer, BSTR url) override {
        Log("LoadMovie " + std::to_string(layer) + " " + Narrow(url));
        // Loading has its own result, separate from FlashCallResult. On failure OnLoadMovie is not
        // run. A success code other than S_OK is not passed on, since the method then ends with
        // S_OK.
        if (FAILED(g_record.LoadMovieResult)) return g_record.LoadMovieResult;
        // The hook runs before LoadMovie returns, so it can call the driver back in the middle of
        // a load. A null URL reaches it as an empty string.
        if (g_record.OnLoadMovie) g_record.OnLoadMovie(url ? std::u16string(url) : std::u16string());
        return S_OK;
    }
    HRESULT SetVariable(BSTR name, BSTR value) override {
        return Call("SetVariable " + Narrow(name) + " = " + Narrow(value));
    }
    // The answer is allocated with an explicit length, so embedded null characters survive and an
    // empty VariableValue gives a zero-length string. The caller owns the result and frees it with
    // SysFreeString. CallFunction hands out CallResponse in the same way.
    HRESULT GetVariable(BSTR name, BSTR* value) override {
        Log("GetVariable " + Narrow(name));
        *value = SysAllocStringLen(g_record.VariableValue.data(),
                                   static_cast<UINT>(g_record.VariableValue.size()));
        return FlashCallResult();
    }
    HRESULT CallFunction(BSTR request, BSTR* response) override {
        Log("CallFunction " + Narrow(request));
        *response =
            SysAllocStringLen(g_record.CallResponse.data(), static_cast<UINT>(g_record.CallResponse.size()));
        return FlashCallResult();
    }
    HRESULT SetReturnValue(BSTR value) override { return Call("SetReturnValue " + Narrow(value)); }
    // Succeeds whatever FlashCallResult says.
    HRESULT DisableLocalSecurity() override {
        Log("DisableLocalSecurity");
        return S_OK;
    }
    // From here to put_AllowFullScreen the methods refuse without logging and leave their out
    // parameters untouched. To let a test observe one, route it through Call or Answer.
    HRESULT get_ReadyState(LONG*) override { return E_NOTIMPL; }
    HRESULT get_Playing(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Playing(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Quality(int*) override { return E_NOTIMPL; }
    HRESULT put_Quality(int) override { return E_NOTIMPL; }
    HRESULT get_ScaleMode(int*) override { return E_NOTIMPL; }
    HRESULT put_ScaleMode(int) override { return E_NOTIMPL; }
    HRESULT get_AlignMode(int*) override { return E_NOTIMPL; }
    HRESULT put_AlignMode(int) override { return E_NOTIMPL; }
    HRESULT get_BackgroundColor(LONG*) override { return E_NOTIMPL; }
    HRESULT put_BackgroundColor(LONG) override { return E_NOTIMPL; }
    HRESULT get_Movie(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Movie(BSTR) override { return E_NOTIMPL; }
    HRESULT get_FrameNum(LONG*) override { return E_NOTIMPL; }
    HRESULT SetZoomRect(LONG, LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT Zoom(int) override { return E_NOTIMPL; }
    HRESULT Pan(LONG, LONG, int) override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT GotoFrame(LONG) override { return E_NOTIMPL; }
    HRESULT PercentLoaded(LONG*) override { return E_NOTIMPL; }
    HRESULT FrameLoaded(LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT get_WMode(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_WMode(BSTR) override { return E_NOTIMPL; }
    HRESULT get_SAlign(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_SAlign(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Menu(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Menu(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_Base(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Base(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Scale(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Scale(BSTR) override { return E_NOTIMPL; }
    HRESULT get_DeviceFont(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_DeviceFont(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_EmbedMovie(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_EmbedMovie(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_BGColor(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_BGColor(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Quality2(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Quality2(BSTR) override { return E_NOTIMPL; }
    HRESULT TGotoFrame(BSTR, LONG) override { return E_NOTIMPL; }
    HRESULT TGotoLabel(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT TCurrentFrame(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT TCurrentLabel(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT TPlay(BSTR) override { return E_NOTIMPL; }
    HRESULT TStopPlay(BSTR) override { return E_NOTIMPL; }
    HRESULT TSetProperty(BSTR, int, BSTR) override { return E_NOTIMPL; }
    HRESULT TGetProperty(BSTR, int, BSTR*) override { return E_NOTIMPL; }
    HRESULT TCallFrame(BSTR, int) override { return E_NOTIMPL; }
    HRESULT TCallLabel(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT TSetPropertyNum(BSTR, int, double) override { return E_NOTIMPL; }
    HRESULT TGetPropertyNum(BSTR, int, double*) override { return E_NOTIMPL; }
    HRESULT TGetPropertyAsNumber(BSTR, int, double*) override { return E_NOTIMPL; }
    HRESULT get_SWRemote(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_SWRemote(BSTR) override { return E_NOTIMPL; }
    HRESULT get_FlashVars(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_FlashVars(BSTR) override { return E_NOTIMPL; }
    HRESULT get_AllowScriptAccess(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_AllowScriptAccess(BSTR) override { return E_NOTIMPL; }
    HRESULT get_MovieData(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_MovieData(BSTR) override { return E_NOTIMPL; }
    HRESULT get_InlineData(IUnknown**) override { return E_NOTIMPL; }
    HRESULT put_InlineData(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_SeamlessTabbing(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_SeamlessTabbing(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT EnforceLocalSecurity() override { return E_NOTIMPL; }
    HRESULT get_Profile(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_Profile(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_ProfileAddress(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_ProfileAddress(BSTR) override { return E_NOTIMPL; }
    HRESULT get_ProfilePort(LONG*) override { return E_NOTIMPL; }
    HRESULT put_ProfilePort(LONG) override { return E_NOTIMPL; }
    HRESULT get_AllowNetworking(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_AllowNetworking(BSTR) override { return E_NOTIMPL; }
    HRESULT get_AllowFullScreen(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_AllowFullScreen(BSTR) override { return E_NOTIMPL; }
    // ---- IOleWindow, IOleInPlaceObject(Windowless), IOleInPlaceActiveObject
    HRESULT GetWindow(HWND* phwnd) override {
        *phwnd = nullptr;
        // An object without a window of its own reports failure here, and the handle has already
        // been set to null.
        return E_FAIL;
    }
    HRESULT ContextSensitiveHelp(BOOL) override { return S_OK; }
    HRESULT InPlaceDeactivate() override { return S_OK; }
    // Logged, unlike InPlaceDeactivate above, which succeeds without a line.
    HRESULT UIDeactivate() override {
        Log("UIDeactivate");
        return S_OK;
    }
    // The rectangles are logged and not kept; Draw works from its own arguments and the clip of
    // its device context.
    HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override {
        Log("SetObjectRects " + Rect(lprcPosRect) + " " + Rect(lprcClipRect));
        return S_OK;
    }
    HRESULT ReactivateAndUndo() override { return E_NOTIMPL; }
    // The configured result is read after the hook, so OnMessage can still change the answer to
    // the message being handled. In COM terms S_OK means the object dealt with the message and
    // S_FALSE leaves it to the site. A negative lParam is sign-extended, so -1 logs as sixteen F
    // digits.
    HRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) override {
        Log("OnWindowMessage " + Hex(msg) + " " + Hex(wParam) + " " + Hex(static_cast<uint64_t>(lParam)));
        if (plResult) *plResult = 0;
        if (g_record.OnMessage) g_record.OnMessage(msg);
        return g_record.MessageResult;
    }
    HRESULT GetDropTarget(IDropTarget**) override { return E_NOTIMPL; }
    // S_FALSE means the key was not used, so the host goes on handling it.
    HRESULT TranslateAccelerator(LPMSG) override { return S_FALSE; }
    HRESULT OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT EnableModeless(BOOL) override { return S_OK; }

    // ---- IViewObject
    HRESULT Draw(DWORD aspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd, HDC hdcTargetDev,
                 HDC hdcDraw, LPCRECTL bounds, LPCRECTL wBounds, MvDrawContinueProc pfnContinue,
                 ULONG_PTR dwContinue) override {
        RECT clip{};
        // The clip box is both logged and used as the range of the paint loop, so pixels outside
        // it stay unchanged. Its coordinates index the pixels directly, which requires a device
        // context without a shifted origin or scaling.
        GetClipBox(hdcDraw, &clip);
        RECT b = bounds ? RECT{bounds->left, bounds->top, bounds->right, bounds->bottom} : RECT{};
        // The word "extras" appears as soon as one of the six arguments that are expected to be
        // null or zero is not, which makes an exact comparison of the line fail.
        Log("Draw " + std::to_string(aspect) + " " + std::to_string(lindex) + " bounds " +
            (bounds ? Rect(&b) : "null") + " clip " + Rect(&clip) +
            ((pvAspect || ptd || hdcTargetDev || wBounds || pfnContinue || dwContinue) ? " extras" : ""));
        MvDCPixels pixels;
        // If the pixels of the device context cannot be reached, the call is still logged and the
        // hook still runs, but nothing is painted.
        if (MvGetDCPixels(hdcDraw, &pixels)) {
            for (LONG y = clip.top; y < clip.bottom; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(pixels.bits + y * pixels.stride);
                for (LONG x = clip.left; x < clip.right; ++x) {
                    uint32_t& p = row[x];
                    // A pixel is replaced at most once, judged by its value before this call. A
                    // setting of 0 counts as not set, so a black pixel without OverBlack falls
                    // through to Paint. With OverBlack 0xFF402010, a pixel holding 0xFF000000
                    // becomes 0xFF402010.
                    if (p == 0xFF000000u && g_record.OverBlack)
                        p = g_record.OverBlack;
                    else if (p == 0xFFFFFFFFu && g_record.OverWhite)
                        p = g_record.OverWhite;
                    else if (g_record.Paint)
                        p = g_record.Paint;
                }
            }
        }
        // Runs after the painting, so a change the hook makes to Paint takes effect from the next
        // Draw.
        if (g_record.OnDraw) g_record.OnDraw();
        return S_OK;
    }
    HRESULT GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    HRESULT Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
    HRESULT GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

  private:
    HRESULT Call(std::string Line) {
        Log(std::move(Line));
        return FlashCallResult();
    }
    // T is deduced from both Out and Value, so the record's field must have exactly the type of
    // the out parameter. The value is written before the result is chosen, so it is there even
    // when the call reports failure.
    template <class T> HRESULT Answer(const char* Name, T* Out, T Value) {
        Log(Name);
        *Out = Value;
        return FlashCallResult();
    }
    // The test's result for a scripting or transport call, with its description when it fails.
    static HRESULT FlashCallResult() {
        // The description is attached just for a failure that has a text; otherwise the thread's
        // error object stays as it was.
        if (FAILED(g_record.FlashCallResult) && !g_record.ErrorDescription.empty()) {
            MvComPtr<ICreateErrorInfo> created;
            if (SUCCEEDED(CreateErrorInfo(created.put())) && created) {
                // SetDescription takes a non-const pointer, so it gets a local copy and not the
                // test's own string.
                std::u16string text = g_record.ErrorDescription;
                created->SetDescription(text.data());
                // SetErrorInfo works on the calling thread, where the caller can fetch the
                // description with GetErrorInfo after seeing the failed result. If the error
                // object cannot be created, the failure is returned without a description.
                if (MvComPtr<IErrorInfo> info = created.as<IErrorInfo>()) SetErrorInfo(0, info.get());
            }
        }
        return g_record.FlashCallResult;
    }

    MvConnectionPointContainer m_points;
};

class Factory final : public MvComObject<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        // The configured refusal comes before the control is built, so it leaves LiveControls and
        // Points unchanged.
        if (FAILED(g_record.CreateResult)) return g_record.CreateResult;
        auto* control = new RecordingControl;
        HRESULT hr = control->QueryInterface(riid, ppv);
        // Gives up the reference from creation. After a successful query the caller's reference
        // keeps the control alive; after a failed one the control is destroyed here and hr tells
        // why.
        control->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_mvFlashPlayer)) return CLASS_E_CLASSNOTAVAILABLE;
    // A new factory is made for each request and handed over as in CreateInstance: the local
    // reference is released, so a failed query destroys it.
    auto* factory = new Factory;
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

// The answer depends on LiveControls alone, which is why TControlRecord::Reset carries that count
// over.
extern "C" HRESULT DllCanUnloadNow() {
    return g_record.LiveControls == 0 ? S_OK : S_FALSE;
}

// The record is a static object of this module, so the pointer is valid just while the module
// stays loaded, and its contents last from one test to the next until they are reset.
extern "C" TControlRecord* MvTestFlashControlRecord() {
    return &g_record;
}
