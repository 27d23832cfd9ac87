#include "render/stroke_caps.h"

#include <cmath>

namespace mv::engine::render {

namespace {

swf::Point minus(swf::Point a, swf::Point b) {
    return {a.x - b.x, a.y - b.y};
}
bool is_zero(swf::Point p) {
    return p.x == 0 && p.y == 0;
}

} // namespace

std::vector<PathEnd> open_path_ends(const swf::Path& path, bool join_closed) {
    std::vector<PathEnd> ends;
    bool open = false, closed = false, has_direction = false;
    swf::Point start, current, first_direction, last_direction;
    auto finish = [&] {
        if (open && !closed && has_direction) {
            ends.push_back({start, {-first_direction.x, -first_direction.y}, true});
            ends.push_back({current, last_direction, false});
        }
        open = has_direction = closed = false;
    };
    auto segment = [&](swf::Point leaving, swf::Point arriving) {
        if (!has_direction && !is_zero(leaving)) {
            first_direction = leaving;
            has_direction = true;
        }
        if (!is_zero(arriving)) last_direction = arriving;
    };
    for (const swf::PathCommand& cmd : path) {
        switch (cmd.op) {
        case swf::PathCommand::Op::move_to:
            finish();
            open = true;
            start = current = cmd.to;
            break;
        case swf::PathCommand::Op::line_to:
            if (!open) break;
            segment(minus(cmd.to, current), minus(cmd.to, current));
            current = cmd.to;
            break;
        case swf::PathCommand::Op::curve_to: {
            if (!open) break;
            // A curve leaves towards its control point and arrives from it, unless they coincide.
            swf::Point chord = minus(cmd.to, current);
            swf::Point leaving = minus(cmd.control, current), arriving = minus(cmd.to, cmd.control);
            segment(is_zero(leaving) ? chord : leaving, is_zero(arriving) ? chord : arriving);
            current = cmd.to;
            break;
        }
        case swf::PathCommand::Op::close:
            if (!open) break;
            if (join_closed) closed = true;
            finish();
            // Drawing may go on from the start point without a move.
            open = true;
            current = start;
            break;
        }
    }
    finish();
    return ends;
}

void fill_cap(cairo_t* cr, const PathEnd& end, swf::CapStyle cap, double width) {
    double half = width / 2;
    cairo_new_path(cr);
    if (cap == swf::CapStyle::round) {
        cairo_arc(cr, end.at.x, end.at.y, half, 0, 2 * M_PI);
    } else if (cap == swf::CapStyle::square) {
        double length = std::hypot(end.outward.x, end.outward.y);
        if (!(length > 0) || !std::isfinite(length)) return;
        double tx = end.outward.x / length * half, ty = end.outward.y / length * half;
        double nx = -ty, ny = tx;
        cairo_move_to(cr, end.at.x + nx, end.at.y + ny);
        cairo_line_to(cr, end.at.x + nx + tx, end.at.y + ny + ty);
        cairo_line_to(cr, end.at.x - nx + tx, end.at.y - ny + ty);
        cairo_line_to(cr, end.at.x - nx, end.at.y - ny);
        cairo_close_path(cr);
    } else {
        return;
    }
    cairo_fill(cr);
}

} // namespace mv::engine::render
