/*
 * Renders a picture into an ARGB32 image, runs filters over those same pixels in place, and blends
 * the result onto another cairo context. Coordinates stay in the device pixels of that target
 * throughout, since the image carries a device offset equal to minus its area's corner. The
 * constructor settles whether the layer is usable, and the later steps do nothing when it is not.
 * Drawing comes first, then filtering, then compositing. Most blend modes map to a cairo operator;
 * the rest are built from masks or from direct pixel arithmetic.
 */
#include "render/layer.h"

#include "filters/filter.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::render {

namespace {

// Layers beyond this many pixels (a 2896 x 2896 square) are not drawn: filtering one takes several
// buffers of its size.
constexpr std::int64_t max_layer_pixels = std::int64_t(1) << 23;

// The cairo operator of a mode that cairo composites itself, if it has one.
bool cairo_operator_of(swf::BlendMode mode, cairo_operator_t& op) {
    // When this returns false, `op` is left untouched and composite() tries its own branches for
    // the mode.
    switch (mode) {
    case swf::BlendMode::normal:
    case swf::BlendMode::layer:
        op = CAIRO_OPERATOR_OVER;
        return true;
    case swf::BlendMode::multiply:
        op = CAIRO_OPERATOR_MULTIPLY;
        return true;
    case swf::BlendMode::screen:
        op = CAIRO_OPERATOR_SCREEN;
        return true;
    case swf::BlendMode::lighten:
        op = CAIRO_OPERATOR_LIGHTEN;
        return true;
    case swf::BlendMode::darken:
        op = CAIRO_OPERATOR_DARKEN;
        return true;
    case swf::BlendMode::difference:
        op = CAIRO_OPERATOR_DIFFERENCE;
        return true;
    case swf::BlendMode::add:
        op = CAIRO_OPERATOR_ADD;
        return true;
    case swf::BlendMode::overlay:
        op = CAIRO_OPERATOR_OVERLAY;
        return true;
    case swf::BlendMode::hardlight:
        op = CAIRO_OPERATOR_HARD_LIGHT;
        return true;
    default:
        return false;
    }
}

} // namespace

swf::Matrix placed_for_filters(swf::Matrix to_device) {
    // Floor, not truncation, keeps negative positions in their own pixel: 10.2 and 10.9 both give
    // 10.5, and -0.3 gives -0.5.
    if (std::isfinite(to_device.tx)) to_device.tx = std::floor(to_device.tx) + 0.5;
    if (std::isfinite(to_device.ty)) to_device.ty = std::floor(to_device.ty) + 0.5;
    return to_device;
}

Layer::Layer(const PixelRect& area) : m_area(area) {
    // Each early return leaves m_cr null, which is what valid() tests.
    if (area.empty() || area.area() > max_layer_pixels) return;
    m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width(), area.height()));
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS) return;
    // With area.left at 100, drawing at device x 100 lands in column 0 of the image.
    cairo_surface_set_device_offset(m_surface.get(), -area.left, -area.top);
    ContextPtr cr(cairo_create(m_surface.get()));
    // The reference player draws these offscreen pictures without anti-aliasing.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    if (cairo_status(cr.get()) == CAIRO_STATUS_SUCCESS) m_cr = std::move(cr);
}

void Layer::apply_filters(std::span<const swf::Filter> filters, double scale) {
    if (!valid() || filters.empty()) return;
    // Pixman works directly on cairo's memory, so pending drawing must reach it first, and cairo
    // must be told of the change afterwards.
    cairo_surface_flush(m_surface.get());
    filters::ImagePtr image(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, m_area.width(), m_area.height(),
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_surface.get())),
        cairo_image_surface_get_stride(m_surface.get())));
    if (!image) return;
    for (const swf::Filter& filter : filters)
        filters::apply_filter(filter, image.get(), scale);
    cairo_surface_mark_dirty(m_surface.get());
}

void Layer::composite(cairo_t* cr, swf::BlendMode mode, double alpha, bool in_layer) const {
    if (!valid()) return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    cairo_save(cr);
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    if (cairo_operator_of(mode, op)) {
        // The layer's device offset puts it back at m_area, provided the matrix of `cr` is the
        // identity.
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_set_operator(cr, op);
        cairo_paint_with_alpha(cr, alpha);
    } else if (mode == swf::BlendMode::alpha || mode == swf::BlendMode::erase) {
        // The layer's alpha keeps (alpha) or takes away (erase) what the enclosing layer holds.
        // Past the layer's own area the enclosing layer stays as it is.
        if (in_layer) {
            // DEST_IN also acts where the source is transparent, so without this clip it would
            // wipe everything outside m_area.
            cairo_rectangle(cr, m_area.left, m_area.top, m_area.width(), m_area.height());
            cairo_clip(cr);
            cairo_set_source_surface(cr, m_surface.get(), 0, 0);
            cairo_set_operator(cr, mode == swf::BlendMode::alpha ? CAIRO_OPERATOR_DEST_IN
                                                                 : CAIRO_OPERATOR_DEST_OUT);
            cairo_paint_with_alpha(cr, alpha);
        }
    } else if (mode == swf::BlendMode::invert) {
        // White through the layer's coverage: the difference with white is the inverse of what lies below.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_push_group(cr);
        cairo_set_source_surface(cr, m_surface.get(), 0, 0);
        cairo_paint_with_alpha(cr, alpha);
        PatternPtr coverage(cairo_pop_group(cr));
        // Popping the group restored the earlier state, so source and operator are set here. Over
        // an opaque 51, full coverage gives 204 and half coverage about 128.
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_mask(cr, coverage.get());
    } else if (mode == swf::BlendMode::subtract) {
        subtract_from(cr, alpha);
    }
    cairo_restore(cr);
}

// Pixman and cairo have no subtracting operator: each colour channel below loses the layer's, down to
// nothing; alpha stays.
void Layer::subtract_from(cairo_t* cr, double alpha) const {
    cairo_surface_t* target = cairo_get_group_target(cr);
    // The arithmetic needs direct access to pixels, read as 32 bits each; other kinds of target
    // are left unchanged.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(target);
    cairo_surface_flush(m_surface.get());
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    // The clip of `cr`, in device pixels, limits what changes.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // A matrix that mirrors an axis swaps the corners, so they are put back in order.
    PixelRect limit =
        pixel_rect_covering(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    // The offset is minus the surface's corner: an `ox` of -100 means column 0 is device x 100.
    PixelRect surface{int32_t(-ox), int32_t(-oy), int32_t(-ox) + cairo_image_surface_get_width(target),
                      int32_t(-oy) + cairo_image_surface_get_height(target)};
    // The loops check no bounds; this intersection keeps x and y inside both images.
    PixelRect area = m_area.intersected(surface).intersected(limit);
    if (area.empty()) return;
    unsigned char* dest = cairo_image_surface_get_data(target);
    int dest_stride = cairo_image_surface_get_stride(target);
    const unsigned char* src = cairo_image_surface_get_data(m_surface.get());
    int src_stride = cairo_image_surface_get_stride(m_surface.get());
    // Scaling to 256 rather than 255 makes full opacity exact after the shift: 200 * 256 >> 8 is
    // 200.
    auto factor = std::uint32_t(std::lround(alpha * 256));
    for (int y = area.top; y < area.bottom; ++y) {
        // Both row pointers are shifted so that the same device x indexes either image.
        auto* d =
            reinterpret_cast<std::uint32_t*>(dest + std::ptrdiff_t(y + int(oy)) * dest_stride) + int(ox);
        auto* s = reinterpret_cast<const std::uint32_t*>(src + std::ptrdiff_t(y - m_area.top) * src_stride) -
                  m_area.left;
        for (int x = area.left; x < area.right; ++x) {
            std::uint32_t out = d[x] & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // Signed values let the difference go below zero before it is clamped: 180 less
                // 200 gives 0.
                int below = int((d[x] >> shift) & 0xFF);
                int taken = int((((s[x] >> shift) & 0xFF) * factor) >> 8);
                out |= std::uint32_t(std::max(0, below - taken)) << shift;
            }
            d[x] = out;
        }
    }
    cairo_surface_mark_dirty(target);
}

} // namespace mv::engine::render
