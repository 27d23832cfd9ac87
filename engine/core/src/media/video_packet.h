#pragma once
// The codecs video in SWF and FLV files comes in (their numbers are the files' codec ids), and the
// split of an FLV video tag's body into what the decoder needs: the codec, whether the frame is a
// keyframe, and the compressed picture (or, for H.264, the decoder configuration).

#include <cstdint>
#include <optional>
#include <span>

namespace mv::engine::media {

enum class VideoCodec : std::uint8_t {
    sorenson_h263 = 2,
    screen_video = 3,
    vp6 = 4,
    vp6_alpha = 5,
    screen_video_2 = 6,
    avc = 7,
};

// A codec id as a file gives it, or nothing for ids no codec has.
std::optional<VideoCodec> video_codec_from_id(unsigned id);

struct VideoPacket {
    enum class Kind {
        picture,
        avc_configuration, // an AVCDecoderConfigurationRecord, before the first picture
        avc_end,           // the end of the H.264 sequence: nothing to decode
    };

    VideoCodec codec = VideoCodec::sorenson_h263;
    Kind kind = Kind::picture;
    bool keyframe = false;
    std::span<const std::uint8_t> data;
    // VP6 in FLV codes its picture in whole macroblocks; these many pixels are cut off the right and
    // the bottom.
    std::uint8_t crop_right = 0;
    std::uint8_t crop_bottom = 0;
};

// Nothing when the body is too short for its codec's header or names no known codec. The packet
// refers into `body`.
std::optional<VideoPacket> split_flv_video_tag(std::span<const std::uint8_t> body);

} // namespace mv::engine::media
