#pragma once
// Change tracking between two moments of playback: a flat record of everything drawable (each leaf
// with its composed placement), compared item by item to find the device pixels that may differ.

#include "mv/engine/render_rect.h"
#include "mv/swf/geometry.h"
#include "mv/swf/movie.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace mv::engine {

class MovieClip;

struct DisplayItem {
    std::vector<std::int32_t> path; // depths from the main timeline down to the leaf
    swf::CharacterId character = 0;
    swf::Matrix matrix; // composed, twips -> stage twips
    swf::ColorTransform color_transform;
    std::uint16_t ratio = 0;
    std::uint64_t picture = 0; // which picture of an attached stream a video shows
    // A clip's drawing: its revision (the drawing's leaf has the depth drawing_depth under the clip).
    std::uint64_t revision = 0;
    // The compositing around the leaf: which masks cover it, whether it is one, and the blend modes
    // of it and its parents.
    std::uint64_t context_key = 0;
    PixelRect bounds; // device pixels it may touch

    bool same_look(const DisplayItem& o) const {
        return character == o.character && matrix == o.matrix && color_transform == o.color_transform &&
               ratio == o.ratio && picture == o.picture && revision == o.revision &&
               context_key == o.context_key;
    }
};

// The depth a clip's drawing takes in a leaf's path: below every child.
constexpr std::int32_t drawing_depth = INT32_MIN;

// Leaves in drawing order (which is also the order of their paths). `to_device` maps stage twips to
// device pixels.
std::vector<DisplayItem> snapshot_display(const swf::Movie& movie, const MovieClip& root,
                                          const swf::Matrix& to_device);

// Adds to `dirty` the old and new bounds of every leaf that appeared, disappeared or changed.
void diff_snapshots(const std::vector<DisplayItem>& before, const std::vector<DisplayItem>& after,
                    DirtyRegion& dirty);

} // namespace mv::engine
