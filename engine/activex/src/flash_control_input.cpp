// Window messages from a windowless container. The mouse, keys, characters and focus go to the movie
// (face::WindowInput), and the answer is S_OK when the movie handled the message, S_FALSE to let the
// container do its default processing. The cursor and the context menu are the control's own.
#include "flash_control.h"
#include "mv/face/cursor.h"

#include "win/user.h"

namespace mv::activex {

HRESULT FlashControl::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult) {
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
        // until the engine has commands to offer, so it closes as soon as it has opened. The movie
        // hears of the press either way.
        const bool input = m_user_mode && movie_input(msg, wParam, lParam);
        if (!m_menu) return input ? S_OK : S_FALSE;
        MvComPtr<IOleInPlaceSiteWindowless> site = m_windowless_site;
        HWND owner = nullptr;
        if (!site || FAILED(site->GetWindow(&owner)) || !owner) return input ? S_OK : S_FALSE;
        return S_OK;
    }
    default:
        // The designer shows the movie at rest: it takes no input there.
        if (!m_user_mode) return S_FALSE;
        return movie_input(msg, wParam, lParam) ? S_OK : S_FALSE;
    }
}

// The windowless site is told when the movie wants the keyboard (a click on it) and while it holds the
// pointer (a button held down over something that takes it).
bool FlashControl::movie_input(UINT msg, WPARAM wParam, LPARAM lParam) {
    MvComPtr<IOleObject> keep_alive(this);
    MvComPtr<IOleInPlaceSiteWindowless> site = m_windowless_site;
    const face::WindowInput::Outcome outcome = m_input.handle(m_session, msg, wParam, lParam);
    if (site && m_inplace_active) {
        if (outcome.pressed) site->SetFocus(TRUE);
        if (outcome.captured) site->SetCapture(TRUE);
        if (outcome.released) site->SetCapture(FALSE);
    }
    return outcome.handled;
}

} // namespace mv::activex
