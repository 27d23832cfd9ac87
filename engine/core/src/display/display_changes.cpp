#include "mv/engine/display_changes.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/video.h"

namespace mv::engine {

namespace {

// Pixels past a leaf's own bounds that drawing may touch: anti-aliasing and minimum-width pens.
constexpr int bounds_margin = 2;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

struct Collector {
    const swf::Movie& movie;
    swf::Matrix to_device;
    std::vector<DisplayItem>& out;
    std::vector<std::int32_t> path;

    void list(const DisplayList& list, const swf::Matrix& m, const swf::ColorTransform& cx,
              std::uint64_t context_key) {
        // Objects under a mask carry the mask's identity, so being masked or not counts as a change.
        std::int32_t mask_depth = 0, mask_end = 0;
        for (const auto& [depth, obj] : list.objects()) {
            std::uint64_t key = context_key;
            if (mask_end && depth > mask_depth && depth <= mask_end)
                key = mix(mix(key, mask_depth), mask_end);
            if (obj->is_mask()) {
                mask_depth = depth;
                mask_end = obj->clip_depth;
                key = mix(mix(key, 0xA5), obj->clip_depth);
            }
            object(*obj, m, cx, key);
        }
    }

    // What the clip drew, then its children.
    void clip_content(const MovieClip& clip, const swf::Matrix& m, const swf::ColorTransform& cx,
                      std::uint64_t context_key) {
        if (auto bounds = clip.drawing().bounds()) {
            DisplayItem item;
            item.path = path;
            item.path.push_back(drawing_depth);
            item.matrix = m;
            item.color_transform = cx;
            item.revision = clip.drawing().revision();
            item.context_key = context_key;
            item.bounds = device_bounds(*bounds, to_device * m, bounds_margin);
            out.push_back(std::move(item));
        }
        list(clip.display_list(), m, cx, context_key);
    }

    void object(const DisplayObject& obj, const swf::Matrix& parent, const swf::ColorTransform& parent_cx,
                std::uint64_t context_key) {
        if (!obj.visible) return;
        if (const MovieClip* clip = obj.as_movie_clip()) {
            // A setMask mask is seen only through what it masks; where it lies counts as a change there.
            if (clip->script_masked()) return;
            if (const MovieClip* mask = clip->script_mask()) {
                swf::Matrix w = world_matrix(*mask);
                for (double term : {w.a, w.b, w.c, w.d, w.tx, w.ty})
                    context_key = mix(context_key, std::uint64_t(std::int64_t(term * 1024)));
                context_key = mix(mix(context_key, mask->serial()), mask->drawing().revision());
            }
        }
        if (obj.blend_mode != swf::BlendMode::normal)
            context_key = mix(mix(context_key, 0xB1), int(obj.blend_mode));
        swf::Matrix m = parent * obj.matrix;
        swf::ColorTransform cx = combine(parent_cx, obj.color_transform);
        path.push_back(obj.depth);
        if (const MovieClip* clip = obj.as_movie_clip()) {
            clip_content(*clip, m, cx, context_key);
        } else if (obj.kind() == DisplayKind::button) {
            // The records of the current state, as if they were the button's children.
            const swf::Movie& source = obj.source_movie ? *obj.source_movie : movie;
            for (const swf::ButtonRecord* record : static_cast<const Button&>(obj).shown_records()) {
                auto bounds = character_bounds(source, record->character);
                if (!bounds) continue;
                DisplayItem item;
                item.path = path;
                item.path.push_back(record->depth);
                item.character = record->character;
                item.matrix = m * record->matrix;
                item.color_transform = combine(cx, record->color_transform);
                item.context_key = context_key;
                item.bounds = device_bounds(*bounds, to_device * item.matrix, bounds_margin);
                out.push_back(std::move(item));
            }
        } else if (auto bounds =
                       character_bounds(obj.source_movie ? *obj.source_movie : movie, obj.character)) {
            DisplayItem item;
            item.path = path;
            item.character = obj.character;
            item.matrix = m;
            item.color_transform = cx;
            item.ratio = obj.ratio;
            if (obj.kind() == DisplayKind::video)
                item.picture = static_cast<const Video&>(obj).attached_serial();
            item.context_key = context_key;
            item.bounds = device_bounds(*bounds, to_device * m, bounds_margin);
            out.push_back(std::move(item));
        }
        path.pop_back();
    }
};

} // namespace

std::vector<DisplayItem> snapshot_display(const swf::Movie& movie, const MovieClip& root,
                                          const swf::Matrix& to_device) {
    std::vector<DisplayItem> items;
    Collector collector{movie, to_device, items, {}};
    collector.clip_content(root, swf::Matrix{}, swf::ColorTransform{}, 0);
    return items;
}

void diff_snapshots(const std::vector<DisplayItem>& before, const std::vector<DisplayItem>& after,
                    DirtyRegion& dirty) {
    // Both lists are sorted by path (a depth-first walk in depth order), so one merge pass pairs them.
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && before[i].path < after[j].path)) {
            dirty.add(before[i++].bounds);
        } else if (i == before.size() || after[j].path < before[i].path) {
            dirty.add(after[j++].bounds);
        } else {
            if (!before[i].same_look(after[j]) || before[i].bounds != after[j].bounds) {
                dirty.add(before[i].bounds);
                dirty.add(after[j].bounds);
            }
            ++i;
            ++j;
        }
    }
}

} // namespace mv::engine
