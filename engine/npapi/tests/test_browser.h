// A small browser for the plug-in's tests: it loads the plug-in library as a browser does, hands it a
// browser table that writes down the calls it gets, and serves the URLs the plug-in asks for from
// movies the test names, in one block or in chunks.
#pragma once

#include "mv/sdk/npapi_funcs.h"
#include "support/moving_rect_movie.h"
#include "win/gdi.h"
#include "win/modules.h"
#include "win/user.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mv::npapi::test {

using mv::face::test::moving_rect_movie;

class TestBrowser {
  public:
    TestBrowser();  // loads the library, fills both tables and initialises the plug-in
    ~TestBrowser(); // destroys a live instance, shuts the plug-in down and frees the library

    // The instance, created with these parameters (the usual four of a windowless embedding).
    NPError create(int width, int height, bool transparent = true);
    NPError destroy();
    bool exists() const { return m_instance.pdata != nullptr; }
    NPP instance() { return &m_instance; }
    NPObject* scriptable() const { return m_scriptable; }
    NPError set_window(HDC dc, int width, int height);
    int16_t paint(HDC dc, const RECT* area = nullptr);

    // Calls a method of the scriptable object; the result is released afterwards.
    bool invoke(const char* method, std::vector<NPVariant> args = {}, NPVariant* result = nullptr);
    int32_t invoke_int(const char* method);
    bool load(const std::string& url);

    // What the browser serves: a URL's bytes, sent in chunks of `chunk` bytes (0: all at once); a URL
    // not listed gets nothing. `reason` ends the stream.
    struct Source {
        std::vector<uint8_t> bytes;
        size_t chunk = 0;
        NPReason reason = NPRES_DONE;
    };
    std::map<std::string, Source> sources;

    // NPN_GetURLNotify: a listed URL is delivered whole before the call returns.
    NPError serve_for_test(const char* url, const char* target, void* notify_data);

    // What the browser answers about itself and its page: NPN_GetValue with NPNVWindowNPObject hands
    // out the window object with one more reference (unless `offers_window` is false), NPN_UserAgent
    // the text of `user_agent`. The browser holds one reference of its own.
    NPObject window_object{};
    bool offers_window = true;
    std::string user_agent = "Mozilla/5.0 (test browser)";

    // Recorded browser calls.
    std::vector<std::string> requests; // url of each NPN_GetURLNotify
    std::vector<NPRect> invalidations; // each NPN_InvalidateRect
    int window_requests = 0;           // each NPN_GetValue with NPNVWindowNPObject
    int user_agent_requests = 0;       // each NPN_UserAgent
    NPPluginFuncs plugin{};
    HMODULE module = nullptr;

  private:
    NPNetscapeFuncs m_browser{};
    NPP_t m_instance{};
    NPObject* m_scriptable = nullptr;
    NPWindow m_window{};
};

} // namespace mv::npapi::test
