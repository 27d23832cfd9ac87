// Private seams between the window, queue, timer, clock and loop sources of the user-interface part.
#pragma once

#include "win/clock.h"
#include "win/user.h"

#include <cstdint>
#include <optional>

namespace mvwin {

// A message filter as PeekMessageW takes it: hwnd NULL = any, (HWND)-1 = thread messages only.
struct MessageFilter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;

    bool accepts_message(UINT msg) const { return (min == 0 && max == 0) || (msg >= min && msg <= max); }
    bool accepts_window(HWND target) const;
};

// window.cpp
// The first visible window with an invalid area that the filter accepts, or NULL.
HWND window_needing_paint(const MessageFilter& filter);
bool window_is_alive(HWND hwnd);
WNDPROC window_proc(HWND hwnd);
// The top-level window (or message-only window) that contains hwnd.
HWND window_root(HWND hwnd);
// Whether hwnd is target or one of its descendants.
bool window_is_within(HWND hwnd, HWND target);

// message.cpp
// Drops posted messages for a window that is going away.
void queue_forget_window(HWND hwnd);
// Whether the queue holds something GetMessageW would hand out now (posted, quit, paint, due timer).
bool queue_has_work();
// Posts a message ahead of everything queued (the character TranslateMessage makes of a key press).
void queue_post_next(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// timer.cpp
void timers_forget_window(HWND hwnd);
// A due timer the filter accepts, as its WM_TIMER; with remove, the timer restarts its period.
bool timers_take_due(const MessageFilter& filter, bool remove, MSG* out);
// Runs the delayed calls that are due; true if any ran.
bool timers_run_due_calls();
// The earliest due time of any call, and of any timer not yet due at `now` (a due timer already waits
// in the queue for a filter that accepts it: waiting for it again would only spin).
std::optional<uint64_t> timers_next_wakeup(uint64_t now);
// Moves every due time from one clock's reckoning to another's, keeping what is left to wait.
void timers_rebase(uint64_t old_now, uint64_t new_now);
// Fires everything due up to target in time order, moving the manual clock to each due time.
void timers_advance(MvManualClock& clock, uint64_t target);
bool timers_proc_registered(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// user_input.cpp
// Focus, capture and activation leave a window (and its descendants) that is being destroyed.
void input_forget_window(HWND hwnd);
POINT input_cursor_pos();

// msgloop.cpp
// Services sockets and event sources, waiting up to timeout_ms (-1 = no limit) on their descriptors.
void loop_service(int timeout_ms);
// Waits until something may have arrived; false when nothing ever can.
bool loop_wait();

} // namespace mvwin

// Lets the timer code set the manual clock's reading.
struct MvManualClockAccess {
    static void set_now(MvManualClock& clock, uint64_t now) { clock.m_now = now; }
};
