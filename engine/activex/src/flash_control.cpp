// The control object: lifetime, IOleObject, persistence, ambient properties, and the engine's host.
#include "flash_control.h"

#include "control_error.h"
#include "module_lock.h"
#include "win/strings.h"

#include <new>

namespace mv::activex {

// The flags GetMiscStatus hands to the container. SETCLIENTSITEFIRST asks it to give the site
// before it initialises the control, so the ambients can be read ahead of InitNew.
const DWORD FlashControl::misc_status = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE |
                                        OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE |
                                        OLEMISC_INSIDEOUT;

// Offers two outgoing interfaces, the player's own events and property change notices. The module
// lock taken here is given back in the destructor, one for each living control.
FlashControl::FlashControl() {
    m_points.AddConnectionPoint(DIID_ImvFlashPlayerEvents);
    m_points.AddConnectionPoint(IID_IPropertyNotifySink);
    ModuleLock::add();
}

FlashControl::~FlashControl() {
    cancel_load();
    m_session.stop_ticking();
    m_points.UnadviseAll();
    ModuleLock::remove();
}

HRESULT FlashControl::QueryInterface(REFIID riid, void** ppv) {
    if (ppv && riid == IID_IConnectionPointContainer) {
        *ppv = static_cast<IConnectionPointContainer*>(&m_points);
        // The connection points are a member object and not a base, so the reference is counted on
        // the control that owns them.
        AddRef();
        return S_OK;
    }
    return MvComObject::QueryInterface(riid, ppv);
}

// ---- The engine's host -----------------------------------------------------------------------------

HRESULT FlashControl::engine_call(const std::function<void()>& operation) {
    // The operation can lead to calls into the container, which may release its last reference.
    // This one keeps the control alive until the outcome has been turned into a result code.
    MvComPtr<IOleObject> keep_alive(this);
    switch (m_session.run(operation)) {
    case face::EngineSession::Outcome::done:
        return S_OK;
    case face::EngineSession::Outcome::out_of_memory:
        return E_OUTOFMEMORY;
    case face::EngineSession::Outcome::failed:
        break;
    }
    return E_FAIL;
}

void FlashControl::session_changed(const std::vector<engine::PixelRect>& rects) {
    if (!m_inplace_active) return;
    MvComPtr<IOleObject> keep_alive(this);
    // A local reference, so the site stays valid through the loop even if the container
    // deactivates the control and the member is cleared.
    MvComPtr<IOleInPlaceSiteWindowless> site = m_windowless_site;
    // Without a windowless site the rectangles are not passed on: however many there are, the view
    // sink gets a single notice for the whole content.
    if (!site) {
        // A site with a window of its own learns of changes as a view change.
        if (MvComPtr<IAdviseSink> sink = m_view_sink) sink->OnViewChange(DVASPECT_CONTENT, -1);
        return;
    }
    for (const engine::PixelRect& r : rects) {
        RECT rect{r.left, r.top, r.right, r.bottom};
        // The container may draw, seek, load or deactivate from here; each call is one whole step.
        site->InvalidateRect(&rect, FALSE);
        // The last InvalidateRect may have deactivated the control, and the remaining rectangles
        // then no longer concern the site.
        if (!m_inplace_active) break;
    }
}

// Answers the movie's request for a URL. With an empty target or "_level0" the URL starts loading
// as the control's movie, while a target such as "_blank" is dropped without an error.
void FlashControl::session_load_requested(const std::string& url, const std::string& target) {
    // Only the movie's own level can be replaced; windows and frames belong to a browser.
    if (!target.empty() && target != "_level0") return;
    start_load(MvUtf8ToWide(url));
}

// ---- IOleObject --------------------------------------------------------------------------------------

HRESULT FlashControl::SetClientSite(IOleClientSite* pClientSite) {
    m_site = MvComPtr<IOleClientSite>(pClientSite);
    // DISPID_UNKNOWN stands for all the ambients. A null site skips the read, so the values from
    // the previous site stay.
    if (m_site) read_ambients(DISPID_UNKNOWN);
    return S_OK;
}

HRESULT FlashControl::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite) return E_POINTER;
    return m_site.CopyTo(ppClientSite);
}

HRESULT FlashControl::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

// Takes the control out of use in order: it is deactivated while the site and the view sink are
// still held, then the loads and the ticking stop, and the container's pointers go last. The save
// option is ignored because Save is not implemented.
HRESULT FlashControl::Close(DWORD) {
    // Deactivating or letting go of the site may make the container drop its last reference, and
    // the steps below still use the members.
    MvComPtr<IOleObject> keep_alive(this);
    InPlaceDeactivate();
    cancel_load();
    m_fetches.cancel_all();
    m_session.stop_ticking();
    m_view_sink = nullptr;
    m_site = nullptr;
    return S_OK;
}

HRESULT FlashControl::SetMoniker(DWORD, IMoniker*) {
    return E_NOTIMPL;
}

HRESULT FlashControl::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::InitFromData(IDataObject*, BOOL, DWORD) {
    return E_NOTIMPL;
}

HRESULT FlashControl::GetClipboardData(DWORD, IDataObject** ppDataObject) {
    if (ppDataObject) *ppDataObject = nullptr;
    return E_NOTIMPL;
}

// The four showing verbs all do the same in-place activation, with no separate step for UI
// activation. Any verb not listed, OLEIVERB_OPEN among them, gets E_NOTIMPL.
HRESULT FlashControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND,
                             LPCRECT lprcPosRect) {
    switch (iVerb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return activate_in_place(pActiveSite, lprcPosRect);
    case OLEIVERB_HIDE:
        return InPlaceDeactivate();
    default:
        return E_NOTIMPL;
    }
}

HRESULT FlashControl::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
    if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::Update() {
    return S_OK;
}

HRESULT FlashControl::IsUpToDate() {
    return S_OK;
}

HRESULT FlashControl::GetUserClassID(CLSID* pClsid) {
    return GetClassID(pClsid);
}

HRESULT FlashControl::GetUserType(DWORD, LPOLESTR* pszUserType) {
    if (pszUserType) *pszUserType = nullptr;
    // Tells the container to take the type's name from the registry, so the string stays null.
    return OLE_S_USEREG;
}

// Stores the size just as OLE gives it, in hundredths of a millimetre: a width of 2540 is one
// inch. Only the content aspect has a size.
HRESULT FlashControl::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!psizel) return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    m_extent = *psizel;
    return S_OK;
}

HRESULT FlashControl::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!psizel) return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    *psizel = m_extent;
    return S_OK;
}

// No advisory connection is ever made here, which is why the connection number is 0 and Unadvise
// has none to end.
HRESULT FlashControl::Advise(IAdviseSink*, DWORD* pdwConnection) {
    if (pdwConnection) *pdwConnection = 0;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT FlashControl::Unadvise(DWORD) {
    return OLE_E_NOCONNECTION;
}

HRESULT FlashControl::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
    if (ppenumAdvise) *ppenumAdvise = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT FlashControl::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (!pdwStatus) return E_POINTER;
    *pdwStatus = misc_status;
    return S_OK;
}

HRESULT FlashControl::SetColorScheme(LOGPALETTE*) {
    return E_NOTIMPL;
}

// ---- IPersistStreamInit ---------------------------------------------------------------------------------

HRESULT FlashControl::GetClassID(CLSID* pClassID) {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_mvFlashPlayer;
    return S_OK;
}

HRESULT FlashControl::IsDirty() {
    // S_FALSE means unchanged, so a container that asks first has no reason to call Save.
    return S_FALSE;
}

HRESULT FlashControl::Load(LPSTREAM) {
    return E_NOTIMPL;
}

HRESULT FlashControl::Save(LPSTREAM, BOOL) {
    return E_NOTIMPL;
}

HRESULT FlashControl::GetSizeMax(ULARGE_INTEGER* pCbSize) {
    if (pCbSize) pCbSize->QuadPart = 0;
    return E_NOTIMPL;
}

// The one way to initialise the control through this interface, as Load is not implemented. It
// works once, and a second call gets E_UNEXPECTED and changes nothing.
HRESULT FlashControl::InitNew() {
    if (m_initialized) return E_UNEXPECTED;
    m_initialized = true;
    set_ready_state(ReadyState::complete);
    return S_OK;
}

// ---- IOleControl and ambient properties ---------------------------------------------------------------

HRESULT FlashControl::GetControlInfo(CONTROLINFO* pCI) {
    if (!pCI) return E_POINTER;
    // The caller's size field is kept across the clearing. The zeroed rest says that the control
    // has no accelerator keys.
    ULONG size = pCI->cb;
    *pCI = CONTROLINFO{};
    pCI->cb = size;
    return S_OK;
}

HRESULT FlashControl::OnMnemonic(MSG*) {
    return E_NOTIMPL;
}

HRESULT FlashControl::OnAmbientPropertyChange(DISPID dispID) {
    read_ambients(dispID);
    return S_OK;
}

HRESULT FlashControl::FreezeEvents(BOOL bFreeze) {
    // Freezes nest: two TRUE calls need two FALSE calls before the count is back at 0. A FALSE too
    // many is ignored, so the count cannot go negative.
    if (bFreeze)
        ++m_events_frozen;
    else if (m_events_frozen > 0)
        --m_events_frozen;
    return S_OK;
}

// Returns false when the site has no IDispatch, does not know the property or answers with
// something that will not convert. The caller then keeps its previous setting. On success the
// caller must clear the value.
bool FlashControl::read_ambient(DISPID id, VARTYPE type, VARIANT& value) {
    MvComPtr<IDispatch> ambients = m_site.as<IDispatch>();
    if (!ambients) return false;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT raw;
    VariantInit(&raw);
    HRESULT hr = ambients->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &raw,
                                  nullptr, nullptr);
    // Containers may answer in another type: a locale sent as VT_I2 1033 becomes VT_I4 1033.
    if (SUCCEEDED(hr)) hr = VariantChangeType(&value, &raw, 0, type);
    VariantClear(&raw);
    return SUCCEEDED(hr);
}

void FlashControl::read_ambients(DISPID which) {
    // A change notice for one property reads just that one, and DISPID_UNKNOWN reads all three.
    auto wanted = [which](DISPID id) { return which == DISPID_UNKNOWN || which == id; };
    VARIANT value;
    VariantInit(&value);
    if (wanted(DISPID_AMBIENT_USERMODE) && read_ambient(DISPID_AMBIENT_USERMODE, VT_BOOL, value))
        m_user_mode = value.boolVal != VARIANT_FALSE;
    // The same VARIANT serves all three reads, so it is emptied after each one.
    VariantClear(&value);
    if (wanted(DISPID_AMBIENT_LOCALEID) && read_ambient(DISPID_AMBIENT_LOCALEID, VT_I4, value))
        m_locale = LCID(value.lVal);
    VariantClear(&value);
    // The length comes from the BSTR itself and not from a terminator, and a null BSTR gives an
    // empty name.
    if (wanted(DISPID_AMBIENT_DISPLAYNAME) && read_ambient(DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, value))
        m_display_name.assign(value.bstrVal ? value.bstrVal : u"",
                              value.bstrVal ? SysStringLen(value.bstrVal) : 0);
    // Frees the name's BSTR, whose text has been copied by now.
    VariantClear(&value);
}

} // namespace mv::activex
