#include "mv/engine/display_geometry.h"

#include "media/video_stream_definition.h"
#include "mv/engine/button.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/static_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mv::engine {

swf::ColorTransform combine(const swf::ColorTransform& outer, const swf::ColorTransform& inner) {
    // Each term is kept in 16 bits as it is composed, so one out of range wraps around.
    auto term = [](long v) { return static_cast<std::int16_t>(v); };
    auto mult = [&](int o, int i) { return term((long(o) * i) >> 8); };
    auto add = [&](int o_mult, int i_add, int o_add) { return term(((long(i_add) * o_mult) >> 8) + o_add); };
    swf::ColorTransform c;
    c.r_mult = mult(outer.r_mult, inner.r_mult);
    c.g_mult = mult(outer.g_mult, inner.g_mult);
    c.b_mult = mult(outer.b_mult, inner.b_mult);
    c.a_mult = mult(outer.a_mult, inner.a_mult);
    c.r_add = add(outer.r_mult, inner.r_add, outer.r_add);
    c.g_add = add(outer.g_mult, inner.g_add, outer.g_add);
    c.b_add = add(outer.b_mult, inner.b_add, outer.b_add);
    c.a_add = add(outer.a_mult, inner.a_add, outer.a_add);
    return c;
}

std::optional<swf::Rect> character_bounds(const swf::Movie& movie, swf::CharacterId id, bool with_strokes) {
    if (const auto* shape = movie.find<swf::Shape>(id))
        return with_strokes ? shape->bounds : shape->edge_bounds;
    if (const auto* morph = movie.find<swf::MorphShape>(id)) {
        const swf::Rect& a = with_strokes ? morph->start_bounds : morph->start_edge_bounds;
        const swf::Rect& b = with_strokes ? morph->end_bounds : morph->end_edge_bounds;
        return swf::Rect{std::min(a.x_min, b.x_min), std::max(a.x_max, b.x_max), std::min(a.y_min, b.y_min),
                         std::max(a.y_max, b.y_max)};
    }
    const auto* opaque = movie.find<swf::OpaqueDefinition>(id);
    if (!opaque) return std::nullopt;
    if (opaque->tag() == swf::TagCode::define_video_stream)
        if (auto video = media::read_video_stream_definition(opaque->data))
            return swf::Rect{0, swf::Twips(video->width * 20), 0, swf::Twips(video->height * 20)};
    if (opaque->tag() == swf::TagCode::define_text || opaque->tag() == swf::TagCode::define_text2)
        return swf::read_static_text_bounds(opaque->data);
    return std::nullopt;
}

namespace {

struct Extent {
    double left, top, right, bottom;
};

// SWF allows min > max in a malformed record; order the corners rather than trust them.
Extent corners_under(const swf::Rect& rect, const swf::Matrix& m) {
    double x0 = std::min(rect.x_min, rect.x_max), x1 = std::max(rect.x_min, rect.x_max);
    double y0 = std::min(rect.y_min, rect.y_max), y1 = std::max(rect.y_min, rect.y_max);
    swf::Point corners[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
    Extent e{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const swf::Point& p : corners) {
        e.left = std::min(e.left, p.x);
        e.right = std::max(e.right, p.x);
        e.top = std::min(e.top, p.y);
        e.bottom = std::max(e.bottom, p.y);
    }
    return e;
}

swf::Twips to_twips(double v) {
    return swf::Twips(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
}

} // namespace

swf::Rect transformed_bounds(const swf::Rect& rect, const swf::Matrix& m) {
    Extent e = corners_under(rect, m);
    return {to_twips(e.left), to_twips(e.right), to_twips(e.top), to_twips(e.bottom)};
}

namespace {

void grow(std::optional<swf::Rect>& all, const swf::Rect& r) {
    if (!all) {
        all = r;
        return;
    }
    all->x_min = std::min(all->x_min, r.x_min);
    all->x_max = std::max(all->x_max, r.x_max);
    all->y_min = std::min(all->y_min, r.y_min);
    all->y_max = std::max(all->y_max, r.y_max);
}

} // namespace

std::optional<swf::Rect> content_bounds(const DisplayObject& object, bool with_strokes) {
    if (const MovieClip* clip = object.as_movie_clip()) {
        std::optional<swf::Rect> all = clip->drawing().bounds(with_strokes);
        for (const auto& [depth, child] : clip->display_list().objects())
            if (auto inner = content_bounds(*child, with_strokes))
                grow(all, transformed_bounds(*inner, child->matrix));
        return all;
    }
    if (object.kind() == DisplayKind::button) {
        std::optional<swf::Rect> all;
        if (!object.source_movie) return all;
        for (const swf::ButtonRecord* record : static_cast<const Button&>(object).shown_records())
            if (auto inner = character_bounds(*object.source_movie, record->character, with_strokes))
                grow(all, transformed_bounds(*inner, record->matrix));
        return all;
    }
    if (object.kind() == DisplayKind::edit_text) return static_cast<const EditText&>(object).bounds;
    if (!object.source_movie) return std::nullopt;
    // Scripts see a morph shape's extent as its start shape's, whatever its ratio, as the reference
    // player reports it (getBounds, _width, hitTest against another clip).
    if (object.kind() == DisplayKind::morph_shape)
        if (const auto* morph = object.source_movie->find<swf::MorphShape>(object.character))
            return with_strokes ? morph->start_bounds : morph->start_edge_bounds;
    return character_bounds(*object.source_movie, object.character, with_strokes);
}

swf::Matrix world_matrix(const DisplayObject& object) {
    swf::Matrix world = object.matrix;
    for (const MovieClip* parent = object.parent(); parent; parent = parent->parent())
        world = parent->matrix * world;
    return world;
}

std::optional<swf::Matrix> inverse(const swf::Matrix& m) {
    double determinant = m.a * m.d - m.b * m.c;
    if (determinant == 0 || !std::isfinite(determinant)) return std::nullopt;
    swf::Matrix r;
    r.a = m.d / determinant;
    r.b = -m.b / determinant;
    r.c = -m.c / determinant;
    r.d = m.a / determinant;
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

PixelRect device_bounds(const swf::Rect& rect, const swf::Matrix& m, int margin) {
    Extent e = corners_under(rect, m);
    // A zero-area shape (a lone horizontal line) still paints its pen.
    return pixel_rect_covering(e.left - margin, e.top - margin, e.right + margin, e.bottom + margin);
}

} // namespace mv::engine
