#include "mv/swf/static_text.h"

#include "bit_reader.h"
#include "records.h"

#include <string>

namespace mv::swf {
namespace {

// Glyphs of no bits cost a text nothing but their records' headers; more than this many glyphs in one
// text mean a damaged or hostile definition.
constexpr std::size_t max_glyphs = std::size_t{1} << 20;

} // namespace

std::optional<std::vector<StaticTextRun>> read_static_text(std::span<const std::uint8_t> body,
                                                           bool with_alpha) {
    try {
        BitReader in(body);
        in.skip(2); // id
        read_rect(in);
        read_matrix(in);
        unsigned glyph_bits = in.u8();
        unsigned advance_bits = in.u8();
        std::vector<StaticTextRun> runs;
        CharacterId font = 0;
        std::size_t glyphs = 0;
        // Each record: type and style flags, then what they announce, then the glyph entries.
        for (std::uint8_t flags = in.u8(); flags != 0; flags = in.u8()) {
            bool has_font = flags & 0x08, has_color = flags & 0x04;
            bool has_y = flags & 0x02, has_x = flags & 0x01;
            if (has_font) font = in.u16();
            if (has_color) with_alpha ? read_rgba(in) : read_rgb(in);
            if (has_x) in.s16();
            if (has_y) in.s16();
            if (has_font) in.u16(); // height
            StaticTextRun run{font, has_y && !runs.empty(), {}};
            std::uint8_t count = in.u8();
            glyphs += count;
            if (glyphs > max_glyphs)
                throw SwfError("a text of more than " + std::to_string(max_glyphs) + " glyphs");
            run.glyphs.reserve(count);
            for (std::uint8_t i = 0; i < count; ++i) {
                run.glyphs.push_back(in.ub(glyph_bits));
                in.sb(advance_bits);
            }
            runs.push_back(std::move(run));
        }
        return runs;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::uint16_t>> read_font_codes(std::span<const std::uint8_t> body) {
    try {
        BitReader in(body);
        in.skip(2); // id
        std::uint8_t flags = in.u8();
        bool wide_offsets = flags & 0x08, wide_codes = flags & 0x04;
        in.skip(1);       // language
        in.skip(in.u8()); // name
        std::uint16_t count = in.u16();
        std::vector<std::uint16_t> codes;
        if (count == 0) return codes;
        // The code table's offset counts from the start of the glyph offsets.
        std::size_t offsets = in.position();
        in.skip(std::size_t{count} * (wide_offsets ? 4 : 2));
        std::uint32_t code_table = wide_offsets ? in.u32() : in.u16();
        in.seek(offsets + code_table);
        codes.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i)
            codes.push_back(wide_codes ? in.u16() : in.u8());
        return codes;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

} // namespace mv::swf
