#pragma once
// The browser's function table as NP_Initialize handed it over, and the calls the plug-in makes through
// it. An entry the browser's table does not reach (its size stops short) or leaves empty is a call
// that does nothing and answers as failed.

#include "mv/sdk/npapi_funcs.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::npapi {

// A reference to a browser object, given back through NPN_ReleaseObject when it goes.
struct BrowserObjectRelease {
    void operator()(NPObject* object) const;
};
using BrowserObject = std::unique_ptr<NPObject, BrowserObjectRelease>;

class BrowserTable {
  public:
    // Takes the table; false (and no table kept) for a missing table or one of a newer major version.
    static bool attach(const NPNetscapeFuncs* funcs);
    static void detach();

    static NPError get_url_notify(NPP instance, const std::string& url, const char* target,
                                  void* notify_data);
    static void invalidate_rect(NPP instance, NPRect rect);
    static NPError set_value(NPP instance, NPPVariable variable, void* value);
    // The page's window object (NPN_GetValue with NPNVWindowNPObject); null when the browser has none.
    static BrowserObject window_object(NPP instance);
    // A copy of the browser's user agent text (NPN_UserAgent); empty when the browser gives none.
    static std::string user_agent(NPP instance);
    static NPObject* create_object(NPP instance, NPClass* object_class);
    static NPObject* retain_object(NPObject* object);
    static void release_object(NPObject* object);
    // The text of a string identifier; nothing for an integer identifier or when the browser cannot say.
    static std::optional<std::string> identifier_text(NPIdentifier identifier);
    // A copy of `text` in a block of the browser's heap, for a string result the browser frees.
    static bool set_string_result(const std::string& text, NPVariant* result);
    // Calls `method` of a browser object (NPN_Invoke); the string arguments are the caller's. The text of
    // a string result, nothing for a failed call or another result.
    static std::optional<std::string> invoke(NPP instance, NPObject* object, const std::string& method,
                                             const std::vector<std::string>& arguments);
    // Runs `script` in the page (NPN_Evaluate): the text of a string result, nothing for a failed call or
    // another result.
    static std::optional<std::string> evaluate(NPP instance, NPObject* object, const std::string& script);

  private:
    static std::optional<std::string> take_string_result(NPVariant& result);

    static NPNetscapeFuncs s_funcs;
};

} // namespace mv::npapi
