// Window messages as a container may send them, in any order and with any parameters, to a movie with
// a button and a Key listener: each record of 10 bytes is a message (its index in the list of input
// messages below, or for larger values the message number itself), a 32-bit wParam and a 32-bit
// lParam, little-endian.
#include "mv/face/engine_session.h"
#include "mv/face/window_input.h"
#include "support/button_movie.h"
#include "win/clock.h"
#include "win/user.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class Owner final : public mv::face::SessionOwner {
    void session_changed(const std::vector<mv::engine::PixelRect>&) override {}
    void session_load_requested(const std::string&, const std::string&) override {}
};

constexpr UINT messages[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                             WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEWHEEL,    WM_KEYDOWN,
                             WM_KEYUP,     WM_SYSKEYDOWN,  WM_SYSKEYUP,  WM_CHAR,          WM_SETFOCUS,
                             WM_KILLFOCUS, WM_SETCURSOR,   WM_NULL};

uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> movie = mv::face::test::button_movie();
    MvScopedManualClock clock{1000};
    MvResetKeyState();
    Owner owner;
    mv::face::EngineSession session(owner);
    session.run([&] { session.player().set_viewport({0, 0, 300, 200}); });
    session.load_movie("button.swf", movie);
    mv::face::WindowInput input;
    for (size_t at = 0; at + 10 <= size; at += 10) {
        const uint16_t selector = uint16_t(data[at] | data[at + 1] << 8);
        const UINT message = selector < std::size(messages) ? messages[selector] : selector;
        input.handle(session, message, read32(data + at + 2),
                     static_cast<LPARAM>(int32_t(read32(data + at + 6))));
    }
    return 0;
}
