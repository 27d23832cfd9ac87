#include "mv/engine/frame_renderer.h"
#include "filters/filter.h"
#include "media/embedded_video.h"
#include "mv/engine/bitmap.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/display_visitor.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/graphic.h"
#include "mv/engine/morph_shape.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/static_text.h"
#include "mv/engine/video.h"
#include "render/cairo_handles.h"
#include "render/layer.h"
#include "render/paint.h"
#include "render/shape_painter.h"
#include "render/text_cache.h"
#include "render/text_painter.h"
#include "render/video_painter.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace mv::engine {

namespace {

// Enough for the ratios a few tweens show at once; a longer sweep simply refills it.
constexpr size_t morph_cache_limit = 64;
// Pixels past a shape's bounds that anti-aliasing and minimum-width pens may touch.
constexpr int bounds_margin = 2;

using ObjectIterator = DisplayList::Objects::const_iterator;

struct DrawContext {
    cairo_t* cr;
    const swf::Movie& movie;
    FrameRenderer& renderer;
    render::BitmapLookup bitmaps;
    double stage_pixels_per_twip;
    swf::Matrix stage;                      // stage twips to device pixels
    PixelRect visible;                      // device pixels the drawing can reach
    bool in_layer = false;                  // drawing into an object's own layer rather than onto the stage
    const DisplayObject* focused = nullptr; // the object holding keyboard focus
};

// Bitmap fills name their bitmap by id in the dictionary of the shape's own movie.
render::BitmapLookup bitmaps_of(const swf::Movie& movie) {
    return [&movie](swf::CharacterId id) {
        const auto* bitmap = movie.find<swf::Bitmap>(id);
        if (!bitmap || bitmap->pixels.size() != size_t(bitmap->width) * bitmap->height)
            return render::BitmapView{};
        return render::BitmapView{bitmap->pixels.data(), int32_t(bitmap->width), int32_t(bitmap->height)};
    };
}

void draw_range(DrawContext& ctx, ObjectIterator first, ObjectIterator last, const swf::Matrix& m,
                const swf::ColorTransform& cx, bool coverage);
void draw_content(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m,
                  const swf::ColorTransform& cx, bool coverage);

PixelRect grown(const PixelRect& r, const filters::FilterMargin& m) {
    return {r.left - m.x, r.top - m.y, r.right + m.x, r.bottom + m.y};
}

// Draws something as one picture: on its own layer (covering `drawn` grown by what the filters add,
// within reach of the visible area), filtered, then composited with its mode. A plain alpha factor then
// applies to that picture as a whole, so its overlapping parts do not show through one another; other
// colour terms still apply to each part. `draw(layer_context, colour)` draws the content.
template <class Draw>
void draw_as_picture(DrawContext& ctx, swf::BlendMode mode, std::span<const swf::Filter> filters,
                     std::optional<PixelRect> drawn, const swf::ColorTransform& cx, Draw draw) {
    // Alpha and erase change the enclosing layer; straight onto the stage they draw nothing.
    if ((mode == swf::BlendMode::alpha || mode == swf::BlendMode::erase) && !ctx.in_layer) return;
    double alpha = 1.0;
    swf::ColorTransform inner = cx;
    if (cx.a_add == 0) {
        alpha = std::clamp(cx.a_mult / 256.0, 0.0, 1.0);
        inner.a_mult = 256;
    }
    double scale = ctx.stage_pixels_per_twip * swf::twips_per_pixel;
    filters::FilterMargin margin = filters::filter_margin(filters, scale);
    PixelRect area = grown(ctx.visible, margin);
    if (drawn) area = grown(*drawn, margin).intersected(area);
    render::Layer layer(area);
    if (!layer.valid()) return;
    DrawContext layer_ctx{layer.context(), ctx.movie,    ctx.renderer, ctx.bitmaps, ctx.stage_pixels_per_twip,
                          ctx.stage,       layer.area(), true,         ctx.focused};
    draw(layer_ctx, inner);
    layer.apply_filters(filters, scale);
    layer.composite(ctx.cr, mode, alpha, ctx.in_layer);
}

// What each kind of object draws.
class ContentPainter final : public DisplayVisitor {
  public:
    ContentPainter(DrawContext& ctx, const swf::Matrix& m, const swf::ColorTransform& cx, bool coverage)
        : m_ctx(ctx), m_m(m), m_cx(cx), m_coverage(coverage) {}

    void visit(const MovieClip& clip) override {
        if (clip.scale9_grid && paint_gridded(clip)) return;
        paint_clip(clip);
    }
    void visit(const Graphic& graphic) override {
        if (const swf::Shape* shape = source(graphic).find<swf::Shape>(graphic.character))
            paint(graphic, *shape);
    }
    void visit(const MorphShape& morph) override {
        const auto* definition = source(morph).find<swf::MorphShape>(morph.character);
        // Off-screen morphs cost nothing, not even an interpolation.
        if (definition && on_screen(morph)) paint(morph, m_ctx.renderer.morph_at(*definition, morph.ratio));
    }
    // The shapes, static texts and sprites' clips of the button's current state; other characters in
    // buttons do not draw yet.
    void visit(const Button& button) override {
        for (const swf::ButtonRecord* record : button.shown_records()) {
            swf::Matrix m = m_m * record->matrix;
            swf::ColorTransform cx = combine(m_cx, record->color_transform);
            for (const Button::StateClip& state : button.state_clips())
                if (state.record == record) draw_content(m_ctx, *state.clip, m, cx, m_coverage);
            const swf::Shape* shape = source(button).find<swf::Shape>(record->character);
            if (!shape) {
                ContentPainter inner(m_ctx, m, cx, m_coverage);
                inner.paint_static_text(button, record->character);
                continue;
            }
            PixelRect drawn = device_bounds(shape->bounds, m, bounds_margin);
            if (m_coverage || (record->blend_mode == swf::BlendMode::normal && record->filters.empty())) {
                if (!drawn.intersects(m_ctx.visible)) continue;
                ContentPainter inner(m_ctx, m, cx, m_coverage);
                inner.paint_unchecked(button, *shape);
                continue;
            }
            draw_as_picture(m_ctx, record->blend_mode, record->filters, drawn, cx,
                            [&](DrawContext& layer_ctx, const swf::ColorTransform& inner_cx) {
                                ContentPainter inner(layer_ctx, m, inner_cx, false);
                                inner.paint_unchecked(button, *shape);
                            });
        }
    }

    void visit(const StaticText& text) override { paint_static_text(text, text.character); }
    void visit(const EditText& field) override {
        if (!device_bounds(field.bounds, m_m, bounds_margin).intersects(m_ctx.visible)) return;
        render::paint_edit_text(text_paint(), m_ctx.renderer.text_cache(), source(field), field,
                                m_ctx.focused == &field);
    }

    // Attached BitmapData, a pixel to 20 twips from the origin.
    void visit(const Bitmap& bitmap) override {
        if (!bitmap.attached) return;
        const BitmapPixels& from = *bitmap.attached;
        const std::uint32_t* pixels = from.pixels();
        int w = from.width(), h = from.height();
        swf::Matrix to_device = m_m * swf::Matrix{20, 0, 0, 20, 0, 0};
        if (!pixels || w <= 0 || h <= 0 || !render::invertible(to_device)) return;
        if (!device_bounds(swf::Rect{0, w * 20, 0, h * 20}, m_m, bounds_margin).intersects(m_ctx.visible))
            return;
        cairo_t* cr = m_ctx.cr;
        cairo_save(cr);
        cairo_matrix_t cm = render::to_cairo(to_device);
        cairo_transform(cr, &cm);
        cairo_rectangle(cr, 0, 0, w, h);
        if (m_coverage) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
        } else {
            // Colour transforms apply to a copy; otherwise the bitmap's own pixels are the source.
            std::vector<std::uint32_t> transformed;
            int stride = from.stride();
            if (!m_cx.is_identity()) {
                transformed.resize(std::size_t(w) * h);
                for (int y = 0; y < h; ++y)
                    render::transform_pixels(pixels + std::ptrdiff_t(y) * (stride / 4),
                                             &transformed[std::size_t(y) * w], std::size_t(w), m_cx);
                pixels = transformed.data();
                stride = w * 4;
            }
            render::SurfacePtr image(cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32, w,
                h, stride));
            cairo_set_source_surface(cr, image.get(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     bitmap.smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
            cairo_fill(cr); // while `transformed` still holds the pixels
        }
        cairo_restore(cr);
    }

    // An attached stream's picture, else the frame of its own stream; scaled to its bounds.
    void visit(const Video& video) override {
        if (m_coverage || !on_screen(video)) return;
        const swf::Movie& movie = source(video);
        std::shared_ptr<const VideoFrame> picture = video.attached_picture();
        if (!video.feed) picture = m_ctx.renderer.embedded_video_frame(movie, video.character, video.ratio);
        auto bounds = character_bounds(movie, video.character);
        if (!picture || !bounds) return;
        render::paint_video(m_ctx.cr, *picture, *bounds, m_m, m_cx, video.smoothing);
    }

  private:
    void paint_clip(const MovieClip& clip) {
        paint_drawing(clip.drawing());
        const auto& objects = clip.display_list().objects();
        draw_range(m_ctx, objects.begin(), objects.end(), m_m, m_cx, m_coverage);
    }
    // A clip with a scaling grid, scaled without turning: drawn once for each of the grid's nine cells,
    // clipped to it. The corners keep the size the clip's parent gives them, the edges stretch along
    // and the centre both ways. False when the grid does not apply (turned, flipped, empty).
    bool paint_gridded(const MovieClip& clip) {
        const swf::Matrix& own = clip.matrix;
        if (m_m.b != 0 || m_m.c != 0 || m_m.a <= 0 || m_m.d <= 0 || own.b != 0 || own.c != 0 || own.a <= 0 ||
            own.d <= 0)
            return false;
        auto bounds = content_bounds(clip);
        if (!bounds || bounds->width() <= 0 || bounds->height() <= 0) return false;
        const swf::Rect& grid = *clip.scale9_grid;
        // Along one axis: the cell edges in the clip's twips and on the device.
        auto cells = [](double low, double high, double grid_low, double grid_high, double scale,
                        double offset, double unscaled, double(&from)[4], double(&to)[4]) {
            from[0] = low;
            from[1] = std::clamp(grid_low, low, high);
            from[2] = std::clamp(grid_high, from[1], high);
            from[3] = high;
            to[0] = low * scale + offset;
            to[3] = high * scale + offset;
            double before = (from[1] - from[0]) * unscaled, after = (from[3] - from[2]) * unscaled;
            // Corners larger than the whole share it.
            if (double room = to[3] - to[0]; before + after > room && before + after > 0) {
                before *= room / (before + after);
                after = room - before;
            }
            to[1] = to[0] + before;
            to[2] = to[3] - after;
        };
        double xs[4], dxs[4], ys[4], dys[4];
        cells(bounds->x_min, bounds->x_max, grid.x_min, grid.x_max, m_m.a, m_m.tx, m_m.a / own.a, xs, dxs);
        cells(bounds->y_min, bounds->y_max, grid.y_min, grid.y_max, m_m.d, m_m.ty, m_m.d / own.d, ys, dys);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                double width = xs[column + 1] - xs[column], height = ys[row + 1] - ys[row];
                if (width <= 0 || height <= 0) continue;
                double sx = (dxs[column + 1] - dxs[column]) / width, sy = (dys[row + 1] - dys[row]) / height;
                swf::Matrix cell{sx, 0, 0, sy, dxs[column] - xs[column] * sx, dys[row] - ys[row] * sy};
                cairo_save(m_ctx.cr);
                cairo_identity_matrix(m_ctx.cr);
                cairo_new_path(m_ctx.cr);
                cairo_rectangle(m_ctx.cr, dxs[column], dys[row], dxs[column + 1] - dxs[column],
                                dys[row + 1] - dys[row]);
                cairo_clip(m_ctx.cr);
                ContentPainter part(m_ctx, cell, m_cx, m_coverage);
                part.paint_clip(clip);
                cairo_restore(m_ctx.cr);
            }
        return true;
    }
    render::TextPaint text_paint() const { return {m_ctx.cr, m_m, m_cx, m_coverage}; }
    void paint_static_text(const DisplayObject& obj, swf::CharacterId text) {
        auto bounds = character_bounds(source(obj), text);
        if (bounds && device_bounds(*bounds, m_m, bounds_margin).intersects(m_ctx.visible))
            render::paint_static_text(text_paint(), m_ctx.renderer.text_cache(), source(obj), text);
    }
    // What scripts drew, below the clip's children; its bitmap fills name the drawing's own pixels.
    void paint_drawing(const Drawing& drawing) {
        auto bounds = drawing.bounds();
        if (!bounds || !device_bounds(*bounds, m_m, bounds_margin).intersects(m_ctx.visible)) return;
        render::BitmapLookup bitmaps = [&drawing](swf::CharacterId id) {
            if (id >= drawing.bitmaps().size()) return render::BitmapView{};
            const DrawingBitmap& bitmap = *drawing.bitmaps()[id];
            return render::BitmapView{bitmap.pixels.data(), bitmap.width, bitmap.height};
        };
        paint_with(drawing.shape(), bitmaps);
    }
    const swf::Movie& source(const DisplayObject& obj) const {
        return obj.source_movie ? *obj.source_movie : m_ctx.movie;
    }
    bool on_screen(const DisplayObject& obj) const {
        auto bounds = character_bounds(source(obj), obj.character);
        return bounds && device_bounds(*bounds, m_m, bounds_margin).intersects(m_ctx.visible);
    }
    void paint(const DisplayObject& obj, const swf::Shape& shape) {
        if (on_screen(obj)) paint_unchecked(obj, shape);
    }
    void paint_unchecked(const DisplayObject& obj, const swf::Shape& shape) {
        if (&source(obj) != &m_ctx.movie)
            paint_with(shape, bitmaps_of(source(obj)));
        else
            paint_with(shape, m_ctx.bitmaps);
    }
    void paint_with(const swf::Shape& shape, const render::BitmapLookup& bitmaps) {
        render::ShapePaint paint;
        paint.cr = m_ctx.cr;
        paint.to_device = m_m;
        paint.stage_pixels_per_twip = m_ctx.stage_pixels_per_twip;
        paint.cx = m_cx;
        paint.bitmaps = &bitmaps;
        paint.coverage_only = m_coverage;
        render::paint_shape(paint, shape);
    }

    DrawContext& m_ctx;
    const swf::Matrix& m_m;
    const swf::ColorTransform& m_cx;
    bool m_coverage;
};

void draw_content(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m,
                  const swf::ColorTransform& cx, bool coverage) {
    ContentPainter painter(ctx, m, cx, coverage);
    obj.accept(painter);
}

// Objects drawn as a picture of their own before they meet what lies below: blended, filtered or cached.
bool needs_layer(const DisplayObject& obj) {
    return obj.blend_mode != swf::BlendMode::normal || !obj.filters.empty() || obj.cache_as_bitmap;
}

swf::Matrix translated(const swf::Matrix& m, double dx, double dy) {
    return m * swf::Matrix{1, 0, 0, 1, dx, dy};
}

// The object's content, shifted and clipped by its scroll rectangle when it has one.
void draw_scrolled_content(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m,
                           const swf::ColorTransform& cx, bool coverage) {
    if (!obj.scroll_rect) {
        draw_content(ctx, obj, m, cx, coverage);
        return;
    }
    const swf::Rect& r = *obj.scroll_rect;
    // Drawn as a mask, the content is moved but not cut, as the reference player draws masks.
    if (coverage) {
        draw_content(ctx, obj, translated(m, -r.x_min, -r.y_min), cx, coverage);
        return;
    }
    cairo_save(ctx.cr);
    cairo_new_path(ctx.cr);
    swf::Point corners[] = {m.apply({0, 0}), m.apply({double(r.width()), 0}),
                            m.apply({double(r.width()), double(r.height())}),
                            m.apply({0, double(r.height())})};
    cairo_move_to(ctx.cr, corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(ctx.cr, corners[i].x, corners[i].y);
    cairo_close_path(ctx.cr);
    cairo_clip(ctx.cr);
    draw_content(ctx, obj, translated(m, -r.x_min, -r.y_min), cx, coverage);
    cairo_restore(ctx.cr);
}

// Device pixels what the object draws can reach before its own filters (its children's included),
// or nothing when some part of it has no extent known here.
std::optional<PixelRect> drawn_area(const DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m) {
    if (obj.scroll_rect)
        return device_bounds(swf::Rect{0, obj.scroll_rect->width(), 0, obj.scroll_rect->height()}, m,
                             bounds_margin);
    if (const MovieClip* clip = obj.as_movie_clip()) {
        PixelRect all;
        if (auto drawn = clip->drawing().bounds()) all = device_bounds(*drawn, m, bounds_margin);
        double scale = ctx.stage_pixels_per_twip * swf::twips_per_pixel;
        for (const auto& [depth, child] : clip->display_list().objects()) {
            if (!child->visible || child->script_masked()) continue;
            auto area = drawn_area(ctx, *child, m * child->matrix);
            if (!area) return std::nullopt;
            all = all.united(grown(*area, filters::filter_margin(child->filters, scale)));
        }
        return all;
    }
    std::optional<swf::Rect> own;
    if (obj.kind() == DisplayKind::bitmap && static_cast<const Bitmap&>(obj).attached) {
        const BitmapPixels& pixels = *static_cast<const Bitmap&>(obj).attached;
        own = swf::Rect{0, pixels.width() * 20, 0, pixels.height() * 20};
    } else if (obj.kind() == DisplayKind::button) {
        own = content_bounds(obj);
    } else {
        own = character_bounds(obj.source_movie ? *obj.source_movie : ctx.movie, obj.character);
    }
    if (!own) return std::nullopt;
    return device_bounds(*own, m, bounds_margin);
}

void draw_unmasked(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& parent,
                   const swf::ColorTransform& parent_cx, bool coverage) {
    swf::Matrix m = parent * obj.matrix;
    swf::ColorTransform cx = combine(parent_cx, obj.color_transform);
    if (coverage || !needs_layer(obj)) {
        draw_scrolled_content(ctx, obj, m, cx, coverage);
        return;
    }
    if (!obj.filters.empty()) {
        m = render::placed_for_filters(m);
    } else if (obj.cache_as_bitmap) { // a cached picture lies on whole device pixels
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    draw_as_picture(ctx, obj.blend_mode, obj.filters, drawn_area(ctx, obj, m), cx,
                    [&](DrawContext& layer_ctx, const swf::ColorTransform& inner) {
                        draw_scrolled_content(layer_ctx, obj, m, inner, coverage);
                    });
}

void draw_object(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& parent,
                 const swf::ColorTransform& parent_cx, bool coverage) {
    if (!obj.visible) return;
    const MovieClip* clip = obj.as_movie_clip();
    // An object that masks a clip through setMask is only seen through what it masks.
    if (obj.script_masked()) return;
    // Inside a mask's coverage setMask masks do not apply, so clips masking one another (or a mask
    // holding what it masks) cannot send the drawing round in circles.
    const DisplayObject* mask = clip && !coverage ? clip->script_mask() : nullptr;
    if (!mask) {
        draw_unmasked(ctx, obj, parent, parent_cx, coverage);
        return;
    }
    // A script's mask covers where it stands on the stage, wherever it sits in the display list.
    swf::Matrix mask_parent = ctx.stage;
    if (const MovieClip* p = mask->parent()) mask_parent = ctx.stage * world_matrix(*p);
    cairo_push_group(ctx.cr);
    draw_unmasked(ctx, obj, parent, parent_cx, false);
    render::PatternPtr content(cairo_pop_group(ctx.cr));
    cairo_push_group(ctx.cr);
    draw_unmasked(ctx, *mask, mask_parent, swf::ColorTransform{}, true);
    render::PatternPtr coverage_pattern(cairo_pop_group(ctx.cr));
    cairo_set_source(ctx.cr, content.get());
    cairo_mask(ctx.cr, coverage_pattern.get());
}

void draw_range(DrawContext& ctx, ObjectIterator first, ObjectIterator last, const swf::Matrix& m,
                const swf::ColorTransform& cx, bool coverage) {
    for (auto it = first; it != last;) {
        const DisplayObject& obj = *it->second;
        if (!obj.is_mask()) {
            draw_object(ctx, obj, m, cx, coverage);
            ++it;
            continue;
        }
        // A mask shows the objects above it, up to its clip depth, only where it covers; the mask itself
        // is never seen. Masks inside the range nest through the recursion.
        auto masked_end = std::next(it);
        while (masked_end != last && masked_end->first <= obj.clip_depth)
            ++masked_end;
        if (masked_end == std::next(it)) { // masks nothing: nothing to draw
            ++it;
            continue;
        }
        cairo_push_group(ctx.cr);
        draw_range(ctx, std::next(it), masked_end, m, cx, coverage);
        cairo_pattern_t* content = cairo_pop_group(ctx.cr);
        cairo_push_group(ctx.cr);
        draw_object(ctx, obj, m, cx, true);
        cairo_pattern_t* mask = cairo_pop_group(ctx.cr);
        cairo_set_source(ctx.cr, content);
        cairo_mask(ctx.cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
        it = masked_end;
    }
}

void add_clip(cairo_t* cr, const RenderTarget& target, const PixelRect& object_device) {
    PixelRect surface{0, 0, target.width, target.height};
    PixelRect limit = object_device.intersected(surface);
    cairo_new_path(cr);
    if (target.clip.empty()) {
        cairo_rectangle(cr, limit.left, limit.top, limit.width(), limit.height());
    } else {
        for (const PixelRect& r : target.clip) {
            PixelRect c = r.intersected(limit);
            if (!c.empty()) cairo_rectangle(cr, c.left, c.top, c.width(), c.height());
        }
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
}

// The largest area an opaque video straight on the main timeline covers with its own pixels: one
// drawn plainly (no layer, mask or scroll rectangle), upright on whole device pixels.
std::optional<PixelRect> opaque_video_area(const swf::Movie& movie, const MovieClip& root,
                                           const swf::Matrix& stage) {
    std::optional<PixelRect> largest;
    std::int32_t masked_to = std::numeric_limits<std::int32_t>::min();
    for (const auto& [depth, object] : root.display_list().objects()) {
        const DisplayObject& obj = *object;
        if (obj.is_mask()) {
            masked_to = std::max(masked_to, std::int32_t(obj.clip_depth));
            continue;
        }
        if (depth <= masked_to || obj.kind() != DisplayKind::video || !obj.visible || needs_layer(obj) ||
            obj.scroll_rect)
            continue;
        const auto& video = static_cast<const Video&>(obj);
        std::shared_ptr<const VideoFrame> picture = video.attached_picture();
        auto bounds = character_bounds(video.source_movie ? *video.source_movie : movie, video.character);
        if (!picture || !bounds) continue;
        auto area = render::opaque_video_area(*picture, *bounds, stage * obj.matrix, obj.color_transform);
        if (area && (!largest || area->area() > largest->area())) largest = area;
    }
    return largest;
}

} // namespace

swf::Matrix stage_to_device(const swf::Header& header, const StagePlacement& placement, int32_t origin_x,
                            int32_t origin_y) {
    double s = placement.scale / swf::twips_per_pixel;
    return swf::Matrix{s,
                       0,
                       0,
                       s,
                       origin_x + placement.offset_x - header.frame_size.x_min * s,
                       origin_y + placement.offset_y - header.frame_size.y_min * s};
}

FrameRenderer::FrameRenderer(const swf::Movie& movie)
    : m_movie(movie), m_text(std::make_unique<render::TextCache>()) {}
FrameRenderer::~FrameRenderer() = default;

std::shared_ptr<const VideoFrame>
FrameRenderer::embedded_video_frame(const swf::Movie& movie, swf::CharacterId stream, std::uint16_t ratio) {
    auto& video = m_videos[{&movie, stream}];
    if (!video) video = std::make_unique<media::EmbeddedVideo>(movie, stream);
    return video->frame_at(ratio);
}

const swf::Shape& FrameRenderer::morph_at(const swf::MorphShape& morph, std::uint16_t ratio) {
    auto key = std::make_pair(morph.id, ratio);
    auto it = m_morphs.find(key);
    if (it != m_morphs.end()) return it->second;
    if (m_morphs.size() >= morph_cache_limit) m_morphs.clear();
    return m_morphs.emplace(key, swf::morph_shape_at(morph, ratio)).first->second;
}

void FrameRenderer::render(const RenderTarget& target, const PixelRect& object_rect, const MovieClip& root,
                           const RenderOptions& options) {
    if (!target.valid() || object_rect.empty()) return;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels),
                                            CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride);
    cairo_t* cr = cairo_create(surface);
    PixelRect object_device = object_rect.translated(target.origin_x, target.origin_y);
    add_clip(cr, target, object_device);

    const swf::Header& header = m_movie.header;
    StagePlacement placement =
        StagePlacement::show_all(object_rect, header.frame_size.width(), header.frame_size.height());
    swf::Matrix stage = stage_to_device(header, placement, target.origin_x, target.origin_y);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    if (!options.transparent) {
        const swf::Rgba& bg = options.background;
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0, bg.a / 255.0);
        // Not under a video that will cover its pixels with its own.
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        if (placement.scale > 0)
            if (std::optional<PixelRect> covered = opaque_video_area(m_movie, root, stage)) {
                cairo_rectangle(cr, covered->left, covered->top, covered->width(), covered->height());
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            }
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    if (placement.scale > 0) {
        DrawContext ctx{cr,
                        m_movie,
                        *this,
                        bitmaps_of(m_movie),
                        placement.scale / swf::twips_per_pixel,
                        stage,
                        pixel_rect_covering(x0, y0, x1, y1),
                        false,
                        options.focused};
        draw_content(ctx, root, stage, swf::ColorTransform{}, false);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

namespace {

constexpr double focus_rect_width = 2; // device pixels, inside the object's extent

} // namespace

PixelRect FrameRenderer::focus_rect_area(const PixelRect& object_rect, const swf::Rect& stage_bounds,
                                         int32_t origin_x, int32_t origin_y) const {
    const swf::Header& header = m_movie.header;
    StagePlacement placement =
        StagePlacement::show_all(object_rect, header.frame_size.width(), header.frame_size.height());
    if (placement.scale <= 0) return {};
    swf::Rect box = transformed_bounds(stage_bounds, stage_to_device(header, placement, origin_x, origin_y));
    PixelRect area{int32_t(std::lround(double(box.x_min))), int32_t(std::lround(double(box.y_min))),
                   int32_t(std::lround(double(box.x_max))), int32_t(std::lround(double(box.y_max)))};
    return area;
}

void FrameRenderer::render_focus_rect(const RenderTarget& target, const PixelRect& object_rect,
                                      const swf::Rect& stage_bounds) {
    if (!target.valid() || object_rect.empty()) return;
    PixelRect area = focus_rect_area(object_rect, stage_bounds, target.origin_x, target.origin_y);
    if (area.empty()) return;
    render::SurfacePtr surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels),
                                            CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride));
    render::ContextPtr context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    add_clip(cr, target, object_rect.translated(target.origin_x, target.origin_y));
    cairo_set_source_rgb(cr, 1, 1, 0);
    cairo_set_line_width(cr, focus_rect_width);
    double inset = focus_rect_width / 2;
    cairo_rectangle(cr, area.left + inset, area.top + inset, area.width() - focus_rect_width,
                    area.height() - focus_rect_width);
    cairo_stroke(cr);
    context.reset();
    cairo_surface_flush(surface.get());
}

} // namespace mv::engine
