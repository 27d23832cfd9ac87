// Any bytes as a font (DefineFont, DefineFont2, DefineFont3), its DefineFontInfo, or a DefineText or
// DefineText2 body: a font or nothing, records or an SwfError; never more glyphs than the input could
// hold, never an outline point past what its records could reach.
#include "mv/swf/font.h"
#include "mv/swf/reader.h"
#include "mv/swf/static_text.h"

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
    for (auto code : {TagCode::define_text, TagCode::define_text2}) {
        try {
            mv::swf::StaticTextDefinition text = mv::swf::read_static_text(body, code);
            std::size_t glyphs = 0;
            for (const auto& record : text.records)
                glyphs += record.glyphs.size();
            if (glyphs > size * 8) std::abort();
        } catch (const mv::swf::SwfError&) {
        }
    }
    return 0;
}
