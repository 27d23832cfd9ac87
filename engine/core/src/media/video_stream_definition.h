#pragma once
// DefineVideoStream: an embedded video's size, frame count, codec and how it is to be shown.

#include "media/video_packet.h"

#include <cstdint>
#include <optional>
#include <span>

namespace mv::engine::media {

struct VideoStreamDefinition {
    std::uint16_t frame_count = 0;
    std::uint16_t width = 0; // pixels
    std::uint16_t height = 0;
    std::uint8_t deblocking = 0; // 0: as the stream says, 1: off, 2..: the filter's strength
    bool smoothing = false;
    std::optional<VideoCodec> codec; // nothing for a codec id no codec has
};

// `body` is the tag body with the leading character id; nothing when it is too short.
std::optional<VideoStreamDefinition> read_video_stream_definition(std::span<const std::uint8_t> body);

} // namespace mv::engine::media
