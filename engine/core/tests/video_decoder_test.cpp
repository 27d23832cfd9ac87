// Each video codec FFmpeg can encode here decodes its clip to the pictures that were encoded: the
// red left half and the grey of the frame's number on the right, as opaque premultiplied pixels.
#include "media/flv_reader.h"
#include "media/video_decoder.h"
#include "media/video_packet.h"
#include "render_test_support.h"
#include "video_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv::engine::media {
namespace {

using test::clip_grey;
using test::hex;

// Every picture of a clip, decoded in order.
std::vector<std::shared_ptr<const VideoFrame>> decode_clip(const std::vector<std::uint8_t>& file) {
    FlvReader reader;
    reader.append(file);
    reader.finish();
    std::unique_ptr<VideoDecoder> decoder;
    std::vector<std::shared_ptr<const VideoFrame>> pictures;
    while (auto tag = reader.next()) {
        if (tag->type != FlvTagType::video) continue;
        std::optional<VideoPacket> packet = split_flv_video_tag(tag->data);
        if (!packet || packet->kind == VideoPacket::Kind::avc_end) continue;
        if (packet->kind == VideoPacket::Kind::avc_configuration) {
            decoder = VideoDecoder::open(packet->codec, packet->data);
            continue;
        }
        if (!decoder) decoder = VideoDecoder::open(packet->codec);
        if (!decoder) break;
        if (auto picture = decoder->decode(packet->data, packet->crop_right, packet->crop_bottom))
            pictures.push_back(std::move(picture));
    }
    EXPECT_TRUE(reader.at_end()) << reader.error();
    return pictures;
}

// The video tags of a clip, in order.
std::vector<FlvTag> video_tags(const std::string& codec) {
    FlvReader reader;
    reader.append(test::clip_bytes(codec));
    reader.finish();
    std::vector<FlvTag> video;
    while (auto tag = reader.next())
        if (tag->type == FlvTagType::video) video.push_back(std::move(*tag));
    return video;
}

// The right half of `picture` shows the grey of the clip's frame `n`.
bool shows_grey_of(const VideoFrame& picture, const std::vector<std::uint32_t>& pixels, int n) {
    const auto g = static_cast<std::uint32_t>(clip_grey(n));
    return test::near(pixels[20 * picture.width + 50], 0xff000000u | g << 16 | g << 8 | g, 24);
}

struct ClipCase {
    const char* codec;
    std::vector<int> probed; // frames whose colours are checked
};
void PrintTo(const ClipCase& c, std::ostream* out) {
    *out << c.codec;
}

class VideoDecoderClip : public testing::TestWithParam<ClipCase> {};

TEST_P(VideoDecoderClip, DecodesEveryFrameToItsColours) {
    const std::vector<std::uint8_t> file = test::clip_bytes(GetParam().codec);
    if (file.empty()) GTEST_SKIP() << "no encoder for " << GetParam().codec << " here";
    const auto pictures = decode_clip(file);
    ASSERT_EQ(pictures.size(), 10u);
    for (int n : GetParam().probed) {
        const VideoFrame& picture = *pictures[n];
        ASSERT_EQ(picture.width, test::clip_width);
        ASSERT_EQ(picture.height, test::clip_height);
        ASSERT_EQ(picture.pixels.size(), std::size_t(picture.width * picture.height));
        const std::uint32_t red = picture.pixels[20 * picture.width + 10];
        const std::uint32_t grey = picture.pixels[20 * picture.width + 50];
        const auto g = static_cast<std::uint32_t>(clip_grey(n));
        EXPECT_TRUE(test::near(red, 0xffff0000u, 24))
            << GetParam().codec << " frame " << n << ": " << hex(red);
        EXPECT_TRUE(test::near(grey, 0xff000000u | g << 16 | g << 8 | g, 24))
            << GetParam().codec << " frame " << n << ": " << hex(grey);
        EXPECT_TRUE(picture.opaque);
        EXPECT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                                [](std::uint32_t p) { return p >> 24 == 0xff; }))
            << GetParam().codec << " frame " << n << " has pixels that are not opaque";
    }
}

// The decoder draws a new picture over one that nothing holds any longer, never over one still held.
TEST(VideoDecoder, ReusesOnlyPicturesNothingElseHolds) {
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(VideoCodec::sorenson_h263);
    ASSERT_TRUE(decoder);
    std::shared_ptr<const VideoFrame> first, previous;
    int n = 0;
    for (const FlvTag& tag : video_tags("flv1")) {
        const auto packet = split_flv_video_tag(tag.data);
        ASSERT_TRUE(packet);
        std::shared_ptr<const VideoFrame> picture = decoder->decode(packet->data);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(shows_grey_of(*picture, picture->pixels, n)) << "frame " << n;
        if (!first) first = picture;
        previous = std::move(picture); // as a stream's feed holds the picture it shows
        ++n;
    }
    ASSERT_EQ(n, 10);
    EXPECT_TRUE(shows_grey_of(*first, first->pixels, 0)) << "a held picture was drawn over";
}

// FFmpeg's own Screen video 2 encoder writes frames between keyframes that leave the picture as it
// was; its keyframes (0 and 5) carry the clip's colours.
INSTANTIATE_TEST_SUITE_P(Codecs, VideoDecoderClip,
                         testing::Values(ClipCase{"flv1", {0, 4, 9}}, ClipCase{"flashsv", {0, 4, 9}},
                                         ClipCase{"flashsv2", {0, 5}}, ClipCase{"h264", {0, 4, 9}}));

// A picture decoded to be converted when drawn holds FFmpeg's frame, and converts into rows of any
// stride to the pixels decoding at once gives.
TEST(VideoDecoder, APictureConvertedWhenDrawnMatchesOneConvertedAtOnce) {
    std::unique_ptr<VideoDecoder> now = VideoDecoder::open(VideoCodec::sorenson_h263);
    std::unique_ptr<VideoDecoder> later = VideoDecoder::open(VideoCodec::sorenson_h263);
    ASSERT_TRUE(now && later);
    std::vector<std::shared_ptr<const VideoFrame>> kept;
    for (const FlvTag& tag : video_tags("flv1")) {
        const auto packet = split_flv_video_tag(tag.data);
        ASSERT_TRUE(packet);
        auto converted = now->decode(packet->data);
        auto deferred = later->decode(packet->data, 0, 0, VideoDecoder::Conversion::when_drawn);
        ASSERT_TRUE(converted && deferred);
        EXPECT_TRUE(deferred->pixels.empty());
        ASSERT_TRUE(deferred->planes);
        EXPECT_TRUE(deferred->opaque);
        kept.push_back(deferred); // later pictures must not change earlier ones
        const int w = deferred->width, h = deferred->height, stride = w + 3;
        std::vector<std::uint32_t> rows(std::size_t(stride) * h, 0x12345678u);
        ASSERT_TRUE(deferred->planes->convert(rows.data(), std::ptrdiff_t(stride) * 4));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(rows[std::size_t(y) * stride + x], converted->pixels[std::size_t(y) * w + x])
                    << "frame " << kept.size() - 1 << " at " << x << "," << y;
            EXPECT_EQ(rows[std::size_t(y) * stride + w], 0x12345678u) << "past the row";
        }
    }
    ASSERT_EQ(kept.size(), 10u);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::vector<std::uint32_t>* pixels = kept[i]->converted_pixels();
        ASSERT_TRUE(pixels);
        EXPECT_TRUE(shows_grey_of(*kept[i], *pixels, int(i))) << "frame " << i;
    }
}

TEST(VideoDecoder, DamagedPacketsGiveNoPictureAndTheNextKeyframeDecodes) {
    const std::vector<FlvTag> video = video_tags("flashsv");
    ASSERT_GE(video.size(), 2u);
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(VideoCodec::screen_video);
    ASSERT_TRUE(decoder);
    std::vector<std::uint8_t> cut(video[0].data.begin() + 1, video[0].data.begin() + 12);
    EXPECT_FALSE(decoder->decode(cut));
    const std::vector<std::uint8_t> noise(300, 0xa5);
    EXPECT_FALSE(decoder->decode(noise));
    const auto packet = split_flv_video_tag(video[1].data);
    ASSERT_TRUE(packet);
    EXPECT_TRUE(decoder->decode(packet->data));
}

TEST(VideoPacket, UnknownCodecsAndShortHeadersAreNoPackets) {
    EXPECT_FALSE(split_flv_video_tag(std::vector<std::uint8_t>{0x1f, 1, 2}));       // codec 15
    EXPECT_FALSE(split_flv_video_tag(std::vector<std::uint8_t>{0x14}));             // VP6 without its crop
    EXPECT_FALSE(split_flv_video_tag(std::vector<std::uint8_t>{0x17, 0x01, 0, 0})); // H.264 cut short
    const auto vp6 = split_flv_video_tag(std::vector<std::uint8_t>{0x14, 0x21, 9});
    ASSERT_TRUE(vp6);
    EXPECT_EQ(vp6->crop_right, 2);
    EXPECT_EQ(vp6->crop_bottom, 1);
    EXPECT_TRUE(vp6->keyframe);
    EXPECT_EQ(vp6->data.size(), 1u);
}

} // namespace
} // namespace mv::engine::media
