#include "mv/face/frame_ticker.h"

#include "win/clock.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mv::face {
namespace {
// Thread timers call back with their id only; this finds the ticker behind it.
std::map<UINT_PTR, FrameTicker*>& tickers() {
    static std::map<UINT_PTR, FrameTicker*> by_timer;
    return by_timer;
}
} // namespace

FrameTicker::FrameTicker(std::function<void()> on_frame) : m_on_frame(std::move(on_frame)) {}

FrameTicker::~FrameTicker() {
    set_rate(0);
    *m_generation = ~uint64_t(0); // a tick still on the stack stops at its next check
}

void FrameTicker::set_rate(double frames_per_second) {
    ++*m_generation;
    if (!(frames_per_second > 0) || !std::isfinite(frames_per_second)) {
        if (m_timer) {
            KillTimer(nullptr, m_timer);
            tickers().erase(m_timer);
        }
        m_timer = 0;
        m_rate = 0;
        return;
    }
    m_rate = frames_per_second;
    m_start_ms = MvGetClock().now_ms();
    m_frames_done = 0;
    schedule_next(m_start_ms);
}

uint64_t FrameTicker::due_ms(uint64_t n) const {
    return uint64_t(std::ceil(double(n) * 1000.0 / m_rate));
}

void FrameTicker::schedule_next(uint64_t now) {
    uint64_t due = m_start_ms + due_ms(m_frames_done + 1);
    UINT delay = UINT(std::clamp<uint64_t>(due > now ? due - now : 1, 1, 0x7FFFFFFF));
    // An existing thread timer keeps its id when set again; only the period changes.
    UINT_PTR id = SetTimer(nullptr, m_timer, delay, &FrameTicker::timer_proc);
    if (id != m_timer) {
        if (m_timer) tickers().erase(m_timer);
        m_timer = id;
        if (id) tickers()[id] = this;
    }
}

void FrameTicker::timer_proc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = tickers().find(id);
    if (it != tickers().end()) it->second->tick();
}

void FrameTicker::tick() {
    uint64_t now = MvGetClock().now_ms();
    uint64_t elapsed = now - std::min(now, m_start_ms);
    uint64_t due_frames = uint64_t(std::floor(double(elapsed) * m_rate / 1000.0));
    // Frames that came due between two ticks are still played, so the pace holds on average.
    while (due_frames > 0 && due_ms(due_frames) > elapsed)
        --due_frames;
    uint64_t owed = due_frames > m_frames_done ? due_frames - m_frames_done : 0;
    if (owed > uint64_t(max_catch_up_frames)) {
        m_frames_done = due_frames - max_catch_up_frames;
        owed = max_catch_up_frames;
    }
    std::shared_ptr<uint64_t> generation = m_generation;
    const uint64_t mine = *generation;
    for (uint64_t i = 0; i < owed; ++i) {
        ++m_frames_done;
        m_on_frame();
        // The callback may stop, restart or destroy this ticker.
        if (*generation != mine) return;
    }
    schedule_next(MvGetClock().now_ms());
}

} // namespace mv::face
