#include "filter_reader.h"

#include "records.h"

#include <string>

namespace mv::swf {

namespace {

enum FilterId : std::uint8_t {
    drop_shadow_id,
    blur_id,
    glow_id,
    bevel_id,
    gradient_glow_id,
    convolution_id,
    color_matrix_id,
    gradient_bevel_id
};

// The flag byte ending the shadow-like filters: inner, knockout, composite source, then either on-top and
// four bits of passes (bevels and gradient filters) or five bits of passes.
void read_style_flags(BitReader& in, ShadowStyle& style, bool has_on_top) {
    style.inner = in.flag();
    style.knockout = in.flag();
    style.composite_source = in.flag();
    if (has_on_top) style.on_top = in.flag();
    style.passes = int(in.ub(has_on_top ? 4 : 5));
    in.align();
}

void read_blur_size(BitReader& in, ShadowStyle& style) {
    style.blur_x = in.fixed16();
    style.blur_y = in.fixed16();
}

void read_offset(BitReader& in, ShadowStyle& style) {
    style.angle = in.fixed16();
    style.distance = in.fixed16();
}

std::vector<GradientStop> read_stops(BitReader& in) {
    std::vector<GradientStop> stops(in.u8());
    for (GradientStop& stop : stops)
        stop.color = read_rgba(in);
    for (GradientStop& stop : stops)
        stop.ratio = in.u8();
    return stops;
}

ShadowStyle read_gradient_style(BitReader& in) {
    ShadowStyle style;
    read_blur_size(in, style);
    read_offset(in, style);
    style.strength = in.fixed8();
    read_style_flags(in, style, true);
    return style;
}

Filter read_filter(BitReader& in) {
    std::uint8_t id = in.u8();
    switch (id) {
    case drop_shadow_id: {
        DropShadowFilter f;
        f.color = read_rgba(in);
        read_blur_size(in, f.style);
        read_offset(in, f.style);
        f.style.strength = in.fixed8();
        read_style_flags(in, f.style, false);
        return f;
    }
    case blur_id: {
        BlurFilter f;
        f.blur_x = in.fixed16();
        f.blur_y = in.fixed16();
        f.passes = int(in.ub(5));
        in.align();
        return f;
    }
    case glow_id: {
        GlowFilter f;
        f.color = read_rgba(in);
        read_blur_size(in, f.style);
        f.style.distance = 0;
        f.style.strength = in.fixed8();
        read_style_flags(in, f.style, false);
        return f;
    }
    case bevel_id: {
        BevelFilter f;
        // The highlight comes first, whatever the format's description says: the reference player reads
        // the colours in this order.
        f.highlight = read_rgba(in);
        f.shadow = read_rgba(in);
        read_blur_size(in, f.style);
        read_offset(in, f.style);
        f.style.strength = in.fixed8();
        read_style_flags(in, f.style, true);
        return f;
    }
    case gradient_glow_id:
    case gradient_bevel_id: {
        std::vector<GradientStop> stops = read_stops(in);
        ShadowStyle style = read_gradient_style(in);
        if (id == gradient_glow_id) return GradientGlowFilter{std::move(stops), style};
        return GradientBevelFilter{std::move(stops), style};
    }
    case convolution_id: {
        ConvolutionFilter f;
        f.columns = in.u8();
        f.rows = in.u8();
        f.divisor = in.f32();
        f.bias = in.f32();
        f.matrix.resize(std::size_t(f.columns) * f.rows);
        for (float& v : f.matrix)
            v = in.f32();
        f.default_color = read_rgba(in);
        in.ub(6);
        f.clamp = in.flag();
        f.preserve_alpha = in.flag();
        return f;
    }
    case color_matrix_id: {
        ColorMatrixFilter f;
        for (float& v : f.matrix)
            v = in.f32();
        return f;
    }
    default:
        throw SwfError("unknown filter type " + std::to_string(id));
    }
}

} // namespace

std::vector<Filter> read_filter_list(BitReader& in) {
    std::size_t count = in.u8();
    std::vector<Filter> filters;
    filters.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        filters.push_back(read_filter(in));
    return filters;
}

} // namespace mv::swf
