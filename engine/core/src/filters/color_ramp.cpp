/*
 * Builds the tables that map a strength from 0 to 255 to a premultiplied colour. A solid ramp
 * varies only the alpha, while a gradient ramp goes through its sorted stops once, with an index
 * that only moves forward.
 */
#include "filters/color_ramp.h"

#include "filters/filter_image.h"

#include <algorithm>

namespace mv::engine::filters {

ColorRamp solid_ramp(swf::Rgba color) {
    ColorRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp[i] = premultiplied(color.r, color.g, color.b, color.a * i / 255.0);
    return ramp;
}

ColorRamp gradient_ramp(const std::vector<swf::GradientStop>& stops) {
    ColorRamp ramp{};
    if (stops.empty()) return ramp;
    std::vector<swf::GradientStop> sorted = stops;
    // A stable sort keeps stops of equal ratio in their given order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.ratio < b.ratio; });
    std::size_t next = 0;
    for (int i = 0; i < 256; ++i) {
        while (next < sorted.size() && sorted[next].ratio < i)
            ++next;
        const swf::GradientStop& after = sorted[std::min(next, sorted.size() - 1)];
        const swf::GradientStop& before = sorted[next == 0 ? 0 : next - 1];
        // Equal ratios include both ends, where before and after are the same stop, and would
        // divide by zero. Stops at 0 and 200 give t = 0.25 at entry 50.
        double t =
            after.ratio == before.ratio ? 1.0 : double(i - before.ratio) / (after.ratio - before.ratio);
        t = std::clamp(t, 0.0, 1.0);
        auto mix = [t](std::uint8_t a, std::uint8_t b) { return a + (b - a) * t; };
        ramp[i] = premultiplied(mix(before.color.r, after.color.r), mix(before.color.g, after.color.g),
                                mix(before.color.b, after.color.b), mix(before.color.a, after.color.a));
    }
    return ramp;
}

} // namespace mv::engine::filters
