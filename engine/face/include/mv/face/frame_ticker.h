#pragma once
// Frame ticks for a face: a thread timer of the platform's message loop calls back at a movie's frame
// rate. Frame n after a start is due at start + n * 1000 / rate milliseconds on the platform clock, so
// rates that do not divide a second evenly keep their pace; a tick that comes late (a busy loop) catches
// up a few frames at most and drops the rest.
//
//   mv::face::FrameTicker ticker([&] { player.advance(); });
//   ticker.set_rate(player.frame_rate());   // 0 stops

#include "win/user.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace mv::face {

class FrameTicker {
  public:
    static constexpr int max_catch_up_frames = 4;

    explicit FrameTicker(std::function<void()> on_frame);
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    // Starts (or restarts, counting from now) ticking at `frames_per_second`; 0 or less stops.
    void set_rate(double frames_per_second);
    void stop() { set_rate(0); }
    double rate() const { return m_rate; }
    bool running() const { return m_timer != 0; }

  private:
    static void timer_proc(HWND, UINT, UINT_PTR id, DWORD);
    void tick();
    // Milliseconds after the start at which frame `n` is due.
    uint64_t due_ms(uint64_t n) const;
    void schedule_next(uint64_t now);

    std::function<void()> m_on_frame;
    double m_rate = 0;
    UINT_PTR m_timer = 0;
    uint64_t m_start_ms = 0;
    uint64_t m_frames_done = 0;
    // Bumped by every start and stop, so a tick in progress notices that it no longer runs the show;
    // shared with ticks in progress so they also notice the ticker's end.
    std::shared_ptr<uint64_t> m_generation = std::make_shared<uint64_t>(0);
};

} // namespace mv::face
