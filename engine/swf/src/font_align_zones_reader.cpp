#include "mv/swf/font_align_zones.h"

#include "bit_reader.h"

#include <cmath>

namespace mv::swf {

namespace {

// An IEEE half-precision value: sign, 5 exponent bits (bias 15), 10 fraction bits.
double half_float(std::uint16_t bits) {
    int exponent = (bits >> 10) & 0x1f;
    int fraction = bits & 0x3ff;
    double value;
    if (exponent == 0)
        value = std::ldexp(fraction, -24);
    else if (exponent == 31)
        value = fraction ? NAN : INFINITY;
    else
        value = std::ldexp(fraction + 1024, exponent - 25);
    return (bits & 0x8000) ? -value : value;
}

AlignZone read_zone(BitReader& in) {
    AlignZone zone;
    zone.coordinate = half_float(in.u16());
    zone.range = half_float(in.u16());
    if (!std::isfinite(zone.coordinate) || !std::isfinite(zone.range)) zone = {};
    return zone;
}

} // namespace

std::optional<FontAlignZones> read_font_align_zones(std::span<const std::uint8_t> body,
                                                    std::size_t glyph_count) {
    constexpr std::size_t record_size = 10; // count, two zones of two halves, mask
    try {
        BitReader in(body);
        FontAlignZones zones;
        zones.font_id = in.u16();
        zones.csm_table_hint = static_cast<std::uint8_t>(in.u8() >> 6);
        if (glyph_count > (body.size() - 3) / record_size) return std::nullopt;
        zones.glyphs.reserve(glyph_count);
        for (std::size_t i = 0; i < glyph_count; ++i) {
            if (in.u8() != 2) return std::nullopt;
            GlyphAlignZones glyph;
            glyph.x = read_zone(in);
            glyph.y = read_zone(in);
            std::uint8_t mask = in.u8();
            glyph.align_y = mask & 0x02;
            glyph.align_x = mask & 0x01;
            zones.glyphs.push_back(glyph);
        }
        return zones;
    } catch (const SwfError&) {
        return std::nullopt;
    }
}

std::optional<CharacterId> font_align_zones_target(std::span<const std::uint8_t> body) {
    if (body.size() < 2) return std::nullopt;
    return static_cast<CharacterId>(body[0] | body[1] << 8);
}

} // namespace mv::swf
