#include "mv/engine/display_changes.h"
#include "filters/filter.h"
#include "mv/engine/bitmap.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_clip.h"
#include "mv/engine/video.h"

#include <bit>
#include <cmath>
#include <functional>
#include <string>

namespace mv::engine {

namespace {

// Pixels past a leaf's own bounds that drawing may touch: anti-aliasing and minimum-width pens.
constexpr int bounds_margin = 2;

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t mix_number(std::uint64_t h, double v) {
    return mix(h, std::bit_cast<std::uint64_t>(v));
}

// What a filter list looks like, folded into a key: any change to a filter redraws what it covers.
std::uint64_t filters_key(std::uint64_t h, const std::vector<swf::Filter>& filters) {
    for (const swf::Filter& filter : filters) {
        h = mix(h, 0xF1 + filter.index());
        std::visit(
            [&](const auto& f) {
                if constexpr (requires { f.style; }) {
                    const swf::ShadowStyle& s = f.style;
                    for (double v : {s.blur_x, s.blur_y, s.angle, s.distance, s.strength})
                        h = mix_number(h, v);
                    h = mix(h, std::uint64_t(s.passes) << 4 | s.inner | s.knockout << 1 |
                                   s.composite_source << 2 | std::uint64_t(s.on_top) << 3);
                }
                if constexpr (requires { f.color; }) h = mix(h, swf::premultiplied_argb(f.color));
                if constexpr (requires { f.highlight; })
                    h = mix(mix(h, swf::premultiplied_argb(f.highlight)), swf::premultiplied_argb(f.shadow));
                if constexpr (requires { f.stops; })
                    for (const swf::GradientStop& stop : f.stops)
                        h = mix(mix(h, stop.ratio), swf::premultiplied_argb(stop.color));
                if constexpr (requires { f.matrix; })
                    for (float v : f.matrix)
                        h = mix_number(h, v);
                if constexpr (requires { f.blur_x; })
                    h = mix(mix_number(mix_number(h, f.blur_x), f.blur_y), std::uint64_t(f.passes));
            },
            filter);
    }
    return h;
}

PixelRect grown(const PixelRect& r, const filters::FilterMargin& m) {
    return r.empty() ? r : PixelRect{r.left - m.x, r.top - m.y, r.right + m.x, r.bottom + m.y};
}

struct Collector {
    const swf::Movie& movie;
    swf::Matrix to_device;
    std::vector<DisplayItem>& out;
    std::vector<std::int32_t> path;
    filters::FilterMargin reach{}; // what the filters of the objects around the current one add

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
        // A setMask mask is seen only through what it masks; where it lies counts as a change there.
        if (obj.script_masked()) return;
        if (const MovieClip* clip = obj.as_movie_clip()) {
            if (const DisplayObject* mask = clip->script_mask()) {
                swf::Matrix w = world_matrix(*mask);
                for (double term : {w.a, w.b, w.c, w.d, w.tx, w.ty})
                    context_key = mix(context_key, std::uint64_t(std::int64_t(term * 1024)));
                if (const MovieClip* mask_clip = mask->as_movie_clip())
                    context_key = mix(mix(context_key, mask_clip->serial()), mask_clip->drawing().revision());
                else if (mask->kind() == DisplayKind::edit_text) {
                    const auto& field = static_cast<const EditText&>(*mask);
                    context_key = mix(mix(mix(context_key, std::hash<std::u16string>{}(field.text())),
                                          std::uint64_t(field.scroll)),
                                      std::uint64_t(field.hscroll));
                }
            }
        }
        if (obj.blend_mode != swf::BlendMode::normal)
            context_key = mix(mix(context_key, 0xB1), int(obj.blend_mode));
        if (obj.cache_as_bitmap) context_key = mix(context_key, 0xCA);
        context_key = filters_key(context_key, obj.filters);
        filters::FilterMargin outer_reach = reach;
        filters::FilterMargin own =
            filters::filter_margin(obj.filters, std::hypot(to_device.a, to_device.b) * swf::twips_per_pixel);
        reach = {reach.x + own.x, reach.y + own.y};
        swf::Matrix m = parent * obj.matrix;
        if (obj.scroll_rect) {
            // The clip shows its content moved by the rectangle's corner, within the rectangle.
            const swf::Rect& r = *obj.scroll_rect;
            context_key = mix(mix(mix(mix(context_key, r.x_min), r.y_min), r.x_max), r.y_max);
            m = m * swf::Matrix{1, 0, 0, 1, double(-r.x_min), double(-r.y_min)};
        }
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
                item.bounds = grown(device_bounds(*bounds, to_device * item.matrix, bounds_margin), reach);
                out.push_back(std::move(item));
            }
        } else if (obj.kind() == DisplayKind::bitmap && static_cast<const Bitmap&>(obj).attached) {
            // Attached BitmapData: its size, and any change of its pixels, count.
            const BitmapPixels& pixels = *static_cast<const Bitmap&>(obj).attached;
            DisplayItem item;
            item.path = path;
            item.matrix = m;
            item.color_transform = cx;
            item.context_key = mix(context_key, pixels.version());
            swf::Rect extent{0, pixels.width() * 20, 0, pixels.height() * 20};
            item.bounds = grown(device_bounds(extent, to_device * m, bounds_margin), reach);
            out.push_back(std::move(item));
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
            item.bounds = grown(device_bounds(*bounds, to_device * m, bounds_margin), reach);
            out.push_back(std::move(item));
        }
        path.pop_back();
        reach = outer_reach;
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
