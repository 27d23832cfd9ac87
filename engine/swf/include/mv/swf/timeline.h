// Timelines: the main movie's and each sprite's frames, each a list of control tags in file order.
//
// A frame holds the tags that come before its ShowFrame. The display list at frame N is what you get
// by running the tags of frames 0..N in order from an empty list (or from frame N-1's list when
// playing forward). Tags not interpreted yet (actions, sounds, video frames, exports...) are kept as
// `RawTag`s at their place, so later parts of the engine can act on them without re-reading the file.
#pragma once

#include "mv/swf/filter.h"
#include "mv/swf/geometry.h"
#include "mv/swf/tag_codes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mv::swf {

// PlaceObject3 blend modes; 0 and 1 both mean normal.
enum class BlendMode : std::uint8_t {
    normal = 1,
    layer,
    multiply,
    screen,
    lighten,
    darken,
    difference,
    add,
    subtract,
    invert,
    alpha,
    erase,
    overlay,
    hardlight
};

// PlaceObject, PlaceObject2 and PlaceObject3. Absent optionals mean "not given by this tag".
struct PlaceObject {
    int version = 2; // 1, 2 or 3
    std::uint16_t depth = 0;
    bool move = false; // modify the object already at `depth` (PlaceObject2/3's move flag)
    std::optional<CharacterId> character;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> color_transform;
    std::optional<std::uint16_t> ratio; // morph ratio / video frame
    std::optional<std::string> name;
    std::optional<std::uint16_t> clip_depth; // the object masks depths (depth, clip_depth]
    // PlaceObject3 only:
    std::optional<std::string> class_name;
    std::optional<BlendMode> blend_mode;
    std::optional<bool> cache_as_bitmap;
    std::optional<bool> visible;
    std::optional<Rgba> background_color;
    std::vector<Filter> filters;            // empty if none
    std::vector<std::uint8_t> clip_actions; // CLIPACTIONS as stored, empty if none
};

struct RemoveObject {
    int version = 2; // 1 names the character too
    std::uint16_t depth = 0;
    std::optional<CharacterId> character;
};

struct SetBackgroundColor {
    Rgba color;
};

struct FrameLabel {
    std::string name;
    bool named_anchor = false;
};

// A tag kept as its bytes: DoAction, DoInitAction, StartSound, SoundStreamHead/Block, VideoFrame,
// ExportAssets, ImportAssets and anything else not interpreted yet.
struct RawTag {
    std::uint16_t code = 0;
    std::vector<std::uint8_t> data; // the tag body, without its header
    TagCode tag() const { return static_cast<TagCode>(code); }
};

using ControlTag = std::variant<PlaceObject, RemoveObject, SetBackgroundColor, FrameLabel, RawTag>;

struct Frame {
    std::vector<ControlTag> tags;
};

struct Timeline {
    std::vector<Frame> frames;
    std::map<std::string, std::size_t> labels; // label -> 0-based frame index, first occurrence wins
    std::uint16_t declared_frame_count = 0;    // as the header/tag says; `frames.size()` is what exists
    // A sprite's tag stream in bytes, as its clips' getBytesTotal reports it (0 for a main timeline).
    std::size_t byte_length = 0;
    // The tags ended with End, not with the end of the data.
    bool ended = true;
    // The last frame holds tags after the last ShowFrame: no ShowFrame closed it.
    bool last_frame_open = false;

    std::optional<std::size_t> frame_of_label(const std::string& label) const {
        auto it = labels.find(label);
        if (it == labels.end()) return std::nullopt;
        return it->second;
    }
};

// DefineSprite: a movie clip's own timeline.
struct Sprite {
    CharacterId id = 0;
    Timeline timeline;
};

} // namespace mv::swf
