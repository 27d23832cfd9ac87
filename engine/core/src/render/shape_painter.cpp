#include "render/shape_painter.h"
#include "render/stroke_caps.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mv::engine::render {

namespace {

cairo_line_cap_t cairo_cap(swf::CapStyle cap) {
    switch (cap) {
    case swf::CapStyle::none:
        return CAIRO_LINE_CAP_BUTT;
    case swf::CapStyle::square:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_ROUND;
    }
}

cairo_line_join_t cairo_join(swf::JoinStyle join) {
    switch (join) {
    case swf::JoinStyle::bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case swf::JoinStyle::miter:
        return CAIRO_LINE_JOIN_MITER;
    default:
        return CAIRO_LINE_JOIN_ROUND;
    }
}

// Stroke width in device pixels. Widths scale with the object's matrix unless the style says otherwise;
// a line never gets thinner than one pixel (width 0 is the hairline).
double stroke_width_pixels(const ShapePaint& paint, const swf::LineStyle& line) {
    const swf::Matrix& m = paint.to_device;
    double scale;
    if (line.no_hscale && line.no_vscale)
        scale = paint.stage_pixels_per_twip;
    else if (line.no_hscale)
        scale = std::hypot(m.c, m.d);
    else if (line.no_vscale)
        scale = std::hypot(m.a, m.b);
    else
        scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    double width = line.width * scale;
    if (!std::isfinite(width)) width = 1.0;
    return std::max(width, 1.0);
}

// A hinted line's width: whole pixels, never less than one.
double hinted_width(double width) {
    return std::max(1.0, std::round(width));
}

// Where a hinted line's point goes in device pixels: a line of odd width runs through pixel centres,
// one of even width along pixel edges, so both its sides lie on pixel edges.
double hinted_coordinate(double v, double width) {
    bool odd = std::fmod(width, 2.0) == 1.0;
    return odd ? std::floor(v) + 0.5 : std::round(v);
}

swf::Point hinted_point(swf::Point p, double width) {
    return {hinted_coordinate(p.x, width), hinted_coordinate(p.y, width)};
}

// Moves every point of cairo's current path (in device pixels) to where a hinted line of `width`
// puts it.
void hint_current_path(cairo_t* cr, double width) {
    std::unique_ptr<cairo_path_t, decltype(&cairo_path_destroy)> path(cairo_copy_path(cr),
                                                                      cairo_path_destroy);
    if (path->status != CAIRO_STATUS_SUCCESS) return;
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        cairo_path_data_t* entry = &path->data[i];
        for (int k = 1; k < entry->header.length; ++k) {
            entry[k].point.x = hinted_coordinate(entry[k].point.x, width);
            entry[k].point.y = hinted_coordinate(entry[k].point.y, width);
        }
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path.get());
}

void set_transform(cairo_t* cr, const swf::Matrix& m) {
    cairo_matrix_t cm = to_cairo(m);
    cairo_set_matrix(cr, &cm);
}

// The device pixels the current path covers when filled (or, with the pen as set, stroked), within
// the clip.
PixelRect device_box(cairo_t* cr, bool stroke) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1, cx0, cy0, cx1, cy1;
    if (stroke)
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    else
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_set_matrix(cr, &saved);
    auto whole = [](double v) { return std::int32_t(std::clamp(v, -1e9, 1e9)); };
    return {whole(std::floor(std::max(x0, cx0))), whole(std::floor(std::max(y0, cy0))),
            whole(std::ceil(std::min(x1, cx1))), whole(std::ceil(std::min(y1, cy1)))};
}

// Sets the source, in shape space, for a fill style over `box` of the device; false when the style
// paints nothing.
bool set_fill_source(const ShapePaint& paint, const swf::FillStyle& style, const PixelRect& box) {
    if (paint.coverage_only) {
        cairo_set_source_rgba(paint.cr, 0, 0, 0, 1);
        return true;
    }
    cairo_pattern_t* p = create_fill_pattern(style, paint.cx, paint.bitmaps ? *paint.bitmaps : BitmapLookup{},
                                             paint.to_device, box);
    if (!p) return false;
    cairo_set_source(paint.cr, p);
    cairo_pattern_destroy(p);
    return true;
}

void paint_fills(const ShapePaint& paint, const swf::ShapeLayer& layer, cairo_fill_rule_t rule) {
    cairo_t* cr = paint.cr;
    for (const swf::FillPath& fill : layer.fills) {
        if (fill.style >= layer.styles.fills.size()) continue;
        set_transform(cr, paint.to_device);
        cairo_new_path(cr);
        append_path(cr, fill.path);
        cairo_set_fill_rule(cr, rule);
        if (!set_fill_source(paint, layer.styles.fills[fill.style], device_box(cr, false))) continue;
        cairo_fill(cr);
    }
}

// The body with flat ends plus a cap shape per end, gathered as one coverage and painted once
// through the stroke's source, so a translucent pen is not doubled where a cap meets the body.
// Expects the path built and the source set in shape space, and the identity transform.
void stroke_with_two_caps(const ShapePaint& paint, const swf::Path& path, const swf::LineStyle& line,
                          double width) {
    cairo_t* cr = paint.cr;
    cairo_pattern_t* source = cairo_pattern_reference(cairo_get_source(cr));
    cairo_push_group(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr);
    const swf::Matrix& m = paint.to_device;
    for (const PathEnd& end : open_path_ends(path, !line.no_close)) {
        swf::Point at = m.apply(end.at);
        if (line.pixel_hinting) at = hinted_point(at, width);
        PathEnd device{at,
                       {m.a * end.outward.x + m.c * end.outward.y, m.b * end.outward.x + m.d * end.outward.y},
                       end.is_start};
        fill_cap(cr, device, end.is_start ? line.start_cap : line.end_cap, width);
    }
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    // Back in shape space: the source maps as when it was first set, the coverage is in device pixels.
    set_transform(cr, m);
    cairo_set_source(cr, source);
    cairo_matrix_t to_device = to_cairo(m);
    cairo_pattern_set_matrix(coverage, &to_device);
    cairo_mask(cr, coverage);
    cairo_pattern_destroy(coverage);
    cairo_pattern_destroy(source);
}

void paint_strokes(const ShapePaint& paint, const swf::ShapeLayer& layer) {
    // A mask covers with its fills only; its lines do not count.
    if (paint.coverage_only) return;
    cairo_t* cr = paint.cr;
    for (const swf::StrokePath& stroke : layer.strokes) {
        if (stroke.style >= layer.styles.lines.size()) continue;
        const swf::LineStyle& line = layer.styles.lines[stroke.style];
        // The path lives in shape space; the pen is set up in device pixels, then the source in shape
        // space again.
        set_transform(cr, paint.to_device);
        cairo_new_path(cr);
        append_path(cr, stroke.path, !line.no_close);
        cairo_identity_matrix(cr);
        double width = stroke_width_pixels(paint, line);
        if (line.pixel_hinting) {
            width = hinted_width(width);
            hint_current_path(cr, width);
        }
        cairo_set_line_width(cr, width);
        cairo_set_line_join(cr, cairo_join(line.join));
        cairo_set_miter_limit(cr, std::clamp(line.miter_limit, 1.0, 255.0));
        if (line.fill) {
            PixelRect box = device_box(cr, true);
            set_transform(cr, paint.to_device);
            bool paints = set_fill_source(paint, *line.fill, box);
            cairo_identity_matrix(cr);
            if (!paints) continue;
        } else {
            swf::Rgba c = paint.cx.apply(line.color);
            cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        }
        if (line.start_cap == line.end_cap) {
            cairo_set_line_cap(cr, cairo_cap(line.start_cap));
            cairo_stroke(cr);
        } else {
            stroke_with_two_caps(paint, stroke.path, line, width);
        }
    }
}

} // namespace

void append_path(cairo_t* cr, const swf::Path& path, bool join_closed) {
    bool open = false;
    for (const swf::PathCommand& cmd : path) {
        switch (cmd.op) {
        case swf::PathCommand::Op::move_to:
            cairo_move_to(cr, cmd.to.x, cmd.to.y);
            open = true;
            break;
        case swf::PathCommand::Op::line_to:
            if (open) cairo_line_to(cr, cmd.to.x, cmd.to.y);
            break;
        case swf::PathCommand::Op::curve_to: {
            if (!open) break;
            // Quadratic to cubic: control points two thirds of the way from each end to the quadratic one.
            double x0, y0;
            cairo_get_current_point(cr, &x0, &y0);
            double c1x = x0 + 2.0 / 3.0 * (cmd.control.x - x0), c1y = y0 + 2.0 / 3.0 * (cmd.control.y - y0);
            double c2x = cmd.to.x + 2.0 / 3.0 * (cmd.control.x - cmd.to.x);
            double c2y = cmd.to.y + 2.0 / 3.0 * (cmd.control.y - cmd.to.y);
            cairo_curve_to(cr, c1x, c1y, c2x, c2y, cmd.to.x, cmd.to.y);
            break;
        }
        case swf::PathCommand::Op::close:
            // The sub-path is already back at its start; closing only turns the caps there into a join.
            if (open && join_closed) cairo_close_path(cr);
            break;
        }
    }
}

void paint_shape(const ShapePaint& paint, const swf::Shape& shape) {
    if (!invertible(paint.to_device)) return;
    cairo_fill_rule_t rule =
        shape.fill_rule() == swf::FillRule::non_zero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
    cairo_save(paint.cr);
    // The reference player fills and strokes shapes without anti-aliasing: a pixel is covered, whole,
    // when its centre lies inside the outline. Lines and edges so fall on the same pixels as there.
    cairo_set_antialias(paint.cr, CAIRO_ANTIALIAS_NONE);
    for (const swf::ShapeLayer& layer : shape.layers) {
        paint_fills(paint, layer, rule);
        paint_strokes(paint, layer);
    }
    cairo_restore(paint.cr);
}

} // namespace mv::engine::render
