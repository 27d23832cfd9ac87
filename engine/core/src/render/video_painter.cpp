/*
 * Paints one video picture into a cairo context, stretched over the object's bounds. paint_video
 * builds a picture-pixel to device matrix and first offers the work to convert_in_place, which
 * writes straight into the target surface when position, clip and format allow it. Otherwise it
 * takes the converted pixels, applies the colour transform if there is one and fills a rectangle
 * with them through a cairo pattern. opaque_video_area makes a separate geometric test, so the
 * painting must keep covering the area it reports, even when no pixels can be had.
 */
#include "render/video_painter.h"

#include "render/cairo_handles.h"
#include "render/paint.h"

#include <cmath>
#include <memory>
#include <vector>

namespace mv::engine::render {
namespace {

// The tolerance absorbs rounding left by twip arithmetic: 2.9999999 counts as whole, 2.999 does
// not. NaN fails the comparison and so is not whole.
bool whole(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
}

// An opaque picture shown at its own size on whole pixels, plainly, where nothing clips it: converted
// straight into the surface `cr` draws on, which is what painting it would come to. False when that
// does not apply; then nothing was drawn.
bool convert_in_place(cairo_t* cr, const VideoFrame& picture, const cairo_matrix_t& to_surface,
                      const swf::ColorTransform& cx) {
    if (!picture.planes || !picture.opaque || !cx.is_identity()) return false;
    if (to_surface.xy != 0 || to_surface.yx != 0 || std::abs(to_surface.xx - 1) > 1e-6 ||
        std::abs(to_surface.yy - 1) > 1e-6 || !whole(to_surface.x0) || !whole(to_surface.y0))
        return false;
    // Over an opaque picture the operator is the same as a copy.
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    // Inside a pushed group this is the group's surface, whose device offset shifts coordinates:
    // x0 = 10 with an offset of -4 lands in column 6.
    cairo_surface_t* surface = cairo_get_group_target(cr);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
    double offset_x, offset_y;
    cairo_surface_get_device_offset(surface, &offset_x, &offset_y);
    const double x = to_surface.x0 + offset_x, y = to_surface.y0 + offset_y;
    if (!whole(x) || !whole(y)) return false;
    const long left = std::lround(x), top = std::lround(y);
    // Right and bottom are exclusive: a picture 320 wide at left 10 ends at 330 and still fits a
    // surface 330 wide.
    const long right = left + picture.width, bottom = top + picture.height;
    if (left < 0 || top < 0 || right > cairo_image_surface_get_width(surface) ||
        bottom > cairo_image_surface_get_height(surface))
        return false;
    // The clip, in user space (the identity here), must hold the whole picture in one rectangle.
    RectangleListPtr clip(cairo_copy_clip_rectangle_list(cr));
    // cairo reports an error status here when the clip is not made of rectangles, and the ordinary
    // painting then handles it.
    if (!clip || clip->status != CAIRO_STATUS_SUCCESS) return false;
    const double user_left = to_surface.x0, user_top = to_surface.y0;
    bool inside = false;
    for (int i = 0; i < clip->num_rectangles && !inside; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        inside = r.x <= user_left && r.y <= user_top && r.x + r.width >= user_left + picture.width &&
                 r.y + r.height >= user_top + picture.height;
    }
    if (!inside) return false;
    // cairo requires a flush before its pixels are touched directly, and the changed area marked
    // dirty afterwards.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* first = cairo_image_surface_get_data(surface) + top * stride + left * 4;
    if (!picture.planes->convert(reinterpret_cast<std::uint32_t*>(first), stride)) return false;
    cairo_surface_mark_dirty_rectangle(surface, int(left), int(top), picture.width, picture.height);
    return true;
}

} // namespace

std::optional<PixelRect> opaque_video_area(const VideoFrame& picture, const swf::Rect& bounds,
                                           const swf::Matrix& to_device, const swf::ColorTransform& cx) {
    // Positive a and d rule out mirroring, so the transformed minimum corner really is the top
    // left one.
    if (!picture.opaque || !cx.is_identity() || picture.width <= 0 || picture.height <= 0 || bounds.empty() ||
        to_device.b != 0 || to_device.c != 0 || !(to_device.a > 0) || !(to_device.d > 0))
        return std::nullopt;
    const swf::Point top_left = to_device.apply({double(bounds.x_min), double(bounds.y_min)});
    const swf::Point bottom_right = to_device.apply({double(bounds.x_max), double(bounds.y_max)});
    // The magnitude limit keeps the rounded values well within int32_t.
    for (double v : {top_left.x, top_left.y, bottom_right.x, bottom_right.y})
        if (!whole(v) || std::abs(v) > 1 << 28) return std::nullopt;
    PixelRect area{int32_t(std::lround(top_left.x)), int32_t(std::lround(top_left.y)),
                   int32_t(std::lround(bottom_right.x)), int32_t(std::lround(bottom_right.y))};
    if (area.empty()) return std::nullopt;
    return area;
}

void paint_video(cairo_t* cr, const VideoFrame& picture, const swf::Rect& bounds,
                 const swf::Matrix& to_device, const swf::ColorTransform& cx, bool smoothing) {
    if (picture.width <= 0 || picture.height <= 0 || bounds.empty() || !invertible(to_device)) return;
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_matrix_t device = to_cairo(to_device);
    // The scale added last acts first: picture pixels become twips, move to the bounds' corner,
    // then go to device. A 320 pixel picture in bounds 6400 twips wide scales by 20, and a
    // to_device scale of 0.05 brings that back to 1, which convert_in_place accepts.
    cairo_matrix_translate(&device, bounds.x_min, bounds.y_min);
    cairo_matrix_scale(&device, double(bounds.width()) / picture.width,
                       double(bounds.height()) / picture.height);
    const bool user_is_identity =
        user.xx == 1 && user.yy == 1 && user.xy == 0 && user.yx == 0 && user.x0 == 0 && user.y0 == 0;
    if (user_is_identity && convert_in_place(cr, picture, device, cx)) return;

    const std::vector<std::uint32_t>* source = picture.converted_pixels();
    const std::size_t count = std::size_t(picture.width) * std::size_t(picture.height);
    // cairo will read width times height pixels from this buffer, so any other size is refused.
    if (!source || source->size() != count) {
        // What opaque_video_area promised is covered all the same, with black.
        if (picture.opaque) {
            cairo_save(cr);
            cairo_transform(cr, &device);
            cairo_rectangle(cr, 0, 0, picture.width, picture.height);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        return;
    }
    // Declared before the surface so that it is destroyed after it.
    std::vector<std::uint32_t> transformed;
    const std::uint32_t* pixels = source->data();
    // An opaque picture as it came is drawn as one without alpha, which pixman copies rather than blends.
    cairo_format_t format = picture.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    if (!cx.is_identity()) {
        transformed.resize(count);
        transform_pixels(pixels, transformed.data(), count, cx);
        pixels = transformed.data();
        // The transform can change alpha, so even an opaque picture needs blending now.
        format = CAIRO_FORMAT_ARGB32;
    }
    // cairo only reads the pixels while this call paints.
    SurfacePtr surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), format, picture.width,
        picture.height, picture.width * 4));
    PatternPtr pattern(cairo_pattern_create_for_surface(surface.get()));
    cairo_pattern_set_filter(pattern.get(), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    // Filtering at the border repeats the edge pixels instead of mixing in transparency, which
    // keeps an opaque picture's edges opaque.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);

    cairo_save(cr);
    // Must precede cairo_set_source, which fixes the pattern to the matrix in force at that
    // moment.
    cairo_transform(cr, &device);
    cairo_rectangle(cr, 0, 0, picture.width, picture.height);
    cairo_set_source(cr, pattern.get());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace mv::engine::render
