/*
 * Sends one stream's compressed packets through FFmpeg and turns the finished pictures into BGRA
 * frames. open() sets up the codec context, and the frame and packet that the decode calls reuse.
 * decode() sends a packet, takes out what it completed and passes it to convert(), which writes
 * the pixels at once or hands on the planes for later. The scaler and the last few pictures are
 * kept between calls and shared with their users through shared_ptr, so a picture's use count
 * tells whether it may be overwritten.
 */
#include "media/video_decoder.h"

#include "media/ffmpeg_quiet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <limits>

namespace mv::engine::media {
namespace {

// FFmpeg gives Flash's VP6 its own ids, VP6F and VP6A (with alpha), apart from plain VP6.
AVCodecID codec_id(VideoCodec codec) {
    switch (codec) {
    case VideoCodec::sorenson_h263:
        return AV_CODEC_ID_FLV1;
    case VideoCodec::screen_video:
        return AV_CODEC_ID_FLASHSV;
    case VideoCodec::vp6:
        return AV_CODEC_ID_VP6F;
    case VideoCodec::vp6_alpha:
        return AV_CODEC_ID_VP6A;
    case VideoCodec::screen_video_2:
        return AV_CODEC_ID_FLASHSV2;
    case VideoCodec::avc:
        return AV_CODEC_ID_H264;
    }
    return AV_CODEC_ID_NONE;
}

// Pictures larger than the biggest stage a movie can have are damage, not video.
constexpr int max_side = 8192;
// Pictures kept for reuse: the one showing, the one before it, and one a script or a clear() holds.
constexpr std::size_t kept_pictures = 3;

} // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::open(VideoCodec codec,
                                                 std::span<const std::uint8_t> configuration) {
    quiet_ffmpeg();
    const AVCodec* found = avcodec_find_decoder(codec_id(codec));
    if (!found) return nullptr;
    // The constructor is private, which rules out make_unique. From here on an early return frees
    // whatever has been allocated.
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder(codec));
    decoder->m_context.reset(avcodec_alloc_context3(found));
    decoder->m_frame.reset(av_frame_alloc());
    decoder->m_packet.reset(av_packet_alloc());
    if (!decoder->m_context || !decoder->m_frame || !decoder->m_packet) return nullptr;
    AVCodecContext& context = *decoder->m_context;
    // One picture out for each packet in: the engine shows frames as they come.
    context.flags |= AV_CODEC_FLAG_LOW_DELAY;
    // FFmpeg's frame threading would hold pictures back by a packet for each extra thread.
    context.thread_count = 1;
    if (!configuration.empty()) {
        if (configuration.size() >
            std::size_t(std::numeric_limits<int>::max() - AV_INPUT_BUFFER_PADDING_SIZE))
            return nullptr;
        // FFmpeg's parsers may read a little past the end, hence the zeroed padding, which
        // extradata_size leaves out. The memory must come from av_malloc's family because the
        // context frees it, and it must be set before avcodec_open2().
        auto* extradata =
            static_cast<std::uint8_t*>(av_mallocz(configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extradata) return nullptr;
        std::memcpy(extradata, configuration.data(), configuration.size());
        context.extradata = extradata;
        context.extradata_size = static_cast<int>(configuration.size());
    }
    if (avcodec_open2(&context, found, nullptr) < 0) return nullptr;
    return decoder;
}

void VideoDecoder::reset() {
    // The context stays open with its configuration, so decoding can go on without another open().
    avcodec_flush_buffers(m_context.get());
}

std::shared_ptr<const VideoFrame> VideoDecoder::decode(std::span<const std::uint8_t> packet, int crop_right,
                                                       int crop_bottom) {
    return decode(packet, crop_right, crop_bottom, Conversion::now);
}

std::shared_ptr<const VideoFrame> VideoDecoder::decode(std::span<const std::uint8_t> packet, int crop_right,
                                                       int crop_bottom, Conversion conversion) {
    // To FFmpeg an empty packet means the end of the stream, after which it accepts no more until
    // flushed. The upper limit leaves room for padding within an int.
    if (packet.empty() || packet.size() > std::size_t(std::numeric_limits<int>::max() / 2)) return nullptr;
    AVPacket& in = *m_packet;
    // The copy gives the data the padding FFmpeg needs, which the caller's span does not promise.
    if (av_new_packet(&in, static_cast<int>(packet.size())) < 0) return nullptr;
    std::memcpy(in.data, packet.data(), packet.size());
    const int sent = avcodec_send_packet(m_context.get(), &in);
    // The decoder has taken its own reference by now, so the packet is released whether or not
    // sending worked.
    av_packet_unref(&in);
    if (sent < 0) return nullptr;
    std::shared_ptr<const VideoFrame> picture;
    // The newest picture the packet completed.
    while (avcodec_receive_frame(m_context.get(), m_frame.get()) == 0) {
        // When several pictures come out, the last one wins, even if its conversion failed and
        // gave null.
        picture = convert(crop_right, crop_bottom, conversion);
        av_frame_unref(m_frame.get());
    }
    return picture;
}

std::shared_ptr<VideoFrame> VideoDecoder::picture_to_fill(int width, int height) {
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // A use count of 1 means that only m_pictures still holds the picture. Its buffer is reused
    // when the pixel count matches, so 640x360 pixels also serve 360x640; otherwise the new
    // picture takes its slot. While all kept pictures are in use, the new one is returned without
    // being kept.
    auto unused = std::find_if(m_pictures.begin(), m_pictures.end(),
                               [](const std::shared_ptr<VideoFrame>& p) { return p.use_count() == 1; });
    if (unused != m_pictures.end() && (*unused)->pixels.size() == count) {
        (*unused)->width = width;
        (*unused)->height = height;
        return *unused;
    }
    auto picture = std::make_shared<VideoFrame>();
    picture->width = width;
    picture->height = height;
    picture->pixels.resize(count);
    if (unused != m_pictures.end())
        *unused = picture;
    else if (m_pictures.size() < kept_pictures)
        m_pictures.push_back(picture);
    return picture;
}

std::shared_ptr<VideoScaler> VideoDecoder::scaler_for(int width, int height, int format) {
    if (m_scaler && m_scaler->width == width && m_scaler->height == height && m_scaler->format == format)
        return m_scaler;
    // Source and target have the same size, so only the pixel format changes and point sampling
    // loses nothing. A scaler replaced here lives on while earlier planes hold it.
    ScalerPtr context(sws_getContext(width, height, static_cast<AVPixelFormat>(format), width, height,
                                     AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!context) return nullptr;
    m_scaler = std::make_shared<VideoScaler>(std::move(context));
    m_scaler->width = width;
    m_scaler->height = height;
    m_scaler->format = format;
    return m_scaler;
}

std::shared_ptr<const VideoFrame> VideoDecoder::convert(int crop_right, int crop_bottom,
                                                        Conversion conversion) {
    const AVFrame& frame = *m_frame;
    // A crop stays below one 16-pixel macroblock: 1088 rows with a crop of 8 give 1080.
    const int width = frame.width - std::clamp(crop_right, 0, 15);
    const int height = frame.height - std::clamp(crop_bottom, 0, 15);
    // Checked before any pixels are allocated; the largest picture allowed takes 256 MiB at 4
    // bytes a pixel.
    if (width <= 0 || height <= 0 || width > max_side || height > max_side) return nullptr;
    std::shared_ptr<VideoScaler> scaler = scaler_for(width, height, frame.format);
    if (!scaler) return nullptr;
    const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const bool opaque = !described || !(described->flags & AV_PIX_FMT_FLAG_ALPHA);
    // A new reference to the same buffers, not a copy of the pixels. It is needed because decode()
    // unrefs m_frame as soon as this returns.
    FramePtr reference(av_frame_clone(&frame));
    if (!reference) return nullptr;
    auto planes =
        std::make_shared<DecodedPlanes>(std::move(reference), width, height, opaque, std::move(scaler));
    // `pixels` stays empty here and the kept pictures are not used; FFmpeg's buffers stay alive as
    // long as the planes do.
    if (conversion == Conversion::when_drawn) {
        auto picture = std::make_shared<VideoFrame>();
        picture->width = width;
        picture->height = height;
        picture->opaque = opaque;
        picture->planes = std::move(planes);
        return picture;
    }
    std::shared_ptr<VideoFrame> picture = picture_to_fill(width, height);
    if (!planes->convert(picture->pixels.data(), std::ptrdiff_t(width) * 4)) return nullptr;
    // Set each time, since a reused picture still has the flag of its last use.
    picture->opaque = opaque;
    return picture;
}

} // namespace mv::engine::media
