#include "mv/engine/hit_test.h"

#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/movie_clip.h"
#include "mv/swf/movie.h"
#include "render/shape_hit_test.h"

namespace mv::engine {

namespace {

bool inside(const swf::Rect& box, swf::Point p) {
    return p.x >= box.x_min && p.x <= box.x_max && p.y >= box.y_min && p.y <= box.y_max;
}

// Whether setMask masks count. They do not inside a mask's own test, so clips masking one another
// (or a mask holding what it masks) cannot send the test round in circles.
enum class ScriptMasks { apply, ignore };

bool hit_in_parent(const DisplayObject& object, swf::Point outer, ScriptMasks masks);
bool hit_from_stage(const DisplayObject& object, swf::Point stage, ScriptMasks masks);

// `local` is in the object's own twips.
bool hit_local(const DisplayObject& object, swf::Point local, ScriptMasks masks) {
    switch (object.kind()) {
    case DisplayKind::movie_clip: {
        const MovieClip& clip = *object.as_movie_clip();
        // Through setMask, only where the mask is hit too.
        if (const DisplayObject* mask = clip.script_mask();
            mask && masks == ScriptMasks::apply &&
            !hit_from_stage(*mask, world_matrix(clip).apply(local), ScriptMasks::ignore))
            return false;
        if (!clip.drawing().empty() && render::shape_contains(clip.drawing().shape(), local)) return true;
        const DisplayList::Objects& children = clip.display_list().objects();
        for (const auto& [depth, child] : children) {
            if (!child->visible || child->is_mask()) continue;
            if (child->script_masked()) continue;
            // The mask over this depth, if any, must be hit too.
            const DisplayObject* mask = nullptr;
            for (const auto& [mask_depth, candidate] : children) {
                if (mask_depth >= depth) break;
                if (candidate->is_mask() && depth <= candidate->clip_depth) mask = candidate.get();
            }
            if (hit_in_parent(*child, local, masks) && (!mask || hit_in_parent(*mask, local, masks)))
                return true;
        }
        return false;
    }
    case DisplayKind::graphic:
        if (object.source_movie)
            if (const auto* shape = object.source_movie->find<swf::Shape>(object.character))
                return render::shape_contains(*shape, local);
        return false;
    case DisplayKind::morph_shape:
        if (object.source_movie)
            if (const auto* morph = object.source_movie->find<swf::MorphShape>(object.character))
                return render::shape_contains(swf::morph_shape_at(*morph, object.ratio), local);
        return false;
    case DisplayKind::button: {
        // The records of the hit state: shapes to their outline, anything else to its box.
        const swf::Movie* movie = object.source_movie;
        for (const swf::ButtonRecord* record : static_cast<const Button&>(object).hit_records()) {
            auto undo = inverse(record->matrix);
            if (!movie || !undo) continue;
            swf::Point inner = undo->apply(local);
            if (const auto* shape = movie->find<swf::Shape>(record->character)) {
                if (render::shape_contains(*shape, inner)) return true;
            } else if (auto box = character_bounds(*movie, record->character); box && inside(*box, inner)) {
                return true;
            }
        }
        return false;
    }
    default: {
        auto box = content_bounds(object);
        return box && inside(*box, local);
    }
    }
}

bool hit_in_parent(const DisplayObject& object, swf::Point outer, ScriptMasks masks) {
    auto undo = inverse(object.matrix);
    return undo && hit_local(object, undo->apply(outer), masks);
}

bool hit_from_stage(const DisplayObject& object, swf::Point stage, ScriptMasks masks) {
    auto undo = inverse(world_matrix(object));
    return undo && hit_local(object, undo->apply(stage), masks);
}

} // namespace

bool hit_test(const DisplayObject& object, swf::Point stage) {
    return hit_from_stage(object, stage, ScriptMasks::apply);
}

} // namespace mv::engine
