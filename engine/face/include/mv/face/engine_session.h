#pragma once
// One movie player as a face runs it: the engine's host, frames ticked by the platform's timers, and
// every call into the engine made through run(). What the engine reports during a call (changed
// rectangles, a URL the movie asks for) is held until the outermost call has returned and only then
// handed to the face, so a container that draws, seeks or loads from inside its notification finds the
// engine at rest.
//
//   class Face : private mv::face::SessionOwner { ... mv::face::EngineSession m_session{*this}; };
//   m_session.run([&] { m_session.player().set_viewport(rect); });   // -> session_changed(rects)

#include "mv/engine/host.h"
#include "mv/engine/movie_player.h"
#include "mv/face/diagnostics_log.h"
#include "mv/face/frame_ticker.h"
#include "mv/face/sdl_audio_output.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mv::face {

// The folder the movies of the user named `user_name` keep their SharedObject data in: their profile's
// application data on drive C:, "C:\Users\<user>\AppData\Roaming\Mirvane\Shared Objects".
std::filesystem::path shared_object_folder(const char* user_name);

// What a face does with the engine's reports, called after the engine call that made them.
class SessionOwner {
  public:
    virtual ~SessionOwner() = default;
    // Pixels inside these rectangles (the object rectangle's coordinates) changed; none is empty.
    virtual void session_changed(const std::vector<engine::PixelRect>& rects) = 0;
    // The movie asked for `url` in `target` (empty: its own level).
    virtual void session_load_requested(const std::string& url, const std::string& target) = 0;
    // The movie wants the bytes at `request.url` (a video, a movie for a clip, data): the owner fetches
    // them as it fetches movies and fills `reply` once, now or later. Owners that cannot keep the default,
    // which fails the load.
    virtual void session_fetch(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) {
        (void)request;
        reply->fail();
    }
    // False while frames must stand still (a designer shows the movie at rest).
    virtual bool session_may_advance() const { return true; }
    // The movie's fscommand(command, args), while its script runs. The owner may call into the session
    // again from here, or let itself go: see session_keep_alive.
    virtual void session_fs_command(const std::string& command, const std::string& args) {
        (void)command;
        (void)args;
    }
    // The movie's ExternalInterface call ("<invoke ...>"), while its script runs: the container's reply
    // as XML, empty when it gave none.
    virtual std::string session_external_call(const std::string& request) {
        (void)request;
        return {};
    }
    // Keeps the owner, and with it the session, alive while the handle lives. The session holds one
    // across each frame it ticks, and a face holds one across each call it makes into the session, so
    // an owner released from inside an event goes only once the engine is at rest.
    virtual std::shared_ptr<void> session_keep_alive() { return nullptr; }
};

// The session serves the clock, invalidation, navigator and script bridge backends itself; the movie's
// trace output and the engine's warnings go to the diagnostics log, its fscommands and ExternalInterface
// calls to the owner as they happen.
class EngineSession final : private engine::FrameClock,
                            private engine::Invalidation,
                            private engine::Navigator,
                            private engine::ScriptBridge {
  public:
    // How an engine call ended: failures inside the engine are caught here, once for every face.
    enum class Outcome { done, out_of_memory, failed };

    explicit EngineSession(SessionOwner& owner);
    ~EngineSession() override;
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    engine::MoviePlayer& player() { return m_player; }
    const engine::MoviePlayer& player() const { return m_player; }

    // Runs an engine operation; after the outermost one, reports to the owner what it changed and the
    // load it asked for, in that order. The owner may destroy the session from inside a report. A failure
    // inside the engine goes to the diagnostics log.
    Outcome run(const std::function<void()>& operation);
    // Plays `bytes`, fetched from `url`, in place of what was loaded. The diagnostics log learns what
    // was loaded and what of it the engine skips, or why the bytes are no movie. False when nothing is
    // loaded.
    bool load_movie(std::string_view url, std::span<const std::uint8_t> bytes);
    // Puts on the diagnostics log that the movie at `url` could not be fetched, and why.
    static void log_load_failure(std::string_view url, std::string_view reason);
    // Marks `rect` changed, to be reported after the current (or next) engine call.
    void mark_changed(const engine::PixelRect& rect);
    // Forgets the changes not yet reported (the face has nowhere to show them).
    void discard_changes() { m_pending.clear(); }

    void stop_ticking() { m_ticker.stop(); }
    bool ticking() const { return m_ticker.running(); }
    engine::Cursor cursor() const { return m_cursor; }

  private:
    // engine::FrameClock
    void request_frame_rate(double frames_per_second) override;
    double now_ms() const override;
    // engine::Invalidation
    void invalidate(const engine::PixelRect& rect) override;
    void set_cursor(engine::Cursor cursor) override;
    // engine::Navigator
    void get_url(const engine::UrlRequest& request) override;
    void fs_command(std::string_view command, std::string_view args) override;
    void load(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) override;
    // engine::ScriptBridge: a face always has a container.
    bool available() const override { return true; }
    std::string call(std::string_view request) override;

    void report();

    SessionOwner& m_owner;
    DiagnosticsLog m_log;
    SdlAudioOutput m_audio;
    engine::MoviePlayer m_player{engine::Host{*this, *this, *this, *this, m_log, m_audio}};
    FrameTicker m_ticker;
    std::vector<engine::PixelRect> m_pending;
    std::optional<std::pair<std::string, std::string>> m_requested; // url, target
    engine::Cursor m_cursor = engine::Cursor::arrow;
    int m_depth = 0;
    // Cleared when the session goes, so a report in progress stops there.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace mv::face
