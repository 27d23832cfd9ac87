// Video a movie carries in its own tags: the frame a video shows follows its ratio as the timeline
// moves, forward frame by frame and back again (decoding starts over from the first frame); scripts
// see the stream's size.
#include "media/flv_reader.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"
#include "video_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

// A movie of one frame per picture of the Sorenson clip: VideoFrame n, and the video moved on to ratio n.
swf::Movie clip_movie() {
    media::FlvReader reader;
    reader.append(clip_bytes("flv1"));
    reader.finish();
    MovieBuilder b(clip_width, clip_height);
    b.define(video_stream(1, 10));
    std::uint16_t n = 0;
    while (auto tag = reader.next()) {
        if (tag->type != media::FlvTagType::video) continue;
        if (n > 0) b.next_frame();
        // SWF keeps the picture without the FLV tag's leading codec byte.
        std::vector<std::uint8_t> body = {1, 0, std::uint8_t(n), std::uint8_t(n >> 8)};
        body.insert(body.end(), tag->data.begin() + 1, tag->data.end());
        b.tag(swf::RawTag{static_cast<std::uint16_t>(swf::TagCode::video_frame), body});
        swf::PlaceObject p = n == 0 ? named(1, 1, "v") : move(1, swf::Matrix{});
        p.ratio = n;
        b.tag(p);
        if (n == 0)
            b.tag(actions(R"as(push "v"; getVariable; push "width"; getMember; push "x"; add2
                               push "v"; getVariable; push "height"; getMember; add2; trace)as"));
        ++n;
    }
    return b.build();
}

int grey_at(MoviePlayer& player) {
    Canvas canvas(clip_width, clip_height, 0);
    player.render(canvas.target());
    EXPECT_TRUE(near(canvas.at(10, 20), 0xffff0000u, 24)) << hex(canvas.at(10, 20));
    return channel(canvas.at(50, 20), 8);
}

TEST(EmbeddedVideo, ShowsTheFrameItsRatioNamesForwardAndBack) {
    HeadlessHost host;
    MoviePlayer player(host.host());
    player.load(clip_movie());
    player.set_viewport({0, 0, clip_width, clip_height});
    ASSERT_EQ(player.total_frames(), 10u);
    EXPECT_EQ(host.log.traces(), std::vector<std::string>{"64x48"}) << "scripts see the stream's size";
    EXPECT_NEAR(grey_at(player), clip_grey(0), 24);
    for (int frame = 1; frame <= 7; ++frame)
        player.advance();
    EXPECT_NEAR(grey_at(player), clip_grey(7), 24);
    player.goto_frame(2);
    EXPECT_NEAR(grey_at(player), clip_grey(2), 24);
    player.goto_frame(9);
    EXPECT_NEAR(grey_at(player), clip_grey(9), 24);
}

} // namespace
} // namespace mv::engine
