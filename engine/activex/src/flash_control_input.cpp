// Window messages from a windowless container. The engine does not take input yet, so the control
// acts only where it has something to do (the cursor, the context menu) and answers S_FALSE otherwise,
// which lets the container do its default processing.
#include "flash_control.h"
#include "mv/face/cursor.h"

#include "win/user.h"

namespace mv::activex {

HRESULT FlashControl::OnWindowMessage(UINT msg, WPARAM, LPARAM, LRESULT* plResult) {
    if (plResult) *plResult = 0;
    if (!m_inplace_active) return S_FALSE;
    switch (msg) {
    case WM_SETCURSOR:
        // The movie's cursor over the control (an arrow until the movie asks for another).
        SetCursor(face::load_cursor(m_session.cursor()));
        if (plResult) *plResult = TRUE;
        return S_OK;
    case WM_RBUTTONDOWN: {
        // The context menu needs a window to open in, which the windowless site lends on request;
        // without one there is no menu and the press is the container's. The menu has no entries
        // until the engine has commands to offer, so it closes as soon as it has opened.
        if (!m_menu) return S_FALSE;
        MvComPtr<IOleInPlaceSiteWindowless> site = m_windowless_site;
        HWND owner = nullptr;
        if (!site || FAILED(site->GetWindow(&owner)) || !owner) return S_FALSE;
        return S_OK;
    }
    default:
        // Mouse moves, buttons, the wheel and keys: the engine has no buttons or text fields yet.
        return S_FALSE;
    }
}

} // namespace mv::activex
