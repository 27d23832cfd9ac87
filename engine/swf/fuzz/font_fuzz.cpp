// Any bytes as a font (DefineFont, DefineFont2, DefineFont3), as its DefineFontInfo and as its
// DefineFontAlignZones: a font or nothing, never more glyphs or zone records than the input could
// hold.
#include "mv/swf/font.h"
#include "mv/swf/font_align_zones.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using mv::swf::TagCode;
    std::span<const std::uint8_t> body{data, size};
    for (auto code : {TagCode::define_font, TagCode::define_font2, TagCode::define_font3}) {
        std::optional<mv::swf::Font> font = mv::swf::read_font(body, code);
        if (!font) continue;
        if (font->glyphs.size() > size) std::abort();
        for (auto info : {TagCode::define_font_info, TagCode::define_font_info2})
            mv::swf::apply_font_info(*font, body, info);
        font->glyph_for(U'a');
        std::optional<mv::swf::FontAlignZones> zones =
            mv::swf::read_font_align_zones(body, font->glyphs.size());
        if (zones && zones->glyphs.size() != font->glyphs.size()) std::abort();
    }
    for (std::size_t glyphs : {std::size_t{0}, std::size_t{1}, size / 10, size})
        if (auto zones = mv::swf::read_font_align_zones(body, glyphs); zones && zones->glyphs.size() > size)
            std::abort();
    return 0;
}
