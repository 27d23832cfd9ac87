#pragma once
// A movie's ExternalInterface request ("<invoke name="f" ...><arguments>...</arguments></invoke>") as
// the script a browser page runs for it: the call `f("hi",5,true,null,[1,2],{"a":1})`, with every
// argument a script literal. Text is UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace mv::engine {

// The call expression; nothing when the request is malformed or its name is not a plain function path
// (names and dots only: "f", "page.player.f"), so a movie cannot make the page run code of its own.
std::optional<std::string> external_call_script(std::string_view request);

} // namespace mv::engine
