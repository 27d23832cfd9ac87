// Any bytes as a font (DefineFont, DefineFont2, DefineFont3) and as its DefineFontInfo: a font or
// nothing, never more glyphs than the input could hold.
#include "mv/swf/font.h"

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
    }
    return 0;
}
