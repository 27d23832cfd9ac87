#include "shape_reader.h"

#include "records.h"

namespace mv::swf {

namespace {

// Shape versions 1 and 2 store colours as RGB, 3 and later as RGBA; morph shapes always use RGBA.
struct StyleFormat {
    int shape_version;
    bool rgba() const { return shape_version >= 3; }
    bool extended_fill_count() const { return shape_version >= 2; }
    bool line_style2() const { return shape_version >= 4; }
};

Rgba read_color(BitReader& in, StyleFormat format) {
    return format.rgba() ? read_rgba(in) : read_rgb(in);
}

bool is_gradient(std::uint8_t kind) {
    return kind == 0x10 || kind == 0x12 || kind == 0x13;
}
bool is_bitmap(std::uint8_t kind) {
    return kind >= 0x40 && kind <= 0x43;
}

Gradient read_gradient(BitReader& in, StyleFormat format, bool focal) {
    Gradient g;
    g.spread = static_cast<SpreadMode>(std::min<std::uint32_t>(in.ub(2), 2)); // 3 is reserved
    g.interpolation = static_cast<InterpolationMode>(in.ub(2) & 1);
    unsigned count = in.ub(4);
    for (unsigned i = 0; i < count; ++i) {
        GradientStop stop;
        stop.ratio = in.u8();
        stop.color = read_color(in, format);
        g.stops.push_back(stop);
    }
    if (focal) g.focal_point = in.fixed8();
    return g;
}

FillStyle read_fill_style(BitReader& in, StyleFormat format) {
    FillStyle fill;
    std::uint8_t kind = in.u8();
    if (kind == 0x00) {
        fill.color = read_color(in, format);
    } else if (is_gradient(kind)) {
        fill.matrix = read_matrix(in);
        fill.gradient = read_gradient(in, format, kind == 0x13);
    } else if (is_bitmap(kind)) {
        fill.bitmap_id = in.u16();
        fill.matrix = read_matrix(in);
    } else {
        throw SwfError("unknown fill style type " + std::to_string(kind));
    }
    fill.kind = static_cast<FillKind>(kind);
    return fill;
}

std::size_t read_style_count(BitReader& in, bool extended) {
    std::size_t count = in.u8();
    if (count == 0xFF && extended) count = in.u16();
    return count;
}

// The LINESTYLE2 flags and miter limit, shared by shapes and morph shapes. Returns "has fill".
bool read_line_style2_flags(BitReader& in, LineStyle& line) {
    line.start_cap = static_cast<CapStyle>(std::min<std::uint32_t>(in.ub(2), 2));
    auto join = in.ub(2);
    line.join = static_cast<JoinStyle>(std::min<std::uint32_t>(join, 2));
    bool has_fill = in.flag();
    line.no_hscale = in.flag();
    line.no_vscale = in.flag();
    line.pixel_hinting = in.flag();
    in.ub(5);
    line.no_close = in.flag();
    line.end_cap = static_cast<CapStyle>(std::min<std::uint32_t>(in.ub(2), 2));
    if (join == 2) line.miter_limit = in.u16() / 256.0;
    return has_fill;
}

StyleLists read_style_lists(BitReader& in, StyleFormat format) {
    StyleLists styles;
    std::size_t fills = read_style_count(in, format.extended_fill_count());
    for (std::size_t i = 0; i < fills; ++i)
        styles.fills.push_back(read_fill_style(in, format));
    std::size_t lines = read_style_count(in, true);
    for (std::size_t i = 0; i < lines; ++i) {
        LineStyle line;
        line.width = in.u16();
        if (format.line_style2()) {
            if (read_line_style2_flags(in, line))
                line.fill = read_fill_style(in, format);
            else
                line.color = read_rgba(in);
        } else {
            line.color = read_color(in, format);
        }
        styles.lines.push_back(line);
    }
    return styles;
}

// SHAPE records up to and including the end record. Style bit widths change with new styles.
std::vector<ShapeRecord> read_shape_records(BitReader& in, StyleFormat format, bool allow_new_styles) {
    std::vector<ShapeRecord> records;
    unsigned fill_bits = in.ub(4);
    unsigned line_bits = in.ub(4);
    while (true) {
        if (in.flag()) { // edge
            bool straight = in.flag();
            unsigned bits = in.ub(4) + 2;
            if (straight) {
                StraightEdgeRecord edge;
                if (in.flag()) {
                    edge.dx = in.sb(bits);
                    edge.dy = in.sb(bits);
                } else if (in.flag()) {
                    edge.dy = in.sb(bits);
                } else {
                    edge.dx = in.sb(bits);
                }
                records.emplace_back(edge);
            } else {
                CurvedEdgeRecord edge;
                edge.control_dx = in.sb(bits);
                edge.control_dy = in.sb(bits);
                edge.anchor_dx = in.sb(bits);
                edge.anchor_dy = in.sb(bits);
                records.emplace_back(edge);
            }
            continue;
        }
        unsigned flags = in.ub(5);
        if (flags == 0) break; // end of shape
        bool new_styles = flags & 0x10;
        StyleChangeRecord change;
        if (flags & 0x01) {
            unsigned bits = in.ub(5);
            Twips x = in.sb(bits);
            Twips y = in.sb(bits);
            change.move_to = Point{static_cast<double>(x), static_cast<double>(y)};
        }
        if (flags & 0x02) change.fill0 = in.ub(fill_bits);
        if (flags & 0x04) change.fill1 = in.ub(fill_bits);
        if (flags & 0x08) change.line = in.ub(line_bits);
        if (new_styles && allow_new_styles) {
            change.new_styles = read_style_lists(in, format);
            fill_bits = in.ub(4);
            line_bits = in.ub(4);
        }
        records.emplace_back(std::move(change));
    }
    in.align();
    return records;
}

// --- morph styles: start and end values side by side ---

Gradient read_morph_gradient(BitReader& in, Gradient& end, bool focal) {
    Gradient start;
    start.spread = static_cast<SpreadMode>(std::min<std::uint32_t>(in.ub(2), 2));
    start.interpolation = static_cast<InterpolationMode>(in.ub(2) & 1);
    unsigned count = in.ub(4);
    end.spread = start.spread;
    end.interpolation = start.interpolation;
    for (unsigned i = 0; i < count; ++i) {
        GradientStop a, b;
        a.ratio = in.u8();
        a.color = read_rgba(in);
        b.ratio = in.u8();
        b.color = read_rgba(in);
        start.stops.push_back(a);
        end.stops.push_back(b);
    }
    if (focal) {
        start.focal_point = in.fixed8();
        end.focal_point = in.fixed8();
    }
    return start;
}

MorphFillStyle read_morph_fill_style(BitReader& in) {
    MorphFillStyle fill;
    std::uint8_t kind = in.u8();
    if (kind == 0x00) {
        fill.start.color = read_rgba(in);
        fill.end.color = read_rgba(in);
    } else if (is_gradient(kind)) {
        fill.start.matrix = read_matrix(in);
        fill.end.matrix = read_matrix(in);
        fill.start.gradient = read_morph_gradient(in, fill.end.gradient, kind == 0x13);
    } else if (is_bitmap(kind)) {
        fill.start.bitmap_id = fill.end.bitmap_id = in.u16();
        fill.start.matrix = read_matrix(in);
        fill.end.matrix = read_matrix(in);
    } else {
        throw SwfError("unknown morph fill style type " + std::to_string(kind));
    }
    fill.start.kind = fill.end.kind = static_cast<FillKind>(kind);
    return fill;
}

MorphLineStyle read_morph_line_style(BitReader& in, int version) {
    MorphLineStyle line;
    line.start.width = in.u16();
    line.end.width = in.u16();
    if (version >= 2) {
        bool has_fill = read_line_style2_flags(in, line.start);
        std::uint16_t start_width = line.start.width, end_width = line.end.width;
        line.end = line.start;
        line.end.width = end_width;
        line.start.width = start_width;
        if (has_fill) {
            MorphFillStyle fill = read_morph_fill_style(in);
            line.start.fill = fill.start;
            line.end.fill = fill.end;
            return line;
        }
    }
    line.start.color = read_rgba(in);
    line.end.color = read_rgba(in);
    return line;
}

} // namespace

std::vector<ShapeRecord> read_glyph_records(BitReader& in) {
    return read_shape_records(in, StyleFormat{1}, false);
}

Shape read_define_shape(BitReader& in, int version) {
    Shape shape;
    shape.version = version;
    shape.id = in.u16();
    shape.bounds = shape.edge_bounds = read_rect(in);
    if (version >= 4) {
        shape.edge_bounds = read_rect(in);
        std::uint8_t flags = in.u8();
        shape.uses_fill_winding_rule = flags & 0x04;
        shape.uses_non_scaling_strokes = flags & 0x02;
        shape.uses_scaling_strokes = flags & 0x01;
    }
    StyleFormat format{version};
    shape.styles = read_style_lists(in, format);
    shape.records = read_shape_records(in, format, version >= 2);
    shape.layers = resolve_shape_layers(shape.styles, shape.records);
    return shape;
}

MorphShape read_define_morph_shape(BitReader& in, int version) {
    MorphShape morph;
    morph.version = version;
    morph.id = in.u16();
    morph.start_bounds = morph.start_edge_bounds = read_rect(in);
    morph.end_bounds = morph.end_edge_bounds = read_rect(in);
    if (version >= 2) {
        morph.start_edge_bounds = read_rect(in);
        morph.end_edge_bounds = read_rect(in);
        std::uint8_t flags = in.u8();
        morph.uses_non_scaling_strokes = flags & 0x02;
        morph.uses_scaling_strokes = flags & 0x01;
    }
    std::uint32_t offset = in.u32();
    std::size_t end_edges_at = in.position() + offset;

    std::size_t fills = read_style_count(in, true);
    for (std::size_t i = 0; i < fills; ++i)
        morph.fills.push_back(read_morph_fill_style(in));
    std::size_t lines = read_style_count(in, true);
    for (std::size_t i = 0; i < lines; ++i)
        morph.lines.push_back(read_morph_line_style(in, version));

    StyleFormat format{3};
    morph.start_records = read_shape_records(in, format, false);
    // The offset is authoritative where it points inside the tag; some writers leave it zero.
    if (offset != 0 && end_edges_at <= in.position() + in.remaining()) in.seek(end_edges_at);
    morph.end_records = read_shape_records(in, format, false);
    return morph;
}

} // namespace mv::swf
