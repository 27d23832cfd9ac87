/*
 * Turns window messages into engine input events and tells the caller what came of each. handle()
 * sends a message down the pointer, key, character or focus path, and the events built there go
 * through deliver(), which hands them to the player inside session.run and returns whether they
 * were taken. Pointer positions are mapped from client pixels to the stage first. Two flags last
 * between messages: m_focused, and m_capturing, which a taken left press sets and the left release
 * or a loss of focus clears.
 */
#include "mv/face/window_input.h"

#include "mv/face/virtual_key.h"
#include "win/user.h"

namespace mv::face {

namespace {

// One notch of the wheel scrolls three lines, as the platform's default setting has it.
constexpr double lines_per_notch = 3.0;

// The second press of a double click can arrive as a DBLCLK message in place of DOWN; left out
// here, it would reach the movie as a mere move.
bool is_press(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
}

bool is_release(UINT message) {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

engine::MouseButton button_of(UINT message) {
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        return engine::MouseButton::right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        return engine::MouseButton::middle;
    default:
        return engine::MouseButton::left;
    }
}

bool inside(const engine::PixelRect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

std::optional<StagePoint> stage_point(const engine::StagePlacement& placement, int x, int y) {
    // Written as a negated comparison so that a NaN scale is turned away along with zero and
    // negative ones, before the division.
    if (!(placement.scale > 0)) return std::nullopt;
    // With a scale of 3 and offsets of 0 and 25, client point (150, 100) becomes ((150 - 0) / 3,
    // (100 - 25) / 3) = (50, 25). Points off the stage are not clamped.
    return StagePoint{(x - placement.offset_x) / placement.scale, (y - placement.offset_y) / placement.scale};
}

WindowInput::Outcome WindowInput::handle(EngineSession& session, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
        return pointer(session, message, lparam);
    case WM_MOUSEWHEEL: {
        // The wheel's position is on the screen; the movie hears only how far it turned.
        const double lines = GET_WHEEL_DELTA_WPARAM(wparam) * lines_per_notch / WHEEL_DELTA;
        return Outcome{.input = true, .handled = deliver(session, engine::MouseWheel{lines})};
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return key(session, true, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return key(session, false, wparam, lparam);
    case WM_CHAR:
        return character(session, wparam);
    case WM_SETFOCUS:
        focus(session, true);
        return Outcome{.input = true, .handled = true};
    case WM_KILLFOCUS:
        focus(session, false);
        return Outcome{.input = true, .handled = true};
    default:
        return Outcome{};
    }
}

bool WindowInput::deliver(EngineSession& session, const engine::InputEvent& event) {
    bool taken = false;
    session.run([&] { taken = session.player().handle_input(event); });
    return taken;
}

WindowInput::Outcome WindowInput::pointer(EngineSession& session, UINT message, LPARAM lparam) {
    Outcome outcome{.input = true};
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    const std::optional<StagePoint> point = stage_point(session.player().placement(), x, y);
    if (!point) return outcome; // no stage to point at
    // Read before the event is delivered, since the event may change it; the comparison at the end
    // needs the old value.
    const engine::Cursor cursor_before = session.player().cursor();
    const engine::MouseButton button = button_of(message);
    bool taken = false;
    if (is_press(message)) {
        // A click on the movie gives it the keyboard, as clicking into any control does.
        if (!m_focused && inside(session.player().viewport(), x, y)) {
            outcome.pressed = true;
            // Focus goes first, so the movie hears FocusGained before the MouseDown that caused
            // it.
            focus(session, true);
        }
        taken = deliver(session, engine::MouseDown{point->x, point->y, button});
        if (taken && button == engine::MouseButton::left && !m_capturing) {
            // The movie follows the pointer until the button goes up, wherever it goes meanwhile.
            m_capturing = true;
            outcome.captured = true;
        }
    } else if (is_release(message)) {
        taken = deliver(session, engine::MouseUp{point->x, point->y, button});
        if (m_capturing && button == engine::MouseButton::left) {
            m_capturing = false;
            outcome.released = true;
            // The capture flag is already down by now, so the release that ends a drag has to be
            // marked as taken here, even if the movie ignored it.
            taken = true;
        }
    } else {
        taken = deliver(session, engine::MouseMove{point->x, point->y});
    }
    // A changed cursor counts as handled too: moving off a button turns the hand back into an
    // arrow though the movie may not take the move.
    outcome.handled = taken || m_capturing || session.player().cursor() != cursor_before;
    return outcome;
}

WindowInput::Outcome WindowInput::key(EngineSession& session, bool down, WPARAM virtual_key, LPARAM lparam) {
    // GetKeyState is negative while a key is held and has its lowest bit set while a toggle is on,
    // so Caps Lock counts by its state and not by being pressed.
    const KeyModifiers modifiers{
        .shift = (static_cast<WPARAM>(lparam) & MK_SHIFT) != 0 || GetKeyState(VK_SHIFT) < 0,
        .caps_lock = (GetKeyState(VK_CAPITAL) & 1) != 0,
    };
    const std::optional<engine::Key> key = engine_key(static_cast<int>(virtual_key & 0xFFFF), modifiers);
    if (!key) return Outcome{.input = true};
    const bool taken = down ? deliver(session, engine::KeyDown{*key}) : deliver(session, engine::KeyUp{*key});
    return Outcome{.input = true, .handled = taken};
}

WindowInput::Outcome WindowInput::character(EngineSession& session, WPARAM byte) {
    Outcome outcome{.input = true};
    // One byte may complete no character: in UTF-8, 0xC3 yields nothing and stays in m_characters
    // until 0xA9 completes U+00E9.
    for (char32_t c : m_characters.add(static_cast<std::uint8_t>(byte & 0xFF))) {
        // Control characters come with their key (Backspace, Enter, Tab, Escape) and are no text.
        if (c < 0x20 || c == 0x7F) continue;
        if (deliver(session, engine::TextInput{c})) outcome.handled = true;
    }
    return outcome;
}

void WindowInput::focus(EngineSession& session, bool gained) {
    // A click and a later WM_SETFOCUS both end up here; the movie hears of a change only once.
    if (gained == m_focused) return;
    m_focused = gained;
    if (!gained) m_capturing = false;
    if (gained)
        deliver(session, engine::FocusGained{});
    else
        deliver(session, engine::FocusLost{});
}

} // namespace mv::face
