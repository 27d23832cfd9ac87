#include "filter_reader.h"

#include "mv/swf/tag_writer.h"

#include <stdexcept>

namespace mv::swf {

namespace {

void write_fixed16(BitWriter& out, double v) {
    out.u32(static_cast<std::uint32_t>(to_fixed16(v)));
}

void write_style_flags(BitWriter& out, const ShadowStyle& style, bool has_on_top) {
    out.flag(style.inner);
    out.flag(style.knockout);
    out.flag(style.composite_source);
    if (has_on_top) out.flag(style.on_top);
    out.ub(std::uint32_t(std::clamp(style.passes, 0, has_on_top ? 15 : 31)), has_on_top ? 4 : 5);
    out.align();
}

void write_shadow_style(BitWriter& out, const ShadowStyle& style, bool has_offset, bool has_on_top) {
    write_fixed16(out, style.blur_x);
    write_fixed16(out, style.blur_y);
    if (has_offset) {
        write_fixed16(out, style.angle);
        write_fixed16(out, style.distance);
    }
    out.fixed8(style.strength);
    write_style_flags(out, style, has_on_top);
}

void write_stops(BitWriter& out, const std::vector<GradientStop>& stops) {
    if (stops.size() > 255) throw std::invalid_argument("a gradient filter holds at most 255 colours");
    out.u8(std::uint8_t(stops.size()));
    for (const GradientStop& stop : stops)
        write_rgba(out, stop.color);
    for (const GradientStop& stop : stops)
        out.u8(stop.ratio);
}

struct FilterWriter {
    BitWriter& out;
    void operator()(const DropShadowFilter& f) const {
        out.u8(0);
        write_rgba(out, f.color);
        write_shadow_style(out, f.style, true, false);
    }
    void operator()(const BlurFilter& f) const {
        out.u8(1);
        write_fixed16(out, f.blur_x);
        write_fixed16(out, f.blur_y);
        out.ub(std::uint32_t(std::clamp(f.passes, 0, 31)), 5);
        out.ub(0, 3);
    }
    void operator()(const GlowFilter& f) const {
        out.u8(2);
        write_rgba(out, f.color);
        write_shadow_style(out, f.style, false, false);
    }
    void operator()(const BevelFilter& f) const {
        out.u8(3);
        write_rgba(out, f.highlight);
        write_rgba(out, f.shadow);
        write_shadow_style(out, f.style, true, true);
    }
    void operator()(const GradientGlowFilter& f) const {
        out.u8(4);
        write_stops(out, f.stops);
        write_shadow_style(out, f.style, true, true);
    }
    void operator()(const ConvolutionFilter& f) const {
        if (f.columns < 0 || f.columns > 255 || f.rows < 0 || f.rows > 255 ||
            f.matrix.size() != std::size_t(f.columns) * f.rows)
            throw std::invalid_argument("a convolution matrix must be columns x rows, each below 256");
        out.u8(5);
        out.u8(std::uint8_t(f.columns));
        out.u8(std::uint8_t(f.rows));
        out.f32(f.divisor);
        out.f32(f.bias);
        for (float v : f.matrix)
            out.f32(v);
        write_rgba(out, f.default_color);
        out.ub(0, 6);
        out.flag(f.clamp);
        out.flag(f.preserve_alpha);
    }
    void operator()(const ColorMatrixFilter& f) const {
        out.u8(6);
        for (float v : f.matrix)
            out.f32(v);
    }
    void operator()(const GradientBevelFilter& f) const {
        out.u8(7);
        write_stops(out, f.stops);
        write_shadow_style(out, f.style, true, true);
    }
};

} // namespace

void write_filter_list(BitWriter& out, const std::vector<Filter>& filters) {
    if (filters.size() > 255) throw std::invalid_argument("a filter list holds at most 255 filters");
    out.u8(std::uint8_t(filters.size()));
    for (const Filter& filter : filters)
        std::visit(FilterWriter{out}, filter);
}

} // namespace mv::swf
