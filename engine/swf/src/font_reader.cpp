#include "mv/swf/font.h"

#include "bit_reader.h"
#include "shape_reader.h"

#include <algorithm>

namespace mv::swf {

namespace {

constexpr std::uint8_t has_layout = 0x80, wide_offsets = 0x08, wide_codes = 0x04, italic_flag = 0x02,
                       bold_flag = 0x01;

std::string font_name(std::span<const std::uint8_t> bytes) {
    std::string name(bytes.begin(), bytes.end());
    if (auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    return name;
}

// The glyph whose SHAPE lies in `shape`: its records and outline, or an empty glyph when damaged.
Glyph read_glyph(std::span<const std::uint8_t> shape) {
    Glyph glyph;
    try {
        BitReader in(shape);
        glyph.records = read_glyph_records(in);
    } catch (const SwfError&) {
        glyph.records.clear();
        return glyph;
    }
    StyleLists styles;
    styles.fills.emplace_back(); // glyphs select fill style 1, which the font does not store
    for (ShapeLayer& layer : resolve_shape_layers(styles, glyph.records))
        for (FillPath& fill : layer.fills)
            glyph.outline.insert(glyph.outline.end(), fill.path.begin(), fill.path.end());
    return glyph;
}

// Glyphs from an offset table starting at `table` in `body`, each shape running to the next offset
// (the last to `end`).
std::vector<Glyph> read_glyphs(std::span<const std::uint8_t> body, std::size_t table,
                               const std::vector<std::uint32_t>& offsets, std::size_t end) {
    std::vector<Glyph> glyphs;
    glyphs.reserve(offsets.size());
    end = std::min(end, body.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        std::size_t from = table + offsets[i];
        std::size_t to = i + 1 < offsets.size() ? table + offsets[i + 1] : end;
        to = std::min(to, end);
        glyphs.push_back(from < to ? read_glyph(body.subspan(from, to - from)) : Glyph{});
    }
    return glyphs;
}

Font read_define_font(std::span<const std::uint8_t> body) {
    BitReader in(body);
    Font font;
    font.id = in.u16();
    if (in.at_end()) return font; // a font of no glyphs
    std::uint16_t first = in.u16();
    std::size_t count = first / 2;
    std::vector<std::uint32_t> offsets{first};
    for (std::size_t i = 1; i < count; ++i)
        offsets.push_back(in.u16());
    font.glyphs = read_glyphs(body, 2, offsets, body.size());
    return font;
}

Font read_define_font2(std::span<const std::uint8_t> body, TagCode code) {
    BitReader in(body);
    Font font;
    font.id = in.u16();
    std::uint8_t flags = in.u8();
    in.skip(1); // language
    font.name = font_name(in.bytes(in.u8()));
    font.bold = flags & bold_flag;
    font.italic = flags & italic_flag;
    font.units_per_em = code == TagCode::define_font3 ? 20480 : 1024;
    std::uint16_t count = in.u16();
    std::size_t table = in.position();
    std::vector<std::uint32_t> offsets(count);
    for (std::uint32_t& offset : offsets)
        offset = (flags & wide_offsets) ? in.u32() : in.u16();
    if (count == 0) return font;
    std::uint32_t code_table = (flags & wide_offsets) ? in.u32() : in.u16();
    font.glyphs = read_glyphs(body, table, offsets, table + code_table);
    try {
        in.seek(table + code_table);
        for (Glyph& glyph : font.glyphs)
            glyph.code = (flags & wide_codes) ? in.u16() : in.u8();
        if (!(flags & has_layout)) return font;
        double ascent = in.u16(), descent = in.u16(), leading = in.s16();
        std::vector<double> advances(count);
        for (double& advance : advances)
            advance = in.s16();
        font.has_layout = true;
        font.ascent = ascent;
        font.descent = descent;
        font.leading = leading;
        for (std::size_t i = 0; i < advances.size(); ++i)
            font.glyphs[i].advance = advances[i];
    } catch (const SwfError&) {
        // The outlines stand without the codes or layout the tag could not finish.
    }
    return font;
}

} // namespace

const Glyph* Font::glyph_for(char32_t c) const {
    for (const Glyph& glyph : glyphs)
        if (glyph.code == c) return &glyph;
    return nullptr;
}

std::optional<Font> read_font(std::span<const std::uint8_t> body, TagCode code) {
    try {
        switch (code) {
        case TagCode::define_font:
            return read_define_font(body);
        case TagCode::define_font2:
        case TagCode::define_font3:
            return read_define_font2(body, code);
        default:
            return std::nullopt;
        }
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

std::optional<CharacterId> font_info_target(std::span<const std::uint8_t> body) {
    if (body.size() < 2) return std::nullopt;
    return CharacterId(body[0] | body[1] << 8);
}

void apply_font_info(Font& font, std::span<const std::uint8_t> body, TagCode code) {
    if (code != TagCode::define_font_info && code != TagCode::define_font_info2) return;
    try {
        BitReader in(body);
        in.skip(2); // id
        std::string name = font_name(in.bytes(in.u8()));
        std::uint8_t flags = in.u8();
        if (code == TagCode::define_font_info2) in.skip(1); // language
        bool wide = code == TagCode::define_font_info2 || (flags & 0x01);
        std::vector<char32_t> codes(font.glyphs.size());
        for (char32_t& c : codes)
            c = wide ? in.u16() : in.u8();
        font.name = std::move(name);
        font.italic = flags & 0x04;
        font.bold = flags & 0x02;
        for (std::size_t i = 0; i < codes.size(); ++i)
            font.glyphs[i].code = codes[i];
    } catch (const SwfError&) {
    }
}

} // namespace mv::swf
