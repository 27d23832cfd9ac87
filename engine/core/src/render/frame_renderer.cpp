#include "mv/engine/frame_renderer.h"
#include "media/embedded_video.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/display_visitor.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/graphic.h"
#include "mv/engine/morph_shape.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/static_text.h"
#include "mv/engine/video.h"
#include "render/shape_painter.h"
#include "render/text_cache.h"
#include "render/text_painter.h"
#include "render/video_painter.h"

#include <algorithm>
#include <cairo.h>
#include <iterator>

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
    PixelRect visible;     // device pixels the drawing can reach
    swf::Matrix to_device; // stage twips -> device pixels
    const DisplayObject* focused;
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

// What each kind of object draws.
class ContentPainter final : public DisplayVisitor {
  public:
    ContentPainter(DrawContext& ctx, const swf::Matrix& m, const swf::ColorTransform& cx, bool coverage)
        : m_ctx(ctx), m_m(m), m_cx(cx), m_coverage(coverage) {}

    void visit(const MovieClip& clip) override {
        paint_drawing(clip.drawing());
        const auto& objects = clip.display_list().objects();
        draw_range(m_ctx, objects.begin(), objects.end(), m_m, m_cx, m_coverage);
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
    // The shapes and static texts of the button's current state; other characters in buttons do not
    // draw yet.
    void visit(const Button& button) override {
        for (const swf::ButtonRecord* record : button.shown_records()) {
            swf::Matrix m = m_m * record->matrix;
            swf::ColorTransform cx = combine(m_cx, record->color_transform);
            const swf::Shape* shape = source(button).find<swf::Shape>(record->character);
            if (!shape) {
                ContentPainter inner(m_ctx, m, cx, m_coverage);
                inner.paint_static_text(button, record->character);
                continue;
            }
            if (!device_bounds(shape->bounds, m, bounds_margin).intersects(m_ctx.visible)) continue;
            ContentPainter inner(m_ctx, m, cx, m_coverage);
            inner.paint_unchecked(button, *shape);
        }
    }

    void visit(const StaticText& text) override { paint_static_text(text, text.character); }
    void visit(const EditText& field) override {
        if (!device_bounds(field.bounds, m_m, bounds_margin).intersects(m_ctx.visible)) return;
        render::paint_edit_text(text_paint(), m_ctx.renderer.text_cache(), source(field), field,
                                m_ctx.focused == &field);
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

// The cairo operator for a blend mode that composites the object as a whole, if any. Modes that need
// the parent's own layer (alpha, erase) or have no cairo counterpart (subtract, invert) draw normally.
bool blend_operator(swf::BlendMode mode, cairo_operator_t& op) {
    switch (mode) {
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

void draw_blended(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m,
                  const swf::ColorTransform& cx, bool coverage);

void draw_object(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& parent,
                 const swf::ColorTransform& parent_cx, bool coverage) {
    if (!obj.visible) return;
    const MovieClip* clip = obj.as_movie_clip();
    // A clip that masks another through setMask is only seen through what it masks.
    if (clip && clip->script_masked()) return;
    swf::Matrix m = parent * obj.matrix;
    swf::ColorTransform cx = combine(parent_cx, obj.color_transform);
    // Inside a mask's coverage setMask masks do not apply, so clips masking one another (or a mask
    // holding what it masks) cannot send the drawing round in circles.
    const MovieClip* mask = clip && !coverage ? clip->script_mask() : nullptr;
    if (!mask) {
        draw_blended(ctx, obj, m, cx, coverage);
        return;
    }
    cairo_push_group(ctx.cr);
    draw_blended(ctx, obj, m, cx, coverage);
    cairo_pattern_t* content = cairo_pop_group(ctx.cr);
    cairo_push_group(ctx.cr);
    draw_content(ctx, *mask, ctx.to_device * world_matrix(*mask), swf::ColorTransform{}, true);
    cairo_pattern_t* coverage_pattern = cairo_pop_group(ctx.cr);
    cairo_set_source(ctx.cr, content);
    cairo_mask(ctx.cr, coverage_pattern);
    cairo_pattern_destroy(coverage_pattern);
    cairo_pattern_destroy(content);
}

void draw_blended(DrawContext& ctx, const DisplayObject& obj, const swf::Matrix& m,
                  const swf::ColorTransform& cx, bool coverage) {
    cairo_operator_t op;
    if (coverage || !blend_operator(obj.blend_mode, op)) {
        draw_content(ctx, obj, m, cx, coverage);
        return;
    }
    // Blending takes the object as one picture: drawn on its own, then composited with the mode. A
    // plain alpha factor then applies to that picture as a whole, so its overlapping parts do not show
    // through one another; other colour terms still apply to each part.
    double alpha = 1.0;
    swf::ColorTransform inner = cx;
    if (cx.a_add == 0) {
        alpha = std::clamp(cx.a_mult / 256.0, 0.0, 1.0);
        inner.a_mult = 256;
    }
    cairo_push_group(ctx.cr);
    draw_content(ctx, obj, m, inner, coverage);
    cairo_pop_group_to_source(ctx.cr);
    cairo_set_operator(ctx.cr, op);
    cairo_paint_with_alpha(ctx.cr, alpha);
    cairo_set_operator(ctx.cr, CAIRO_OPERATOR_OVER);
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

    if (!options.transparent) {
        const swf::Rgba& bg = options.background;
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, bg.r / 255.0, bg.g / 255.0, bg.b / 255.0, bg.a / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }

    const swf::Header& header = m_movie.header;
    StagePlacement placement =
        StagePlacement::show_all(object_rect, header.frame_size.width(), header.frame_size.height());
    if (placement.scale > 0) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        swf::Matrix to_device = stage_to_device(header, placement, target.origin_x, target.origin_y);
        DrawContext ctx{cr,
                        m_movie,
                        *this,
                        bitmaps_of(m_movie),
                        placement.scale / swf::twips_per_pixel,
                        pixel_rect_covering(x0, y0, x1, y1),
                        to_device,
                        options.focused};
        draw_content(ctx, root, to_device, swf::ColorTransform{}, false);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

} // namespace mv::engine
