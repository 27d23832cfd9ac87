#include "render/video_painter.h"

#include "render/paint.h"

#include <memory>
#include <vector>

namespace mv::engine::render {
namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct PatternFree {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

} // namespace

void paint_video(cairo_t* cr, const VideoFrame& picture, const swf::Rect& bounds,
                 const swf::Matrix& to_device, const swf::ColorTransform& cx, bool smoothing) {
    const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() != count || bounds.empty() ||
        !invertible(to_device))
        return;
    std::vector<std::uint32_t> transformed;
    const std::uint32_t* pixels = picture.pixels.data();
    // An opaque picture as it came is drawn as one without alpha, which pixman copies rather than blends.
    cairo_format_t format = picture.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    if (!cx.is_identity()) {
        transformed.resize(count);
        transform_pixels(pixels, transformed.data(), count, cx);
        pixels = transformed.data();
        format = CAIRO_FORMAT_ARGB32;
    }
    // cairo only reads the pixels while this call paints.
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), format, picture.width,
        picture.height, picture.width * 4));
    std::unique_ptr<cairo_pattern_t, PatternFree> pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_filter(pattern.get(), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);

    cairo_save(cr);
    const cairo_matrix_t device = to_cairo(to_device);
    cairo_transform(cr, &device);
    cairo_translate(cr, bounds.x_min, bounds.y_min);
    cairo_scale(cr, double(bounds.width()) / picture.width, double(bounds.height()) / picture.height);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace mv::engine::render
