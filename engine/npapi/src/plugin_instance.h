#pragma once
// One plug-in instance: a movie player drawn windowless into the device context the browser gives it.
// The browser drives it through the NPP entries (window, events, streams); the movie's changes go back
// as NPN_InvalidateRect, one call for each changed rectangle, once the engine call that made them has
// returned. Every movie arrives as a stream the instance asked for with NPN_GetURLNotify, and so does
// whatever the movie itself loads (a video, a movie for a clip, data). The movie's
// fscommands go to the page as NPN_Invoke of "<name>_DoFSCommand", its ExternalInterface calls as
// NPN_Evaluate of the call wrapped in __flash__toXML; both run while its script runs.
//
// Text to and from the browser is 8-bit in the system's code page, as the browser that loads this
// plug-in speaks it; the engine's text is UTF-8.
//
// Lifetime: the browser's reference (kept from NPP_New to NPP_Destroy) and every call into the instance
// hold it through shared pointers, so a browser that destroys the instance from inside an event the
// instance raised frees it only once that call has returned. From NPP_Destroy on it calls the browser no
// more.

#include "embed_parameters.h"
#include "mv/face/engine_session.h"
#include "mv/face/stream_buffer.h"
#include "mv/face/window_input.h"
#include "mv/sdk/npapi_funcs.h"
#include "win/gdi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace mv::npapi {

class PluginInstance final : public std::enable_shared_from_this<PluginInstance>, private face::SessionOwner {
    struct Private {};

  public:
    PluginInstance(Private, NPP npp, const EmbedParameters& parameters);
    ~PluginInstance() override;
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // A new instance for `npp`, kept by the browser's reference until close(); `npp` holds it as its
    // private data.
    static std::shared_ptr<PluginInstance> create(NPP npp, const EmbedParameters& parameters);
    // The instance whose private data `npp` holds, kept while the caller holds it; null for none.
    static std::shared_ptr<PluginInstance> of(NPP npp);
    // NPP_Destroy: forgets the browser and drops the browser's reference.
    void close();

    // NPP entries.
    NPError set_window(const NPWindow* window);
    // Nonzero when the event was handled.
    int16_t handle_event(const NPEvent& event);
    NPError new_stream(NPStream* stream);
    int32_t write(NPStream* stream, int32_t length, const void* buffer);
    NPError destroy_stream(NPStream* stream, NPReason reason);
    void url_notify(const char* url, NPReason reason, void* notify_data);
    // The scriptable object, retained for the caller; null when the browser cannot make one.
    NPObject* scriptable();

    // What the browser told the instance about itself and its page when it was created.
    const std::string& user_agent() const { return m_user_agent; }
    bool page_has_window() const { return m_page_has_window; }

    // What the scriptable object calls.
    face::EngineSession& session() { return m_session; }
    // Strings of the browser's, read in the system's code page, as UTF-8; and back.
    static std::string from_browser_text(std::string_view text);
    static std::string to_browser_text(std::string_view utf8);
    // Asks the browser for the movie at `url` (empty: unloads); only level 0 holds a movie.
    bool load_movie(int32_t layer, const std::string& url);

  private:
    // A stream the instance asked for, with the bytes that have arrived.
    struct Incoming {
        std::uintptr_t request = 0;
        face::StreamBuffer bytes;
        bool overflowed = false;
    };

    // face::SessionOwner
    void session_changed(const std::vector<engine::PixelRect>& rects) override;
    void session_load_requested(const std::string& url, const std::string& target) override;
    void session_fs_command(const std::string& command, const std::string& args) override;
    std::string session_external_call(const std::string& request) override;
    std::shared_ptr<void> session_keep_alive() override { return shared_from_this(); }
    void session_fetch(const engine::UrlRequest& request, std::shared_ptr<engine::LoadReply> reply) override;

    void request_movie(const std::string& url);
    void render(HDC dc, const RECT* area);

    NPP m_npp;                              // null once the browser destroyed the instance
    std::shared_ptr<PluginInstance> m_self; // the browser's reference
    std::string m_name;
    // The user agent is a copy, as the browser's text need not outlive the call; the window object
    // was given back at once, so the instance holds no browser object.
    std::string m_user_agent;
    bool m_page_has_window = false;
    face::EngineSession m_session{static_cast<face::SessionOwner&>(*this)};
    face::WindowInput m_input;
    HDC m_dc = nullptr;
    engine::PixelRect m_viewport{};
    NPObject* m_scriptable = nullptr;
    std::uintptr_t m_movie_request = 0; // the newest movie asked for; older streams are passed over
    std::uintptr_t m_ended_request = 0; // the newest request whose end was seen (and, if it failed, logged)
    std::map<const NPStream*, Incoming> m_streams;
    // The engine's own loads (a video, a movie for a clip, data) by request, until their stream ends.
    std::map<std::uintptr_t, std::shared_ptr<engine::LoadReply>> m_fetches;
    // Cleared when the instance goes: the browser may destroy it from inside a call it makes.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace mv::npapi
