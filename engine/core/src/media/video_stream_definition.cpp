/*
 * Reads the fixed 10-byte body that describes an embedded video stream, with its 16-bit fields
 * little-endian.
 */
#include "media/video_stream_definition.h"

namespace mv::engine::media {

std::optional<VideoStreamDefinition> read_video_stream_definition(std::span<const std::uint8_t> body) {
    constexpr std::size_t size = 10;
    if (body.size() < size) return std::nullopt;
    auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(body[at] | (body[at + 1] << 8)); };
    VideoStreamDefinition definition;
    definition.frame_count = u16(2);
    definition.width = u16(4);
    definition.height = u16(6);
    // 0x05 gives deblocking 2 with smoothing on.
    definition.deblocking = (body[8] >> 1) & 0x07;
    definition.smoothing = (body[8] & 0x01) != 0;
    // An unknown id leaves `codec` empty, but the definition is still returned.
    definition.codec = video_codec_from_id(body[9]);
    return definition;
}

} // namespace mv::engine::media
