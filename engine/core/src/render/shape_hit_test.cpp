#include "render/shape_hit_test.h"

#include "render/cairo_handles.h"
#include "render/shape_painter.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

namespace mv::engine::render {

namespace {

// A hairline is a pixel wide whatever the scale.
constexpr double hairline_twips = 20;

} // namespace

bool shape_contains(const swf::Shape& shape, swf::Point local) {
    // Cairo answers the geometric questions; nothing is ever drawn on this surface.
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    ContextPtr context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return false;
    cairo_set_fill_rule(cr, shape.fill_rule() == swf::FillRule::non_zero ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
    for (const swf::ShapeLayer& layer : shape.layers) {
        for (const swf::FillPath& fill : layer.fills) {
            cairo_new_path(cr);
            append_path(cr, fill.path);
            if (cairo_in_fill(cr, local.x, local.y)) return true;
        }
        for (const swf::StrokePath& stroke : layer.strokes) {
            if (stroke.style >= layer.styles.lines.size()) continue;
            const swf::LineStyle& line = layer.styles.lines[stroke.style];
            cairo_new_path(cr);
            append_path(cr, stroke.path, !line.no_close);
            cairo_set_line_width(cr, std::max<double>(line.width, hairline_twips));
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            if (cairo_in_stroke(cr, local.x, local.y)) return true;
        }
    }
    return false;
}

} // namespace mv::engine::render
