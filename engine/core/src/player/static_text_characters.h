#pragma once
// The characters the static texts placed in a clip show, from its lowest depth up: what a text
// snapshot of the clip holds. The glyphs are read through their fonts' code tables; a glyph its font
// has no code for is left out, and so is text whose definition cannot be read. Past four million
// characters the texts at higher depths are left out.

#include <cstddef>
#include <string>
#include <vector>

namespace mv::swf {
struct Movie;
}

namespace mv::engine {

class MovieClip;

struct StaticTextCharacters {
    std::u16string text;
    // Where lines after the first begin: each text after the first, and each record that moves to
    // another line, in ascending order.
    std::vector<std::size_t> line_starts;
};

// `movie`: the movie whose dictionary the clip's own characters come from.
StaticTextCharacters static_text_characters(const MovieClip& clip, const swf::Movie& movie);

} // namespace mv::engine
