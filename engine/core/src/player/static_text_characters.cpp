/*
 * Walks a clip's display list in depth order and turns the glyph indices of its static texts into
 * UTF-16 characters. The movie a text was placed from supplies both its definition and its fonts,
 * so glyphs are looked up in the right dictionary. The output is shared by all texts and only
 * grows, which keeps line_starts ascending.
 */
#include "player/static_text_characters.h"

#include "mv/engine/movie_clip.h"
#include "mv/swf/font.h"
#include "mv/swf/movie.h"
#include "mv/swf/reader.h"
#include "mv/swf/static_text.h"

#include <variant>

namespace mv::engine {
namespace {

// A snapshot holds at most this many characters; the texts after them are left out.
constexpr std::size_t max_characters = std::size_t{1} << 22;

const swf::OpaqueDefinition* definition_in(const swf::Movie& movie, swf::CharacterId id) {
    auto it = movie.dictionary.find(id);
    return it == movie.dictionary.end() ? nullptr : std::get_if<swf::OpaqueDefinition>(&it->second);
}

void append_text(const swf::Movie& movie, const swf::OpaqueDefinition& text, StaticTextCharacters& out) {
    swf::StaticTextDefinition definition;
    // Parsing comes before any write to `out`, so a text that fails to parse leaves no stray line
    // start.
    try {
        definition = swf::read_static_text(text.data, text.tag());
    } catch (const swf::SwfError&) {
        return;
    }
    // Records no start at position 0 and none twice. After "ab", a second text records 2; if its
    // first record also has new_line, the size is still 2 and nothing is added.
    auto start_line = [&] {
        if (!out.text.empty() && (out.line_starts.empty() || out.line_starts.back() != out.text.size()))
            out.line_starts.push_back(out.text.size());
    };
    start_line();
    for (const swf::TextRecord& record : definition.records) {
        if (record.new_line) start_line();
        const swf::OpaqueDefinition* font = definition_in(movie, record.font);
        if (!font || (font->tag() != swf::TagCode::define_font2 && font->tag() != swf::TagCode::define_font3))
            continue;
        std::optional<swf::Font> codes = swf::read_font(font->data, font->tag());
        if (!codes) continue;
        // A glyph the font gives no character for adds none.
        for (const swf::TextGlyph& glyph : record.glyphs)
            if (glyph.index < codes->glyphs.size() && codes->glyphs[glyph.index].code != 0)
                out.text.push_back(static_cast<char16_t>(codes->glyphs[glyph.index].code));
    }
}

} // namespace

StaticTextCharacters static_text_characters(const MovieClip& clip, const swf::Movie& movie) {
    StaticTextCharacters text;
    for (const auto& [depth, object] : clip.display_list().objects()) {
        // Tested between texts, so one that begins below the limit is added whole.
        if (text.text.size() >= max_characters) break;
        if (!object || object->kind() != DisplayKind::static_text) continue;
        const swf::Movie& source = object->source_movie ? *object->source_movie : movie;
        if (const swf::OpaqueDefinition* definition = definition_in(source, object->character))
            append_text(source, *definition, text);
    }
    return text;
}

} // namespace mv::engine
