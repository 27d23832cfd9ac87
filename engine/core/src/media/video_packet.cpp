/*
 * Reads the header bytes of an FLV video tag and leaves the rest as the compressed data. The first
 * byte selects the codec, and the codec decides how many more header bytes to take off.
 */
#include "media/video_packet.h"

namespace mv::engine::media {

std::optional<VideoCodec> video_codec_from_id(unsigned id) {
    // A range check is enough because the ids run from 2 to 7 without a gap; a new codec must keep
    // it so.
    if (id < static_cast<unsigned>(VideoCodec::sorenson_h263) || id > static_cast<unsigned>(VideoCodec::avc))
        return std::nullopt;
    return static_cast<VideoCodec>(id);
}

std::optional<VideoPacket> split_flv_video_tag(std::span<const std::uint8_t> body) {
    if (body.empty()) return std::nullopt;
    const std::optional<VideoCodec> codec = video_codec_from_id(body[0] & 0x0f);
    if (!codec) return std::nullopt;
    VideoPacket packet;
    packet.codec = *codec;
    // The top four bits are the frame type: 0x17 is a keyframe (1) in H.264 (7).
    packet.keyframe = (body[0] >> 4) == 1;
    std::span<const std::uint8_t> rest = body.subspan(1);
    switch (*codec) {
    case VideoCodec::vp6:
    case VideoCodec::vp6_alpha:
        if (rest.empty()) return std::nullopt;
        // 0x80 cuts 8 pixels off the right and none off the bottom.
        packet.crop_right = rest[0] >> 4;
        packet.crop_bottom = rest[0] & 0x0f;
        rest = rest.subspan(1);
        break;
    case VideoCodec::avc:
        // AVCPacketType, then a composition time offset the engine does not reorder by.
        if (rest.size() < 4) return std::nullopt;
        if (rest[0] == 0)
            packet.kind = VideoPacket::Kind::avc_configuration;
        else if (rest[0] == 2)
            packet.kind = VideoPacket::Kind::avc_end;
        else if (rest[0] != 1)
            return std::nullopt;
        rest = rest.subspan(4);
        break;
    default:
        break;
    }
    packet.data = rest;
    return packet;
}

} // namespace mv::engine::media
