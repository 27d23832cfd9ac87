// In-place activation without a window, object rectangles, and the in-place object interfaces.
#include "control_error.h"
#include "flash_control.h"

#include "win/user.h"

namespace mv::activex {

// Activation runs once. A call while already active only moves the control, and a null position
// then changes nothing.
HRESULT FlashControl::activate_in_place(IOleClientSite* site, LPCRECT position) {
    if (m_inplace_active) {
        if (position) set_object_rect(*position);
        return S_OK;
    }
    MvComPtr<IOleClientSite> client(site ? site : m_site.get());
    if (!client) return E_UNEXPECTED;
    // The richest site first: windowless, then extended, then the plain in-place site.
    MvComPtr<IOleInPlaceSiteWindowless> windowless = client.as<IOleInPlaceSiteWindowless>();
    MvComPtr<IOleInPlaceSiteEx> extended = client.as<IOleInPlaceSiteEx>();
    MvComPtr<IOleInPlaceSite> plain = client.as<IOleInPlaceSite>();
    // Both richer interfaces derive from IOleInPlaceSite, so either can stand in for the plain
    // one. If all three queries failed, plain stays null and the next check ends the call.
    if (!plain)
        plain = windowless ? MvComPtr<IOleInPlaceSite>(windowless.get())
                           : MvComPtr<IOleInPlaceSite>(extended.get());
    if (!plain) return E_NOINTERFACE;
    // S_FALSE is a success code that means refusal here, so the test compares with S_OK instead of
    // using FAILED.
    if (plain->CanInPlaceActivate() != S_OK) return E_FAIL;

    HRESULT hr = E_FAIL;
    BOOL no_redraw = FALSE;
    if (windowless && windowless->CanWindowlessActivate() == S_OK) {
        hr = windowless->OnInPlaceActivateEx(&no_redraw, ACTIVATE_WINDOWLESS);
    } else {
        // Without a windowless site the control has no surface of its own here: it is drawn through
        // IViewObject only, and reports changes to the view's advise sink.
        windowless = nullptr;
        hr = extended ? extended->OnInPlaceActivateEx(&no_redraw, 0) : plain->OnInPlaceActivate();
    }
    if (FAILED(hr)) return hr;
    // The active state and the sites are stored before the calls below, because those can re-enter
    // the control and InPlaceDeactivate does nothing unless the flag is set.
    m_inplace_active = true;
    m_inplace_site = plain;
    m_windowless_site = windowless;

    MvComPtr<IOleInPlaceFrame> frame;
    MvComPtr<IOleInPlaceUIWindow> document;
    RECT pos{0, 0, 0, 0}, clip{0, 0, 0, 0};
    OLEINPLACEFRAMEINFO frame_info{};
    frame_info.cb = sizeof(frame_info);
    hr = plain->GetWindowContext(frame.put(), document.put(), &pos, &clip, &frame_info);
    // The caller's rectangle wins over the site's. With neither, the previous object rectangle
    // stays.
    if (position)
        set_object_rect(*position);
    else if (SUCCEEDED(hr))
        set_object_rect(pos);
    if (SUCCEEDED(hr)) m_clip_rect = clip;
    if (!m_inplace_active) return E_FAIL; // the site deactivated the control meanwhile

    // A plain in-place site cannot set no_redraw, so it gets a full repaint. The empty engine call
    // exists to hand the marked rectangle on.
    if (!no_redraw) {
        engine::PixelRect all{m_object_rect.left, m_object_rect.top, m_object_rect.right,
                              m_object_rect.bottom};
        m_session.mark_changed(all);
        engine_call([] {});
    }
    return S_OK;
}

// The viewport keeps the container's coordinates: a position of (10, 20, 110, 70) gives those same
// edges, not (0, 0, 100, 50). The member is set first, so a container that re-enters during the
// engine call meets the new rectangle.
void FlashControl::set_object_rect(const RECT& position) {
    m_object_rect = position;
    engine::PixelRect viewport{position.left, position.top, position.right, position.bottom};
    engine_call([&] { m_player.set_viewport(viewport); });
}

HRESULT FlashControl::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = nullptr;
    return E_FAIL;
}

HRESULT FlashControl::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT FlashControl::InPlaceDeactivate() {
    if (!m_inplace_active) return S_OK;
    MvComPtr<IOleObject> keep_alive(this);
    UIDeactivate();
    // The container stops passing messages on: the movie loses the keyboard and any pointer it held.
    m_input.handle(m_session, WM_KILLFOCUS, 0, 0);
    m_inplace_active = false;
    // Rectangles still queued belong to the ended activation and must not reach the site.
    m_session.discard_changes();
    // Both site members are emptied before the notification, so a re-entrant call finds the
    // control fully inactive; the local reference keeps the site alive for it.
    MvComPtr<IOleInPlaceSite> site = std::move(m_inplace_site);
    m_windowless_site = nullptr;
    if (site) site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT FlashControl::UIDeactivate() {
    if (!m_ui_active) return S_OK;
    // Cleared before the site is told, so a nested call returns at once and the site hears only
    // one notification.
    m_ui_active = false;
    if (MvComPtr<IOleInPlaceSite> site = m_inplace_site) site->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT FlashControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
    if (!lprcPosRect) return E_POINTER;
    // A null clip rectangle keeps the previous one.
    if (lprcClipRect) m_clip_rect = *lprcClipRect;
    set_object_rect(*lprcPosRect);
    return S_OK;
}

HRESULT FlashControl::ReactivateAndUndo() {
    return INPLACE_E_NOTUNDOABLE;
}

HRESULT FlashControl::GetDropTarget(IDropTarget** ppDropTarget) {
    if (ppDropTarget) *ppDropTarget = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControl::TranslateAccelerator(LPMSG) {
    // S_FALSE says the key was not translated, leaving it to the container.
    return S_FALSE;
}

HRESULT FlashControl::OnFrameWindowActivate(BOOL) {
    return S_OK;
}

HRESULT FlashControl::OnDocWindowActivate(BOOL) {
    return S_OK;
}

HRESULT FlashControl::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
    return S_OK;
}

HRESULT FlashControl::EnableModeless(BOOL) {
    return S_OK;
}

} // namespace mv::activex
