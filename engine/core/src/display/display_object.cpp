#include "mv/engine/display_object.h"
#include "mv/engine/movie_clip.h"

namespace mv::engine {

MovieClip* DisplayObject::as_movie_clip() {
    return m_kind == DisplayKind::movie_clip ? static_cast<MovieClip*>(this) : nullptr;
}

const MovieClip* DisplayObject::as_movie_clip() const {
    return m_kind == DisplayKind::movie_clip ? static_cast<const MovieClip*>(this) : nullptr;
}

MovieClip* DisplayObject::script_masked() const {
    return m_script_masked.lock().get();
}

void DisplayObject::take_placement(const DisplayObject& other) {
    depth = other.depth;
    matrix = other.matrix;
    color_transform = other.color_transform;
    ratio = other.ratio;
    name = other.name;
    clip_depth = other.clip_depth;
    visible = other.visible;
    blend_mode = other.blend_mode;
    filters = other.filters;
    cache_as_bitmap = other.cache_as_bitmap;
    place_frame = other.place_frame;
    clip_actions = other.clip_actions;
}

} // namespace mv::engine
