#include "shape_writer.h"

#include "mv/swf/tag_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mv::swf {

namespace {

struct StyleFormat {
    int shape_version;
    bool rgba() const { return shape_version >= 3; }
};

void write_color(BitWriter& out, Rgba c, StyleFormat format) {
    if (format.rgba())
        write_rgba(out, c);
    else
        write_rgb(out, c);
}

std::uint8_t gradient_header(const Gradient& g) {
    if (g.stops.size() > 15) throw std::invalid_argument("a gradient holds at most 15 stops");
    return static_cast<std::uint8_t>((static_cast<unsigned>(g.spread) << 6) |
                                     (static_cast<unsigned>(g.interpolation) << 4) | g.stops.size());
}

void write_fill_style(BitWriter& out, const FillStyle& fill, StyleFormat format) {
    out.u8(static_cast<std::uint8_t>(fill.kind));
    if (fill.kind == FillKind::solid) {
        write_color(out, fill.color, format);
    } else if (fill.is_gradient()) {
        write_matrix(out, fill.matrix);
        out.u8(gradient_header(fill.gradient));
        for (const GradientStop& stop : fill.gradient.stops) {
            out.u8(stop.ratio);
            write_color(out, stop.color, format);
        }
        if (fill.kind == FillKind::focal_gradient) out.fixed8(fill.gradient.focal_point);
    } else {
        out.u16(fill.bitmap_id);
        write_matrix(out, fill.matrix);
    }
}

void write_count(BitWriter& out, std::size_t count, bool extended) {
    if (count < 0xFF) {
        out.u8(static_cast<std::uint8_t>(count));
    } else if (extended && count <= 0xFFFF) {
        out.u8(0xFF);
        out.u16(static_cast<std::uint16_t>(count));
    } else {
        throw std::invalid_argument("too many styles for this shape version");
    }
}

void write_line_style2_flags(BitWriter& out, const LineStyle& line, bool has_fill) {
    out.ub(static_cast<unsigned>(line.start_cap), 2);
    out.ub(static_cast<unsigned>(line.join), 2);
    out.flag(has_fill);
    out.flag(line.no_hscale);
    out.flag(line.no_vscale);
    out.flag(line.pixel_hinting);
    out.ub(0, 5);
    out.flag(line.no_close);
    out.ub(static_cast<unsigned>(line.end_cap), 2);
    if (line.join == JoinStyle::miter)
        out.u16(static_cast<std::uint16_t>(std::lround(line.miter_limit * 256)));
}

void write_style_lists(BitWriter& out, const StyleLists& styles, StyleFormat format) {
    write_count(out, styles.fills.size(), format.shape_version >= 2);
    for (const FillStyle& fill : styles.fills)
        write_fill_style(out, fill, format);
    write_count(out, styles.lines.size(), true);
    for (const LineStyle& line : styles.lines) {
        out.u16(line.width);
        if (format.shape_version >= 4) {
            write_line_style2_flags(out, line, line.fill.has_value());
            if (line.fill)
                write_fill_style(out, *line.fill, format);
            else
                write_rgba(out, line.color);
        } else {
            write_color(out, line.color, format);
        }
    }
}

unsigned index_bits(std::size_t count) {
    unsigned bits = unsigned_bits(static_cast<std::uint32_t>(count));
    if (bits > 15) throw std::invalid_argument("too many styles");
    return bits;
}

Twips to_twips(double v) {
    return static_cast<Twips>(std::lround(v));
}

void write_edge_bits(BitWriter& out, unsigned bits) {
    bits = std::max(bits, 2u);
    if (bits > 17) throw std::invalid_argument("edge too long for one record");
    out.ub(bits - 2, 4);
}

// SHAPE records with their leading NumFillBits/NumLineBits; ends with the end record, then aligns.
void write_records(BitWriter& out, const StyleLists& styles, const std::vector<ShapeRecord>& records,
                   StyleFormat format) {
    unsigned fill_bits = index_bits(styles.fills.size());
    unsigned line_bits = index_bits(styles.lines.size());
    out.ub(fill_bits, 4);
    out.ub(line_bits, 4);
    for (const ShapeRecord& record : records) {
        if (auto* change = std::get_if<StyleChangeRecord>(&record)) {
            bool move = change->move_to.has_value();
            if (!move && !change->fill0 && !change->fill1 && !change->line && !change->new_styles) continue;
            if (change->new_styles && format.shape_version < 2)
                throw std::invalid_argument("DefineShape cannot bring new styles");
            out.ub(0, 1);
            out.flag(change->new_styles.has_value());
            out.flag(change->line.has_value());
            out.flag(change->fill1.has_value());
            out.flag(change->fill0.has_value());
            out.flag(move);
            if (move) {
                Twips x = to_twips(change->move_to->x), y = to_twips(change->move_to->y);
                unsigned bits = std::max(signed_bits(x), signed_bits(y));
                out.ub(bits, 5);
                out.sb(x, bits);
                out.sb(y, bits);
            }
            if (change->fill0) out.ub(*change->fill0, fill_bits);
            if (change->fill1) out.ub(*change->fill1, fill_bits);
            if (change->line) out.ub(*change->line, line_bits);
            if (change->new_styles) {
                write_style_lists(out, *change->new_styles, format);
                fill_bits = index_bits(change->new_styles->fills.size());
                line_bits = index_bits(change->new_styles->lines.size());
                out.ub(fill_bits, 4);
                out.ub(line_bits, 4);
            }
        } else if (auto* line = std::get_if<StraightEdgeRecord>(&record)) {
            out.ub(1, 1);
            out.ub(1, 1);
            unsigned bits = std::max(signed_bits(line->dx), signed_bits(line->dy));
            write_edge_bits(out, bits);
            bits = std::max(bits, 2u);
            if (line->dx != 0 && line->dy != 0) {
                out.ub(1, 1);
                out.sb(line->dx, bits);
                out.sb(line->dy, bits);
            } else {
                out.ub(0, 1);
                bool vertical = line->dx == 0;
                out.flag(vertical);
                out.sb(vertical ? line->dy : line->dx, bits);
            }
        } else {
            auto& curve = std::get<CurvedEdgeRecord>(record);
            out.ub(1, 1);
            out.ub(0, 1);
            unsigned bits = std::max({signed_bits(curve.control_dx), signed_bits(curve.control_dy),
                                      signed_bits(curve.anchor_dx), signed_bits(curve.anchor_dy), 2u});
            write_edge_bits(out, bits);
            out.sb(curve.control_dx, bits);
            out.sb(curve.control_dy, bits);
            out.sb(curve.anchor_dx, bits);
            out.sb(curve.anchor_dy, bits);
        }
    }
    out.ub(0, 6); // end record
    out.align();
}

void write_morph_fill_style(BitWriter& out, const FillStyle& start, const FillStyle& end) {
    if (start.kind != end.kind) throw std::invalid_argument("morph fill styles differ in kind");
    out.u8(static_cast<std::uint8_t>(start.kind));
    if (start.kind == FillKind::solid) {
        write_rgba(out, start.color);
        write_rgba(out, end.color);
    } else if (start.is_gradient()) {
        write_matrix(out, start.matrix);
        write_matrix(out, end.matrix);
        if (start.gradient.stops.size() != end.gradient.stops.size())
            throw std::invalid_argument("morph gradients differ in stops");
        out.u8(gradient_header(start.gradient));
        for (std::size_t i = 0; i < start.gradient.stops.size(); ++i) {
            out.u8(start.gradient.stops[i].ratio);
            write_rgba(out, start.gradient.stops[i].color);
            out.u8(end.gradient.stops[i].ratio);
            write_rgba(out, end.gradient.stops[i].color);
        }
        if (start.kind == FillKind::focal_gradient) {
            out.fixed8(start.gradient.focal_point);
            out.fixed8(end.gradient.focal_point);
        }
    } else {
        out.u16(start.bitmap_id);
        write_matrix(out, start.matrix);
        write_matrix(out, end.matrix);
    }
}

} // namespace

void write_define_shape_body(BitWriter& out, const Shape& shape) {
    if (shape.version < 1 || shape.version > 4) throw std::invalid_argument("shape version must be 1 to 4");
    out.u16(shape.id);
    write_rect(out, shape.bounds);
    if (shape.version >= 4) {
        write_rect(out, shape.edge_bounds);
        out.u8(static_cast<std::uint8_t>((shape.uses_fill_winding_rule ? 4 : 0) |
                                         (shape.uses_non_scaling_strokes ? 2 : 0) |
                                         (shape.uses_scaling_strokes ? 1 : 0)));
    }
    StyleFormat format{shape.version};
    write_style_lists(out, shape.styles, format);
    write_records(out, shape.styles, shape.records, format);
}

void write_glyph_records(BitWriter& out, const std::vector<ShapeRecord>& records) {
    StyleLists one_fill;
    one_fill.fills.emplace_back();
    write_records(out, one_fill, records, StyleFormat{1});
}

void write_define_morph_shape_body(BitWriter& out, const MorphShape& morph) {
    if (morph.version < 1 || morph.version > 2)
        throw std::invalid_argument("morph shape version must be 1 or 2");
    out.u16(morph.id);
    write_rect(out, morph.start_bounds);
    write_rect(out, morph.end_bounds);
    if (morph.version >= 2) {
        write_rect(out, morph.start_edge_bounds);
        write_rect(out, morph.end_edge_bounds);
        out.u8(static_cast<std::uint8_t>((morph.uses_non_scaling_strokes ? 2 : 0) |
                                         (morph.uses_scaling_strokes ? 1 : 0)));
    }
    // The offset to the end edges is known only after the styles and start edges are written.
    BitWriter rest;
    write_count(rest, morph.fills.size(), true);
    for (const MorphFillStyle& fill : morph.fills)
        write_morph_fill_style(rest, fill.start, fill.end);
    write_count(rest, morph.lines.size(), true);
    for (const MorphLineStyle& line : morph.lines) {
        rest.u16(line.start.width);
        rest.u16(line.end.width);
        if (morph.version >= 2) {
            bool has_fill = line.start.fill && line.end.fill;
            write_line_style2_flags(rest, line.start, has_fill);
            if (has_fill) {
                write_morph_fill_style(rest, *line.start.fill, *line.end.fill);
                continue;
            }
        }
        write_rgba(rest, line.start.color);
        write_rgba(rest, line.end.color);
    }
    StyleLists counts;
    counts.fills.resize(morph.fills.size());
    counts.lines.resize(morph.lines.size());
    write_records(rest, counts, morph.start_records, StyleFormat{3});
    std::uint32_t offset = static_cast<std::uint32_t>(rest.size());
    write_records(rest, {}, morph.end_records, StyleFormat{3});
    out.u32(offset);
    out.bytes(rest.data());
}

} // namespace mv::swf
