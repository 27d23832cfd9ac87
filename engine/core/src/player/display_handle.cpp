#include "player/display_handle.h"

#include "mv/engine/movie_clip.h"

namespace mv::engine {

std::shared_ptr<DisplayObject> display_handle(DisplayObject& object) {
    if (MovieClip* parent = object.parent())
        if (auto shared = parent->display_list().shared_at(object.depth); shared.get() == &object)
            return shared;
    if (MovieClip* clip = object.as_movie_clip()) return clip->shared_from_this();
    return nullptr;
}

} // namespace mv::engine
