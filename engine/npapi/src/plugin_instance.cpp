#include "plugin_instance.h"

#include "browser_table.h"
#include "mv/engine/external_script.h"
#include "mv/face/cursor.h"
#include "mv/face/dc_render_target.h"
#include "scriptable_object.h"
#include "win/strings.h"
#include "win/user.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace mv::npapi {
namespace {

// Request numbers run for the whole process, so a stream can never be taken for a later request.
std::uintptr_t next_request() {
    static std::uintptr_t last = 0;
    return ++last;
}

uint16_t to_coordinate(int32_t value) {
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, std::numeric_limits<uint16_t>::max()));
}

int32_t to_int(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

PluginInstance::PluginInstance(Private, NPP npp, const EmbedParameters& parameters)
    : m_npp(npp), m_name(parameters.name) {
    // A plug-in starting up looks at its page and its browser.
    m_page_has_window = BrowserTable::window_object(m_npp) != nullptr;
    m_user_agent = BrowserTable::user_agent(m_npp);
    m_viewport = engine::PixelRect{0, 0, parameters.width, parameters.height};
    m_session.run([&] {
        m_session.player().set_transparent(parameters.transparent);
        m_session.player().set_viewport(m_viewport);
    });
    m_session.discard_changes(); // nothing is shown before the browser gives a window
}

PluginInstance::~PluginInstance() {
    *m_alive = false;
    m_session.stop_ticking();
    if (m_scriptable) {
        detach_scriptable(m_scriptable);
        BrowserTable::release_object(m_scriptable);
    }
}

std::shared_ptr<PluginInstance> PluginInstance::create(NPP npp, const EmbedParameters& parameters) {
    auto instance = std::make_shared<PluginInstance>(Private{}, npp, parameters);
    instance->m_self = instance;
    npp->pdata = instance.get();
    return instance;
}

std::shared_ptr<PluginInstance> PluginInstance::of(NPP npp) {
    auto* instance = npp ? static_cast<PluginInstance*>(npp->pdata) : nullptr;
    return instance ? instance->shared_from_this() : nullptr;
}

void PluginInstance::close() {
    *m_alive = false;
    m_session.stop_ticking();
    if (m_scriptable) {
        detach_scriptable(m_scriptable);
        BrowserTable::release_object(m_scriptable);
        m_scriptable = nullptr;
    }
    m_streams.clear();
    for (auto& [request, reply] : std::exchange(m_fetches, {}))
        reply->fail();
    m_dc = nullptr;
    if (m_npp && m_npp->pdata == this) m_npp->pdata = nullptr;
    m_npp = nullptr;
    m_self.reset(); // the caller still holds the instance
}

NPError PluginInstance::set_window(const NPWindow* window) {
    const bool had_drawable = m_dc != nullptr;
    if (!window) {
        m_dc = nullptr;
        return NPERR_NO_ERROR;
    }
    // Windowless: the drawable is a device context. A window handle gives nothing to draw into.
    m_dc = window->type == NPWindowTypeDrawable ? static_cast<HDC>(window->window) : nullptr;
    if (m_dc && !had_drawable) m_session.mark_changed(m_viewport); // the first drawable shows everything
    const engine::PixelRect viewport{window->x, window->y, to_int(int64_t(window->x) + window->width),
                                     to_int(int64_t(window->y) + window->height)};
    // The browser sends the record again for every drawable it paints; only a new place redraws.
    if (viewport.left != m_viewport.left || viewport.top != m_viewport.top ||
        viewport.right != m_viewport.right || viewport.bottom != m_viewport.bottom) {
        m_viewport = viewport;
        m_session.run([&] { m_session.player().set_viewport(viewport); });
    } else {
        m_session.run([] {}); // reports the first drawable's change, if any
    }
    return NPERR_NO_ERROR;
}

int16_t PluginInstance::handle_event(const NPEvent& event) {
    switch (event.event) {
    case WM_PAINT: {
        // The DC comes with the event, or is the drawable of the last window record; the area, when
        // the event names one, limits the drawing further.
        HDC dc = event.wParam ? reinterpret_cast<HDC>(event.wParam) : m_dc;
        if (!dc) return 0;
        render(dc, reinterpret_cast<const RECT*>(event.lParam));
        return 1;
    }
    case WM_SETCURSOR:
        SetCursor(face::load_cursor(m_session.cursor()));
        return 1;
    default: {
        // Mouse, keys, characters and focus go to the movie. A windowless plug-in sets the cursor
        // itself while the pointer moves over it: the movie's cursor follows every mouse event.
        std::shared_ptr<bool> alive = m_alive;
        const face::WindowInput::Outcome outcome =
            m_input.handle(m_session, event.event, event.wParam, event.lParam);
        if (*alive && outcome.handled && event.event >= WM_MOUSEFIRST && event.event <= WM_MOUSEWHEEL)
            SetCursor(face::load_cursor(m_session.cursor()));
        return outcome.handled ? 1 : 0;
    }
    }
}

void PluginInstance::render(HDC dc, const RECT* area) {
    std::optional<engine::RenderTarget> target = face::dc_render_target(dc);
    if (!target) return;
    if (area) {
        const engine::PixelRect limit{area->left - target->origin_x, area->top - target->origin_y,
                                      area->right - target->origin_x, area->bottom - target->origin_y};
        std::vector<engine::PixelRect> clip;
        for (const engine::PixelRect& r : target->clip) {
            const engine::PixelRect cut{std::max(r.left, limit.left), std::max(r.top, limit.top),
                                        std::min(r.right, limit.right), std::min(r.bottom, limit.bottom)};
            if (!cut.empty()) clip.push_back(cut);
        }
        if (clip.empty()) return;
        target->clip = std::move(clip);
    }
    m_session.run([&] { m_session.player().render(*target); });
}

NPError PluginInstance::new_stream(NPStream* stream) {
    if (!stream) return NPERR_INVALID_PARAM;
    const auto request = reinterpret_cast<std::uintptr_t>(stream->notifyData);
    // Only the movie last asked for and the engine's own loads are kept; anything else is taken and
    // passed over.
    if (request == 0 || (request != m_movie_request && !m_fetches.contains(request))) return NPERR_NO_ERROR;
    m_streams.erase(stream); // a record the browser uses again starts afresh
    Incoming& incoming = m_streams[stream];
    incoming.request = request;
    incoming.bytes.set_expected_size(stream->end);
    return NPERR_NO_ERROR;
}

int32_t PluginInstance::write(NPStream* stream, int32_t length, const void* buffer) {
    if (length <= 0) return 0;
    auto found = m_streams.find(stream);
    if (found == m_streams.end()) return length; // not wanted: consumed
    Incoming& incoming = found->second;
    const std::span<const std::uint8_t> piece(static_cast<const std::uint8_t*>(buffer),
                                              buffer ? static_cast<std::size_t>(length) : 0);
    if (auto fetch = m_fetches.find(incoming.request); fetch != m_fetches.end()) {
        // The engine's loads take each piece as it comes (a video plays while it arrives); the size
        // limit counts what the reply holds.
        engine::LoadReply& reply = *fetch->second;
        if (!buffer || incoming.overflowed ||
            reply.bytes_loaded() + piece.size() > face::StreamBuffer::default_limit) {
            incoming.overflowed = true;
            return -1;
        }
        // A browser may learn the size only once the data comes.
        if (incoming.bytes.expected_size() == 0) incoming.bytes.set_expected_size(stream->end);
        const std::uint64_t expected = incoming.bytes.expected_size();
        reply.append(piece, expected > 0 ? std::optional<std::uint64_t>(expected) : std::nullopt);
        return length;
    }
    if (!buffer || incoming.overflowed ||
        !incoming.bytes.append(
            {static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(length)})) {
        // Past the size limit: the stream is given up, and a negative answer tells the browser so.
        incoming.overflowed = true;
        return -1;
    }
    return length;
}

NPError PluginInstance::destroy_stream(NPStream* stream, NPReason reason) {
    auto found = m_streams.find(stream);
    if (found == m_streams.end()) return NPERR_NO_ERROR;
    Incoming incoming = std::move(found->second);
    m_streams.erase(found);
    if (auto fetch = m_fetches.find(incoming.request); fetch != m_fetches.end()) {
        const std::shared_ptr<engine::LoadReply> reply = std::move(fetch->second);
        m_fetches.erase(fetch);
        if (!incoming.overflowed && reason == NPRES_DONE)
            reply->finish();
        else
            reply->fail();
        return NPERR_NO_ERROR;
    }
    if (incoming.request != m_movie_request) return NPERR_NO_ERROR;
    m_ended_request = incoming.request;
    const std::string url = stream->url ? stream->url : "";
    // A stream that ended early or broke off keeps what was playing; so does a malformed movie.
    if (incoming.overflowed) {
        face::EngineSession::log_load_failure(url, "too large to keep in memory");
    } else if (reason != NPRES_DONE) {
        face::EngineSession::log_load_failure(url, reason == NPRES_USER_BREAK ? "the stream was cancelled"
                                                                              : "the stream broke off");
    } else {
        const std::vector<std::uint8_t> bytes = incoming.bytes.take();
        m_session.load_movie(url, bytes);
    }
    return NPERR_NO_ERROR;
}

// A request that failed before any stream began ends here only.
void PluginInstance::url_notify(const char* url, NPReason reason, void* notify_data) {
    const auto request = reinterpret_cast<std::uintptr_t>(notify_data);
    // An engine load whose stream never came, or broke off, has failed; one whose stream is still open
    // ends with the stream.
    if (auto fetch = m_fetches.find(request); fetch != m_fetches.end()) {
        const bool streaming = std::any_of(m_streams.begin(), m_streams.end(),
                                           [&](const auto& open) { return open.second.request == request; });
        if (reason == NPRES_DONE && streaming) return;
        const std::shared_ptr<engine::LoadReply> reply = std::move(fetch->second);
        m_fetches.erase(fetch);
        face::EngineSession::log_load_failure(url ? url : "", "the browser could not fetch it");
        reply->fail();
        return;
    }
    if (reason == NPRES_DONE || request == 0 || request != m_movie_request || request == m_ended_request)
        return;
    m_ended_request = request;
    face::EngineSession::log_load_failure(url ? url : "", reason == NPRES_USER_BREAK
                                                              ? "the request was cancelled"
                                                              : "the browser could not fetch it");
}

NPObject* PluginInstance::scriptable() {
    if (!m_npp) return nullptr;
    if (!m_scriptable) m_scriptable = create_scriptable(m_npp, *this);
    return BrowserTable::retain_object(m_scriptable);
}

bool PluginInstance::load_movie(int32_t layer, const std::string& url) {
    if (layer != 0) return false; // other levels need ActionScript
    if (url.empty()) {
        m_movie_request = 0;
        m_streams.clear();
        m_session.run([&] { m_session.player().unload(); });
        return true;
    }
    request_movie(url);
    return true;
}

void PluginInstance::request_movie(const std::string& url) {
    if (!m_npp) return;
    m_movie_request = next_request();
    // The browser may deliver the whole movie before this call returns.
    const NPError refused =
        BrowserTable::get_url_notify(m_npp, url, nullptr, reinterpret_cast<void*>(m_movie_request));
    if (refused != NPERR_NO_ERROR)
        face::EngineSession::log_load_failure(url, "the browser refused the request (NPError " +
                                                       std::to_string(refused) + ")");
}

void PluginInstance::session_fetch(const engine::UrlRequest& request,
                                   std::shared_ptr<engine::LoadReply> reply) {
    if (!m_npp) {
        reply->fail();
        return;
    }
    const std::uintptr_t number = next_request();
    m_fetches[number] = reply;
    // The browser may deliver the whole stream before this call returns.
    const NPError refused =
        BrowserTable::get_url_notify(m_npp, request.url, nullptr, reinterpret_cast<void*>(number));
    if (refused == NPERR_NO_ERROR) return;
    face::EngineSession::log_load_failure(request.url, "the browser refused the request (NPError " +
                                                           std::to_string(refused) + ")");
    m_fetches.erase(number);
    reply->fail();
}

void PluginInstance::session_changed(const std::vector<engine::PixelRect>& rects) {
    if (!m_dc || !m_npp) return; // nothing to show yet: the first window record redraws everything
    std::shared_ptr<bool> alive = m_alive;
    for (const engine::PixelRect& r : rects) {
        const NPRect rect{to_coordinate(r.top), to_coordinate(r.left), to_coordinate(r.bottom),
                          to_coordinate(r.right)};
        // The browser paints from here, and may even destroy this instance.
        BrowserTable::invalidate_rect(m_npp, rect);
        if (!*alive) return;
    }
}

void PluginInstance::session_load_requested(const std::string& url, const std::string& target) {
    if (!m_npp) return;
    if (target.empty() || target == "_level0")
        request_movie(url);
    else
        BrowserTable::get_url_notify(m_npp, url, target.c_str(), nullptr); // a window of the browser's
}

std::string PluginInstance::from_browser_text(std::string_view text) {
    return MvWideToUtf8(MvAnsiToWide(text));
}

std::string PluginInstance::to_browser_text(std::string_view utf8) {
    return MvWideToAnsi(MvUtf8ToWide(utf8));
}

void PluginInstance::session_fs_command(const std::string& command, const std::string& args) {
    if (!m_npp) return;
    BrowserObject window = BrowserTable::window_object(m_npp);
    if (!window) return;
    BrowserTable::invoke(m_npp, window.get(), m_name + "_DoFSCommand",
                         {to_browser_text(command), to_browser_text(args)});
}

// The page answers in the same XML the movie's callbacks answer in; a call it cannot make answers
// nothing, which the movie reads as null.
std::string PluginInstance::session_external_call(const std::string& request) {
    if (!m_npp) return {};
    const std::optional<std::string> call = engine::external_call_script(request);
    if (!call) return {};
    BrowserObject window = BrowserTable::window_object(m_npp);
    if (!window) return {};
    const std::string script =
        "try { __flash__toXML(" + to_browser_text(*call) + ") ; } catch (e) { \"<undefined/>\"; }";
    // The page may destroy this instance from inside the call; whoever called in still holds it.
    const std::optional<std::string> answer = BrowserTable::evaluate(m_npp, window.get(), script);
    return answer ? from_browser_text(*answer) : std::string();
}

} // namespace mv::npapi
