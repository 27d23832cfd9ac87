/*
 * Records pen commands as layers of one fill and its strokes, and turns them into a swf::Shape on
 * demand. Edges pass through add_edge, which feeds the open fill and the current line style and
 * moves the pen. changed drops the cached shape, and shape rebuilds it at the next request. Edge
 * and bitmap budgets limit how much one drawing can hold until clear resets them.
 */
#include "mv/engine/drawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace mv::engine {

namespace {

using Op = swf::PathCommand::Op;

// Running extent of points, in twips.
struct Extent {
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
    // False until the first point; the zeros above mean nothing before then.
    bool any = false;

    void add(swf::Point p) {
        if (!any) {
            x_min = x_max = p.x;
            y_min = y_max = p.y;
            any = true;
            return;
        }
        x_min = std::min(x_min, p.x);
        x_max = std::max(x_max, p.x);
        y_min = std::min(y_min, p.y);
        y_max = std::max(y_max, p.y);
    }
    void add_extent(const Extent& e) {
        // An empty extent would otherwise add the origin.
        if (!e.any) return;
        add(swf::Point{e.x_min, e.y_min});
        add(swf::Point{e.x_max, e.y_max});
    }
    swf::Rect rect() const {
        // Rounding goes outward so that the box still contains its points, and the clamp keeps the
        // cast within the integer's range.
        auto twips = [](double v) { return swf::Twips(std::clamp(v, -2147483647.0, 2147483647.0)); };
        return {twips(std::floor(x_min)), twips(std::ceil(x_max)), twips(std::floor(y_min)),
                twips(std::ceil(y_max))};
    }
};

// Where a quadratic curve's coordinate turns back, if it does between its ends.
std::optional<double> curve_extreme(double from, double control, double to) {
    // The derivative is zero at t = (from - control) / denominator. From 0 through control 100
    // back to 0, that is -100 / -200 = 0.5, where the curve reaches 50, not 100.
    double denominator = from - 2 * control + to;
    if (denominator == 0) return std::nullopt;
    double t = (from - control) / denominator;
    // Written as a negation so that a NaN is rejected too.
    if (!(t > 0 && t < 1)) return std::nullopt;
    return (1 - t) * (1 - t) * from + 2 * t * (1 - t) * control + t * t * to;
}

// The extent of a path's points, curves to their real outline.
Extent path_extent(const swf::Path& path) {
    Extent e;
    swf::Point last;
    for (const swf::PathCommand& cmd : path) {
        if (cmd.op == Op::close) continue;
        if (cmd.op == Op::curve_to) {
            // The end point's other coordinate is added below anyway, so this pair widens the box
            // in x only.
            if (auto x = curve_extreme(last.x, cmd.control.x, cmd.to.x)) e.add(swf::Point{*x, cmd.to.y});
            if (auto y = curve_extreme(last.y, cmd.control.y, cmd.to.y)) e.add(swf::Point{cmd.to.x, *y});
        }
        // A sub-path's first point counts only once an edge leaves it.
        e.add(cmd.to);
        last = cmd.to;
    }
    return e;
}

bool has_edges(const swf::Path& path) {
    return std::any_of(path.begin(), path.end(),
                       [](const swf::PathCommand& c) { return c.op != Op::move_to; });
}

// The stroke's sub-paths, each one that comes back to its start marked closed, so its corner there
// is joined rather than capped.
swf::Path with_closes(const swf::Path& path) {
    swf::Path out;
    out.reserve(path.size() + 4);
    swf::Point start, at;
    bool edges = false;
    // Closes a sub-path only if it has an edge and ends exactly at its start. It must run before
    // start is overwritten, and once more after the loop, since no move follows the last sub-path.
    auto finish = [&] {
        if (edges && start == at) out.push_back({Op::close, start, {}});
    };
    for (const swf::PathCommand& cmd : path) {
        if (cmd.op == Op::move_to) {
            finish();
            start = at = cmd.to;
            edges = false;
        } else {
            at = cmd.to;
            edges = true;
        }
        out.push_back(cmd);
    }
    finish();
    return out;
}

// A coordinate that isn't finite becomes 0, and the rest are limited to max_coordinate either way,
// so the stored geometry stays finite.
swf::Point held(swf::Point p) {
    auto coordinate = [](double v) {
        return std::isfinite(v) ? std::clamp(v, -Drawing::max_coordinate, Drawing::max_coordinate) : 0.0;
    };
    return {coordinate(p.x), coordinate(p.y)};
}

} // namespace

// Strokes drawn before any fill need a home, so the first request makes a layer without a fill.
Drawing::Layer& Drawing::current_layer() {
    if (m_layers.empty()) m_layers.emplace_back();
    return m_layers.back();
}

void Drawing::changed() {
    // Unique across every drawing, so a new clip's drawing never reads as the old one's.
    static std::atomic<std::uint64_t> next_revision{0};
    m_revision = ++next_revision;
    m_shape.reset();
}

void Drawing::close_fill() {
    if (!m_filling || m_layers.empty()) return;
    const swf::Path& path = m_layers.back().fill_path;
    // Nothing to close when the sub-path has no edge yet or the pen is already back at its start.
    if (path.empty() || path.back().op == Op::move_to || m_pen == m_fill_start) return;
    // The closing edge is an edge like any other: the pen strokes it.
    add_edge({Op::line_to, m_fill_start, {}});
}

void Drawing::add_edge(const swf::PathCommand& edge) {
    // Past the limit the pen still moves but nothing is stored. An edge both filled and stroked
    // counts twice.
    if (m_edges >= max_edges) {
        m_pen = edge.to;
        return;
    }
    if (m_filling) {
        m_layers.back().fill_path.push_back(edge);
        ++m_edges;
    }
    if (m_line) {
        Layer& layer = current_layer();
        // A break in the stroke starts a new sub-path at the pen. It joins the last stroke if the
        // style is the same, otherwise a new stroke is added with its own copy of the style.
        if (!m_stroke_open) {
            if (layer.strokes.empty() || !(layer.strokes.back().style == *m_line))
                layer.strokes.push_back({*m_line, {}});
            layer.strokes.back().path.push_back({Op::move_to, m_pen, {}});
            m_stroke_open = true;
        }
        layer.strokes.back().path.push_back(edge);
        ++m_edges;
    }
    // Moved only now, because the stroke's opening move above needs the old position.
    m_pen = edge.to;
    if (m_filling || m_line) changed();
}

void Drawing::move_to(swf::Point to) {
    to = held(to);
    // Has to come before the pen moves, as the closing edge starts from the old position.
    close_fill();
    m_pen = to;
    m_stroke_open = false;
    if (m_filling) {
        swf::Path& path = m_layers.back().fill_path;
        // Repeated moves overwrite each other, so moving in a loop doesn't lengthen the path.
        if (!path.empty() && path.back().op == Op::move_to)
            path.back().to = to;
        else
            path.push_back({Op::move_to, to, {}});
        m_fill_start = to;
    }
}

void Drawing::line_to(swf::Point to) {
    add_edge({Op::line_to, held(to), {}});
}

void Drawing::curve_to(swf::Point control, swf::Point to) {
    add_edge({Op::curve_to, held(to), held(control)});
}

void Drawing::set_line_style(std::optional<swf::LineStyle> style) {
    m_line = std::move(style);
    // Makes the next edge open a new sub-path and so look at the style again; strokes already
    // recorded keep theirs.
    m_stroke_open = false;
}

void Drawing::set_line_fill(std::optional<swf::FillStyle> fill) {
    // A line fill only refines an existing line style, so set_line_style has to come first.
    if (!m_line) return;
    m_line->fill = std::move(fill);
    m_stroke_open = false;
}

void Drawing::begin_fill(std::optional<swf::FillStyle> fill, std::shared_ptr<const DrawingBitmap> bitmap) {
    // The previous fill is closed even when no new one follows.
    end_fill();
    // Each fill's layer counts as an edge, so fills begun in a loop stay bounded too.
    if (!fill || m_edges >= max_edges) return;
    ++m_edges;
    if (fill->is_bitmap()) {
        fill->bitmap_id = 0xFFFF; // no bitmap: paints nothing
        // A bitmap's id is its index in m_bitmaps, so the count stays below the reserved 0xFFFF. A
        // bitmap that would exceed the pixel budget is not kept.
        if (bitmap && m_bitmaps.size() < 0xFFFF &&
            m_bitmap_pixels + bitmap->pixels.size() <= max_bitmap_pixels) {
            fill->bitmap_id = static_cast<swf::CharacterId>(m_bitmaps.size());
            m_bitmap_pixels += bitmap->pixels.size();
            m_bitmaps.push_back(std::move(bitmap));
        }
    }
    Layer layer;
    layer.fill = std::move(fill);
    layer.fill_path.push_back({Op::move_to, m_pen, {}});
    m_layers.push_back(std::move(layer));
    m_fill_start = m_pen;
    m_filling = true;
    m_stroke_open = false;
    changed();
}

// The layer and line style stay current, so later edges are still stroked into this fill's layer.
void Drawing::end_fill() {
    close_fill();
    m_filling = false;
}

// Also drops the line style, returns the pen to the origin and frees the budgets, so a drawing
// that was full accepts edges again.
void Drawing::clear() {
    m_layers.clear();
    m_bitmaps.clear();
    m_line.reset();
    m_filling = false;
    m_stroke_open = false;
    m_pen = m_fill_start = {};
    m_edges = 0;
    m_bitmap_pixels = 0;
    changed();
}

// The reference stays good only until the next change, which discards the cached shape.
const swf::Shape& Drawing::shape() const {
    if (m_shape) return *m_shape;
    swf::Shape shape;
    shape.version = 4;
    Extent edges, with_strokes;
    for (const Layer& layer : m_layers) {
        swf::ShapeLayer out;
        if (layer.fill && has_edges(layer.fill_path)) {
            out.styles.fills.push_back(*layer.fill);
            // Worked on as a copy: closing the recorded path itself would get in the way of edges
            // still to come.
            swf::Path path = layer.fill_path;
            // A fill still open is drawn as if closed, as the player shows it before endFill.
            if (m_filling && &layer == &m_layers.back()) {
                swf::Point start;
                for (const swf::PathCommand& cmd : path)
                    if (cmd.op == Op::move_to) start = cmd.to;
                if (!(path.back().to == start)) path.push_back({Op::line_to, start, {}});
            }
            Extent e = path_extent(path);
            edges.add_extent(e);
            with_strokes.add_extent(e);
            out.fills.push_back({0, std::move(path)});
        }
        for (const Stroke& stroke : layer.strokes) {
            Extent e = path_extent(stroke.path);
            edges.add_extent(e);
            // The pen reaches half its width to each side, so a 40 twip line widens the box by 20
            // on every edge.
            double half = stroke.style.width / 2.0;
            if (e.any)
                with_strokes.add_extent(
                    Extent{e.x_min - half, e.x_max + half, e.y_min - half, e.y_max + half, true});
            // The index is the size before the style is added, so the two pushes must stay in this
            // order.
            out.strokes.push_back({out.styles.lines.size(), with_closes(stroke.path)});
            out.styles.lines.push_back(stroke.style);
        }
        if (!out.fills.empty() || !out.strokes.empty()) shape.layers.push_back(std::move(out));
    }
    if (with_strokes.any) {
        shape.bounds = with_strokes.rect();
        shape.edge_bounds = edges.rect();
    }
    m_shape = std::move(shape);
    return *m_shape;
}

std::optional<swf::Rect> Drawing::bounds(bool with_strokes) const {
    const swf::Shape& s = shape();
    // An empty drawing has no bounds at all, which keeps a zero rectangle out of its clip's
    // content bounds.
    if (s.layers.empty()) return std::nullopt;
    return with_strokes ? s.bounds : s.edge_bounds;
}

} // namespace mv::engine
