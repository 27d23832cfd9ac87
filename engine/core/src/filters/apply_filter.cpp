/*
 * Works out how far filters can spread an image past its edges, and dispatches each filter to the
 * code that draws it. Both jobs visit the filter variant, so a new filter type needs a MarginOf
 * overload and an apply overload before this compiles. Margins are whole pixels per axis, and
 * lengths are multiplied by scale before rounding.
 */
#include "filters/box_blur.h"
#include "filters/filter.h"

#include <cmath>

namespace mv::engine::filters {

namespace {

// Each pass widens the result by the box radius again, so the reach is radius times passes; zero
// passes reach nowhere.
int blur_reach(double blur, int passes, double scale) {
    return box_radius(blur * scale) * std::clamp(passes, 0, 15);
}

// The cap comes before the cast because converting an out-of-range double to int is undefined. The
// sign is dropped: -2.5 gives 3.
int offset_reach(double offset) {
    return std::isfinite(offset) ? int(std::ceil(std::min(std::abs(offset), 4096.0))) : 0;
}

FilterMargin style_margin(const swf::ShadowStyle& style, double scale) {
    double distance = style.distance * scale;
    return {blur_reach(style.blur_x, style.passes, scale) + offset_reach(distance * std::cos(style.angle)),
            blur_reach(style.blur_y, style.passes, scale) + offset_reach(distance * std::sin(style.angle))};
}

struct MarginOf {
    double scale;
    FilterMargin operator()(const swf::BlurFilter& f) const {
        return {blur_reach(f.blur_x, f.passes, scale), blur_reach(f.blur_y, f.passes, scale)};
    }
    FilterMargin operator()(const swf::DropShadowFilter& f) const { return style_margin(f.style, scale); }
    FilterMargin operator()(const swf::GlowFilter& f) const { return style_margin(f.style, scale); }
    FilterMargin operator()(const swf::BevelFilter& f) const { return style_margin(f.style, scale); }
    FilterMargin operator()(const swf::GradientGlowFilter& f) const { return style_margin(f.style, scale); }
    FilterMargin operator()(const swf::GradientBevelFilter& f) const { return style_margin(f.style, scale); }
    FilterMargin operator()(const swf::ColorMatrixFilter&) const { return {}; }
    FilterMargin operator()(const swf::ConvolutionFilter& f) const {
        // A kernel reaches half its size from the centre, 5 columns giving 2, whatever the scale.
        return {std::clamp(f.columns, 0, 255) / 2, std::clamp(f.rows, 0, 255) / 2};
    }
};

} // namespace

FilterMargin filter_margin(const swf::Filter& filter, double scale) {
    return std::visit(MarginOf{scale}, filter);
}

FilterMargin filter_margin(std::span<const swf::Filter> filters, double scale) {
    FilterMargin total;
    for (const swf::Filter& filter : filters) {
        FilterMargin m = filter_margin(filter, scale);
        // Margins add up because each filter can spread what the one before it already spread.
        total.x = std::min(total.x + m.x, 8192);
        total.y = std::min(total.y + m.y, 8192);
    }
    return total;
}

void apply_filter(const swf::Filter& filter, pixman_image_t* image, double scale) {
    std::visit([&](const auto& f) { apply(f, image, scale); }, filter);
}

} // namespace mv::engine::filters
