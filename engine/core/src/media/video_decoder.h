#pragma once
// Decodes the pictures of one video stream with FFmpeg into premultiplied 32-bit frames: Sorenson
// H.263, Screen video 1 and 2, VP6 (with or without alpha) and H.264 (which needs its configuration
// record before the first picture).
//
//   auto decoder = VideoDecoder::open(VideoCodec::vp6);    // null when FFmpeg lacks the codec
//   if (auto frame = decoder->decode(packet_bytes)) show(*frame);
//
// A picture decoded `when_drawn` keeps FFmpeg's frame (VideoFrame::planes) and is converted by its
// painter, straight into the surface it is drawn on.

#include "media/decoded_planes.h"
#include "media/ffmpeg_handles.h"
#include "media/video_packet.h"
#include "mv/engine/video_frame.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mv::engine::media {

class VideoDecoder {
  public:
    // `configuration`: H.264's AVCDecoderConfigurationRecord; empty for the other codecs.
    static std::unique_ptr<VideoDecoder> open(VideoCodec codec,
                                              std::span<const std::uint8_t> configuration = {});

    // The picture the packet completes, cropped by the given pixels on the right and the bottom; null
    // when the packet is damaged or completes none. A damaged packet spoils nothing after the next
    // keyframe.
    std::shared_ptr<const VideoFrame> decode(std::span<const std::uint8_t> packet, int crop_right = 0,
                                             int crop_bottom = 0);
    enum class Conversion { now, when_drawn };
    std::shared_ptr<const VideoFrame> decode(std::span<const std::uint8_t> packet, int crop_right,
                                             int crop_bottom, Conversion conversion);
    // Forgets the pictures decoded so far (before decoding from a keyframe again).
    void reset();

    VideoCodec codec() const { return m_codec; }

  private:
    explicit VideoDecoder(VideoCodec codec) : m_codec(codec) {}
    std::shared_ptr<const VideoFrame> convert(int crop_right, int crop_bottom, Conversion conversion);
    // The conversion of pictures of this size and format to 32-bit pixels.
    std::shared_ptr<VideoScaler> scaler_for(int width, int height, int format);
    // A picture of the size to convert into: one of those made before that nothing else holds any
    // longer, else a new one.
    std::shared_ptr<VideoFrame> picture_to_fill(int width, int height);

    VideoCodec m_codec;
    CodecContextPtr m_context;
    FramePtr m_frame;
    PacketPtr m_packet;
    std::shared_ptr<VideoScaler> m_scaler;
    std::vector<std::shared_ptr<VideoFrame>> m_pictures; // the last few made, for reuse
};

} // namespace mv::engine::media
