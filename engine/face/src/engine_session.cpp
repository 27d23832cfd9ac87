#include "mv/face/engine_session.h"

#include "mv/content/movie_content.h"
#include "win/clock.h"
#include "win/log.h"
#include "win/paths.h"

#include <cctype>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace mv::face {

std::filesystem::path shared_object_folder(const char* user_name) {
    // The name comes from the environment: only letters, digits, '-', '_' and '.' go into the path, so it
    // can neither climb out of the profiles nor name another user's.
    std::u16string user;
    for (const char* c = user_name ? user_name : ""; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' || *c == '_' ||
            (*c == '.' && !user.empty()))
            user += char16_t(*c);
    if (user.empty()) user = u"Default";
    return MvToHostPath(u"C:\\Users\\" + user + u"\\AppData\\Roaming\\Mirvane\\Shared Objects");
}

EngineSession::EngineSession(SessionOwner& owner)
    : m_owner(owner), m_ticker([this] {
          // The owner may let itself go during the frame; it goes once the frame is done.
          const std::shared_ptr<void> hold = m_owner.session_keep_alive();
          if (m_owner.session_may_advance()) run([this] { m_player.advance(); });
      }) {
    m_player.set_shared_object_folder(shared_object_folder(std::getenv("USER")));
}

EngineSession::~EngineSession() {
    *m_alive = false;
    m_ticker.stop();
}

EngineSession::Outcome EngineSession::run(const std::function<void()>& operation) {
    Outcome outcome = Outcome::done;
    ++m_depth;
    try {
        operation();
    } catch (const std::bad_alloc&) {
        outcome = Outcome::out_of_memory;
        MvLog(MvLogLevel::Error, "engine", "out of memory");
    } catch (const std::exception& e) {
        outcome = Outcome::failed;
        MvLog(MvLogLevel::Error, "engine", e.what());
    }
    --m_depth;
    if (m_depth == 0) report();
    return outcome;
}

bool EngineSession::load_movie(std::string_view url, std::span<const std::uint8_t> bytes) {
    bool loaded = false;
    std::string error;
    run([&] { loaded = m_player.load_bytes(bytes, &error); });
    if (!loaded) {
        // A failure the engine threw instead of reporting is on the log already.
        if (!error.empty())
            MvLog(MvLogLevel::Warning, "engine", "cannot play " + std::string(url) + ": " + error);
        return false;
    }
    if (MvLogEnabled(MvLogLevel::Warning) && m_player.movie()) {
        const content::MovieContent movie = content::survey(*m_player.movie());
        if (MvLogEnabled(MvLogLevel::Info))
            MvLog(MvLogLevel::Info, "engine",
                  "playing " + std::string(url) + ": " + content::header_summary(movie));
        for (const std::string& line : content::playback_warnings(movie))
            MvLog(MvLogLevel::Warning, "engine", std::string(url) + ": " + line);
    }
    return true;
}

void EngineSession::log_load_failure(std::string_view url, std::string_view reason) {
    MvLog(MvLogLevel::Warning, "engine", "cannot load " + std::string(url) + ": " + std::string(reason));
}

void EngineSession::mark_changed(const engine::PixelRect& rect) {
    invalidate(rect);
}

// The owner may call into the session again from here, or destroy it; each report hands over what was
// pending when it began.
void EngineSession::report() {
    std::shared_ptr<bool> alive = m_alive;
    if (!m_pending.empty()) {
        std::vector<engine::PixelRect> rects;
        rects.swap(m_pending);
        m_owner.session_changed(rects);
        if (!*alive) return;
    }
    if (auto request = std::exchange(m_requested, std::nullopt))
        m_owner.session_load_requested(request->first, request->second);
}

void EngineSession::request_frame_rate(double frames_per_second) {
    m_ticker.set_rate(frames_per_second);
}

void EngineSession::invalidate(const engine::PixelRect& rect) {
    if (!rect.empty()) m_pending.push_back(rect);
}

double EngineSession::now_ms() const {
    return static_cast<double>(MvGetClock().now_ms());
}

void EngineSession::set_cursor(engine::Cursor cursor) {
    m_cursor = cursor;
}

void EngineSession::get_url(const engine::UrlRequest& request) {
    m_requested.emplace(request.url, request.target);
}

void EngineSession::fs_command(std::string_view command, std::string_view args) {
    m_owner.session_fs_command(std::string(command), std::string(args));
}

void EngineSession::load(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) {
    // The faces fetch as their container fetches a movie: a GET, the variables in the query. Sending
    // a body is left to the container of a later day; such a load fails, as it did before.
    if (request.method == engine::UrlRequest::Method::post) {
        log_load_failure(request.url, "sending variables by POST is not supported here");
        reply->fail();
        return;
    }
    engine::UrlRequest get = request;
    if (request.method == engine::UrlRequest::Method::get && !request.variables.empty())
        get.url += (get.url.find('?') == std::string::npos ? "?" : "&") + request.variables;
    get.method = engine::UrlRequest::Method::none;
    get.variables.clear();
    m_owner.session_fetch(get, std::move(reply));
}

std::string EngineSession::call(std::string_view request) {
    return m_owner.session_external_call(std::string(request));
}

} // namespace mv::face
