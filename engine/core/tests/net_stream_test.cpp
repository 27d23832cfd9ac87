// NetStream on the manual clock: what onStatus hears and in which order, the pictures a video on
// the stage shows as the clock moves, seeking to the keyframe at or before a time, and the errors of
// a missing or damaged file.
#include "media/flv_reader.h"
#include "mv/engine/movie_player.h"
#include "render_test_support.h"
#include "sound_test_support.h"
#include "video_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// A 64 x 48 stage with the video "v" on it; ns plays over a local connection, every status is traced
// as "<code> <level>", metadata as "meta <width>x<height>", and `script` follows.
struct Playing {
    HeadlessHost host;
    MoviePlayer player{host.host()};

    explicit Playing(std::string_view script) {
        MovieBuilder b(clip_width, clip_height);
        b.movie.header.version = 8;
        b.define(video_stream(1));
        b.tag(named(1, 1, "v"));
        b.tag(actions(std::string(R"as(
            push "nc", 0, "NetConnection"; newObject; setVariable
            push null, 1, "nc"; getVariable; push "connect"; callMethod; pop
            push "ns", "nc"; getVariable; push 1, "NetStream"; newObject; setVariable
            push "ns"; getVariable; push "onStatus"
            defineFunction (info) {
                push "info"; getVariable; push "code"; getMember; push " "; add2
                push "info"; getVariable; push "level"; getMember; add2; trace
            }
            setMember
            push "ns"; getVariable; push "onMetaData"
            defineFunction (info) {
                push "meta "; push "info"; getVariable; push "width"; getMember; add2; push "x"; add2
                push "info"; getVariable; push "height"; getMember; add2; trace
            }
            setMember
            push "ns"; getVariable; push 1, "v"; getVariable; push "attachVideo"; callMethod; pop
        )as") + std::string(script)));
        host.script_bridge.set_available(true);
        player.load(b.build());
        player.set_viewport({0, 0, clip_width, clip_height});
    }
    Lines take_traces() {
        Lines lines = host.log.traces();
        host.log.clear();
        return lines;
    }
    // Answers the movie's one load, then lets it hear the answer.
    void answer(std::vector<std::uint8_t> bytes) {
        ASSERT_EQ(host.navigator.loads().size(), 1u);
        EXPECT_EQ(host.navigator.loads()[0].request.url, "clip.flv");
        host.navigator.loads()[0].reply->complete(std::move(bytes));
        player.advance();
    }
    // The movie's one load, for a test that answers it in pieces.
    LoadReply& the_load() {
        EXPECT_EQ(host.navigator.loads().size(), 1u);
        return *host.navigator.loads().at(0).reply;
    }
    void pass(double ms) {
        host.clock.advance(ms);
        player.advance();
    }
    // The grey the video shows on its right half (-1: it shows the stage's white, no picture).
    int shown_grey() {
        Canvas canvas(clip_width, clip_height, 0);
        player.render(canvas.target());
        const std::uint32_t px = canvas.at(50, 20);
        if (near(canvas.at(10, 20), 0xffffffffu, 2)) return -1;
        return channel(px, 8);
    }
};

constexpr const char* play_clip = R"as(
    push "clip.flv", 1, "ns"; getVariable; push "play"; callMethod; pop
)as";

TEST(NetStream, PlaysToTheEndOnTheHostClockAndTellsOnStatusInTheReferenceOrder) {
    Playing movie(play_clip);
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), Lines{});
    EXPECT_EQ(movie.shown_grey(), -1);
    movie.answer(clip_bytes("flv1"));
    EXPECT_EQ(movie.take_traces(),
              (Lines{"NetStream.Play.Start status", "meta 64x48", "NetStream.Buffer.Full status"}));
    EXPECT_NEAR(movie.shown_grey(), clip_grey(0), 24);
    movie.pass(250);
    EXPECT_FALSE(movie.player.last_changes().empty()) << "a new picture is a change for the host to draw";
    EXPECT_NEAR(movie.shown_grey(), clip_grey(2), 24);
    EXPECT_EQ(movie.take_traces(), Lines{});
    movie.pass(650);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(9), 24);
    EXPECT_EQ(movie.take_traces(), Lines{}) << "the last frame is still showing";
    movie.pass(100);
    EXPECT_EQ(movie.take_traces(), (Lines{"NetStream.Play.Stop status", "NetStream.Buffer.Empty status"}));
    movie.pass(1000);
    EXPECT_EQ(movie.take_traces(), Lines{});
    EXPECT_TRUE(movie.player.last_changes().empty()) << "the last picture stays";
    EXPECT_NEAR(movie.shown_grey(), clip_grey(9), 24);
}

// A picture shown at its own size on whole pixels is converted straight into the target; clipped,
// moved or scaled it is painted from its converted pixels. Either way the same picture shows, and
// nothing outside the video changes.
TEST(NetStream, APictureConvertedIntoTheTargetMatchesThePaintedOne) {
    Playing movie(play_clip);
    movie.player.advance();
    movie.answer(clip_bytes("flv1"));
    movie.pass(250);
    Canvas whole(clip_width, clip_height, 0);
    movie.player.render(whole.target());
    ASSERT_NEAR(channel(whole.at(50, 20), 8), clip_grey(2), 24);

    Canvas clipped(clip_width, clip_height, 0);
    RenderTarget part = clipped.target();
    part.clip = {{0, 0, 40, clip_height}};
    movie.player.render(part);
    Canvas offset(clip_width + 16, clip_height + 12, 0);
    RenderTarget moved = offset.target();
    moved.origin_x = 8;
    moved.origin_y = 6;
    movie.player.render(moved);
    for (int y = 0; y < clip_height; ++y)
        for (int x = 0; x < clip_width; ++x) {
            if (x < 40) {
                ASSERT_EQ(hex(clipped.at(x, y)), hex(whole.at(x, y))) << x << "," << y;
            }
            ASSERT_EQ(hex(offset.at(x + 8, y + 6)), hex(whole.at(x, y))) << x << "," << y;
        }
    EXPECT_EQ(clipped.at(50, 20), 0u) << "outside the clip";
    EXPECT_EQ(offset.at(4, 3), 0u) << "outside the object rectangle";
    EXPECT_EQ(offset.at(clip_width + 12, clip_height + 9), 0u) << "outside the object rectangle";

    movie.player.set_viewport({0, 0, clip_width * 2, clip_height * 2});
    Canvas doubled(clip_width * 2, clip_height * 2, 0);
    movie.player.render(doubled.target());
    EXPECT_EQ(hex(doubled.at(101, 41)), hex(whole.at(50, 20)));
    EXPECT_EQ(hex(doubled.at(21, 41)), hex(whole.at(10, 20)));

    // Beside the video the background still shows: here the bands that show-all scaling leaves.
    movie.player.set_viewport({0, 0, clip_width + 32, clip_height});
    Canvas banded(clip_width + 32, clip_height, 0);
    movie.player.render(banded.target());
    EXPECT_EQ(hex(banded.at(4, 20)), hex(0xffffffffu));
    EXPECT_EQ(hex(banded.at(clip_width + 28, 20)), hex(0xffffffffu));
    EXPECT_EQ(hex(banded.at(16 + 50, 20)), hex(whole.at(50, 20)));
}

// The container reaches ns.seek, ns.pause, ns.time and the buffer's figures through ExternalInterface
// callbacks.
constexpr const char* controls = R"as(
    push "clip.flv", 1, "ns"; getVariable; push "play"; callMethod; pop
    push "ns"; getVariable; push "seek"; getMember; push "ns"; getVariable; push "seek", 3
    push "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
    push "ns"; getVariable; push "pause"; getMember; push "ns"; getVariable; push "pause", 3
    push "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
    defineFunction () { push "ns"; getVariable; push "time"; getMember; return }
    push null, "time", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
    defineFunction () {
        push "ns"; getVariable; push "bytesLoaded"; getMember; push "/"; add2
        push "ns"; getVariable; push "bytesTotal"; getMember; add2; push " buffer "; add2
        push "ns"; getVariable; push "bufferLength"; getMember; add2; push " of "; add2
        push "ns"; getVariable; push "bufferTime"; getMember; add2; return
    }
    push null, "buffer", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
)as";

std::string invoke(const std::string& name, const std::string& argument = "") {
    return "<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>" + argument +
           "</arguments></invoke>";
}

TEST(NetStream, PauseHoldsThePictureAndSeekGoesToTheKeyframeAtOrBefore) {
    Playing movie(controls);
    movie.player.advance();
    movie.answer(clip_bytes("flv1"));
    movie.take_traces();
    movie.pass(300);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.3</number>");
    const std::string size = std::to_string(clip_bytes("flv1").size());
    EXPECT_EQ(movie.player.call_function(invoke("buffer")),
              "<string>" + size + "/" + size + " buffer 0.6 of 0.1</string>");
    movie.player.call_function(invoke("pause", "<true/>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Pause.Notify status"});
    movie.pass(400);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(3), 24);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.3</number>");

    // Keyframes lie at 0 and 0.5 s: 0.8 shows the one at 0.5, paused still.
    movie.player.call_function(invoke("seek", "<number>0.8</number>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Seek.Notify status"});
    EXPECT_NEAR(movie.shown_grey(), clip_grey(5), 24);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.5</number>");
    movie.pass(500);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(5), 24);

    movie.player.call_function(invoke("pause", "<false/>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Unpause.Notify status"});
    movie.pass(200);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(7), 24);
    movie.player.call_function(invoke("seek", "<number>0.45</number>"));
    movie.take_traces();
    EXPECT_NEAR(movie.shown_grey(), clip_grey(0), 24);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0</number>");
}

// A stream paused before its file arrives (as players do to show a video's first picture without
// playing it) shows that picture and stays there.
// A clip with sound: what is heard is the frame's tone, and the picture shown is the frame the sound
// is at, within one frame, as the clock moves in steps that do not line up with the frames; paused,
// the sound falls silent and the picture holds.
TEST(NetStream, PicturesFollowTheSoundWithinOneFrame) {
    Playing movie(controls);
    movie.answer(clip_bytes("flv1_adpcm"));
    double played_ms = 0;
    auto step = [&] {
        movie.pass(55);
        played_ms += 55;
        const std::vector<std::int16_t>& samples = movie.host.audio.samples();
        ASSERT_GE(samples.size(), 441u * 2);
        const double level = peak(test::channel(samples, 0, samples.size() / 2 - 441, 441));
        const int sound_frame = static_cast<int>(std::lround(level / 1000)) - 1;
        const int picture_frame = (movie.shown_grey() - 16 + 10) / 20;
        EXPECT_GE(sound_frame, 0) << "at " << played_ms << " ms the sound is heard";
        EXPECT_NEAR(picture_frame, sound_frame, 1) << "at " << played_ms << " ms";
        EXPECT_NEAR(picture_frame, played_ms / 100, 1) << "at " << played_ms << " ms";
    };
    for (int i = 0; i < 9; ++i)
        step();
    movie.player.call_function(invoke("pause", "<true/>"));
    const int held = movie.shown_grey();
    const std::size_t before = movie.host.audio.frames();
    movie.pass(200);
    EXPECT_EQ(movie.shown_grey(), held);
    EXPECT_EQ(peak(test::channel(movie.host.audio.samples(), 0, before, movie.host.audio.frames() - before)),
              0);
    movie.player.call_function(invoke("pause", "<false/>"));
    for (int i = 0; i < 9; ++i)
        step();
    EXPECT_EQ(movie.host.audio.frames(), (18u * 55 + 200) * 441 / 10);
}

// An FLV's AAC sound (its AudioSpecificConfig first, then raw frames) is decoded and heard.
TEST(NetStream, AacSoundIsHeard) {
    const std::vector<std::int16_t> tone = sine(440, 0.5, 44100, 44100);
    std::vector<std::uint8_t> config;
    const auto packets = encode(AV_CODEC_ID_AAC, tone, 44100, &config);
    if (!packets) GTEST_SKIP() << "no AAC encoder";
    FlvBuilder file;
    std::vector<std::uint8_t> header{0xaf, 0};
    header.insert(header.end(), config.begin(), config.end());
    file.tag(8, 0, header);
    for (std::size_t i = 0; i < packets->size(); ++i) {
        std::vector<std::uint8_t> body{0xaf, 1};
        body.insert(body.end(), (*packets)[i].begin(), (*packets)[i].end());
        file.tag(8, static_cast<std::uint32_t>(i * 1024 * 1000 / 44100), body);
    }
    Playing movie(play_clip);
    movie.answer(file.bytes());
    for (int i = 0; i < 6; ++i)
        movie.pass(100);
    const std::vector<double> heard =
        test::channel(movie.host.audio.samples(), 0, 44100 / 10, 44100 * 4 / 10);
    EXPECT_NEAR(frequency(heard), 440, 9);
    EXPECT_NEAR(rms(heard), 0.5 * 32767 / std::sqrt(2.0), 0.5 * 32767 / std::sqrt(2.0) * 0.15);
}

// The stage gets the clip "p" holding "c", each with a Sound ("sp", "sc"), and "ms" the movie-wide
// Sound; "attach" and "detach" are callbacks that attach the stream's sound to c and take it away.
constexpr const char* routed_sound = R"as(
    push 5, "p", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push 1, "c", 2, "p"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push "c", "p"; getVariable; push "c"; getMember; setVariable
    push "sp", "p"; getVariable; push 1, "Sound"; newObject; setVariable
    push "sc", "c"; getVariable; push 1, "Sound"; newObject; setVariable
    push "ms", 0, "Sound"; newObject; setVariable
    defineFunction () { push "ns"; getVariable; push 1, "c"; getVariable; push "attachAudio"; callMethod; pop }
    push null, "attach", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
    defineFunction () { push false, 1, "c"; getVariable; push "attachAudio"; callMethod; pop }
    push null, "detach", 3, "flash.external.ExternalInterface"; getVariable; push "addCallback"; callMethod; pop
)as";

// The peaks of the left and right channels over the last 10 ms heard.
std::pair<double, double> last_peaks(const Playing& movie) {
    const std::vector<std::int16_t>& samples = movie.host.audio.samples();
    const std::size_t from = samples.size() / 2 - 441;
    return {peak(test::channel(samples, 0, from, 441)), peak(test::channel(samples, 1, from, 441))};
}

// The level of a stream's sound, against the same clip heard with no Sound set anywhere: a stream no
// clip took is heard through the movie-wide mix alone; once a clip attached it, that clip's Sound and
// its parents' shape it too; detached, it is silent.
TEST(NetStream, AttachedSoundIsHeardThroughTheClip) {
    struct Case {
        const char* name;
        std::string script;
        double left, right; // of the level heard with no Sound set
    };
    const std::string attach = R"as(
        push "ns"; getVariable; push 1, "c"; getVariable; push "attachAudio"; callMethod; pop
    )as";
    auto call = [](const char* sound, const char* method, int value) {
        return "push " + std::to_string(value) + ", 1, \"" + sound + "\"; getVariable; push \"" + method +
               "\"; callMethod; pop\n";
    };
    const std::vector<Case> cases = {
        {"not attached, the clip's volume does not reach it", call("sc", "setVolume", 30), 1, 1},
        {"not attached, the movie-wide volume does", call("ms", "setVolume", 40), 0.4, 0.4},
        {"attached, the clip's volume 30", attach + call("sc", "setVolume", 30), 0.3, 0.3},
        {"attached, the clip's, its parent's and the movie-wide volume",
         attach + call("sc", "setVolume", 60) + call("sp", "setVolume", 50) + call("ms", "setVolume", 50),
         0.15, 0.15},
        {"attached, the clip's pan to the right", attach + call("sc", "setPan", 100), 0, 1},
        {"attached, then false", attach + R"as(
            push false, 1, "c"; getVariable; push "attachAudio"; callMethod; pop
         )as",
         0, 0},
        {"attached to the parent first, then to the clip",
         R"as(push "ns"; getVariable; push 1, "p"; getVariable; push "attachAudio"; callMethod; pop
         )as" +
             attach + call("sc", "setVolume", 30) +
             R"as(push false, 1, "p"; getVariable; push "attachAudio"; callMethod; pop
         )as",
         0.3, 0.3},
    };
    auto heard = [](const std::string& script) {
        Playing movie(std::string(routed_sound) + script + play_clip);
        movie.answer(clip_bytes("flv1_adpcm"));
        movie.pass(250);
        return last_peaks(movie);
    };
    const auto [full_left, full_right] = heard("");
    ASSERT_GT(full_left, 1000);
    ASSERT_GT(full_right, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [left, right] = heard(c.script);
        EXPECT_NEAR(left / full_left, c.left, 0.02);
        EXPECT_NEAR(right / full_right, c.right, 0.02);
    }
}

// Attached while it plays, the sound takes the clip's volume at once; detached, it falls silent but
// keeps its time, so the pictures go on; attached again, it is heard where the clip has got to.
TEST(NetStream, SoundAttachedAndDetachedWhilePlaying) {
    Playing full(std::string(routed_sound) + play_clip);
    Playing routed(std::string(routed_sound) + R"as(
        push 30, 1, "sc"; getVariable; push "setVolume"; callMethod; pop
    )as" + play_clip);
    full.answer(clip_bytes("flv1_adpcm"));
    routed.answer(clip_bytes("flv1_adpcm"));
    auto ratio = [&](double ms) {
        full.pass(ms);
        routed.pass(ms);
        return last_peaks(routed).first / last_peaks(full).first;
    };
    EXPECT_NEAR(ratio(150), 1, 0.02) << "not attached yet";
    routed.player.call_function(invoke("attach"));
    EXPECT_NEAR(ratio(150), 0.3, 0.02);
    routed.player.call_function(invoke("detach"));
    EXPECT_EQ(ratio(150), 0);
    EXPECT_EQ(routed.shown_grey(), full.shown_grey()) << "the stream's clock went on";
    routed.player.call_function(invoke("attach"));
    EXPECT_NEAR(ratio(150), 0.3, 0.02);
}

TEST(NetStream, PausedWhileLoadingItWaitsOnItsFirstPicture) {
    Playing movie(controls);
    movie.player.call_function(invoke("pause", "<true/>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Pause.Notify status"});
    movie.player.advance();
    movie.answer(clip_bytes("flv1"));
    EXPECT_EQ(movie.take_traces(),
              (Lines{"NetStream.Play.Start status", "meta 64x48", "NetStream.Buffer.Full status"}));
    movie.pass(500);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(0), 24);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0</number>");
}

// AMF0 for hand-made script data: a name, then an object (ECMA array) of numbers, strings, arrays of
// numbers and objects.
struct Amf0 {
    std::vector<std::uint8_t> bytes;
    void text(const std::string& t) {
        bytes.push_back(std::uint8_t(t.size() >> 8));
        bytes.push_back(std::uint8_t(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    Amf0& string(const std::string& t) {
        bytes.push_back(0x02);
        text(t);
        return *this;
    }
    void number(double v) {
        bytes.push_back(0x00);
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(std::uint8_t(bits >> shift));
    }
    Amf0& number_member(const std::string& name, double v) {
        text(name);
        number(v);
        return *this;
    }
    Amf0& numbers_member(const std::string& name, const std::vector<double>& values) {
        text(name);
        const auto n = static_cast<std::uint32_t>(values.size());
        bytes.insert(bytes.end(), {0x0a, std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8),
                                   std::uint8_t(n)});
        for (double v : values)
            number(v);
        return *this;
    }
    Amf0& begin_object_member(const std::string& name) {
        text(name);
        bytes.push_back(0x03);
        return *this;
    }
    Amf0& string_member(const std::string& name, const std::string& v) {
        text(name);
        return string(v);
    }
    Amf0& begin_object() {
        bytes.insert(bytes.end(), {0x08, 0, 0, 0, 0});
        return *this;
    }
    Amf0& end_object() {
        bytes.insert(bytes.end(), {0, 0, 0x09});
        return *this;
    }
};

TEST(NetStream, ScriptDataReachesTheMethodItNamesWhenThePlayheadPassesIt) {
    Playing movie(R"as(
        push "ns"; getVariable; push "onCuePoint"
        defineFunction (info) {
            push "cue "; push "info"; getVariable; push "name"; getMember; add2; push " "; add2
            push "info"; getVariable; push "time"; getMember; add2; trace
        }
        setMember
        push "clip.flv", 1, "ns"; getVariable; push "play"; callMethod; pop
    )as");
    const std::vector<std::uint8_t> meta = Amf0()
                                               .string("onMetaData")
                                               .begin_object()
                                               .number_member("width", 64)
                                               .number_member("height", 48)
                                               .end_object()
                                               .bytes;
    const std::vector<std::uint8_t> cue = Amf0()
                                              .string("onCuePoint")
                                              .begin_object()
                                              .string_member("name", "mark")
                                              .number_member("time", 0.2)
                                              .end_object()
                                              .bytes;
    movie.player.advance();
    movie.answer(FlvBuilder().tag(18, 0, meta).tag(18, 200, cue).tag(8, 400, {0x2e, 0}).bytes());
    EXPECT_EQ(movie.take_traces(),
              (Lines{"NetStream.Play.Start status", "meta 64x48", "NetStream.Buffer.Full status"}));
    movie.pass(150);
    EXPECT_EQ(movie.take_traces(), Lines{});
    movie.pass(100);
    EXPECT_EQ(movie.take_traces(), Lines{"cue mark 0.2"});
    movie.pass(200);
    EXPECT_EQ(movie.take_traces(), (Lines{"NetStream.Play.Stop status", "NetStream.Buffer.Empty status"}));
}

// The flashsv clip marks every frame a keyframe; its metadata here lists only those at 0 and 0.3 s,
// and seeking follows the list.
TEST(NetStream, SeekingFollowsTheKeyframesTheMetadataLists) {
    Playing movie(controls);
    media::FlvReader clip;
    clip.append(clip_bytes("flashsv"));
    clip.finish();
    std::vector<media::FlvTag> video;
    while (auto tag = clip.next())
        if (tag->type == media::FlvTagType::video) video.push_back(std::move(*tag));
    ASSERT_EQ(video.size(), 10u);
    auto metadata = [](double first, double fourth) {
        return Amf0()
            .string("onMetaData")
            .begin_object()
            .number_member("width", 64)
            .number_member("height", 48)
            .begin_object_member("keyframes")
            .numbers_member("times", {0, 0.3})
            .numbers_member("filepositions", {first, fourth})
            .end_object()
            .end_object()
            .bytes;
    };
    // Where the video tags land: after the header and the metadata, each tag 15 bytes more than its body.
    const std::size_t first = 13 + 15 + metadata(0, 0).size();
    std::size_t fourth = first;
    for (std::size_t i = 0; i < 3; ++i)
        fourth += 15 + video[i].data.size();
    FlvBuilder file;
    file.tag(18, 0, metadata(double(first), double(fourth)));
    for (const media::FlvTag& tag : video)
        file.tag(9, tag.timestamp_ms, tag.data);
    movie.player.advance();
    movie.answer(file.bytes());
    movie.take_traces();
    movie.player.call_function(invoke("seek", "<number>0.45</number>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Seek.Notify status"});
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.3</number>");
    EXPECT_NEAR(movie.shown_grey(), clip_grey(3), 24);
}

// How a file that played while it arrived ends.
const Lines progressive_end{"NetStream.Buffer.Flush status", "NetStream.Play.Stop status",
                            "NetStream.Buffer.Empty status"};

// Where the pieces of a file cut it: a few bytes into the first tag at or after `ms`, so that the
// tags before it have all arrived and that one has not.
std::size_t cut_before(const std::vector<std::uint8_t>& file, std::uint32_t ms) {
    media::FlvReader reader;
    reader.append(file);
    reader.finish();
    while (auto tag = reader.next())
        if (tag->timestamp_ms >= ms) return static_cast<std::size_t>(tag->position) + 5;
    return file.size();
}

// The host hands the file over in pieces between frames, the way a slow download comes: playback
// starts once bufferTime (0.1 s) of it is there, waits when it catches up with the bytes, seeks
// only within what came, and ends with the statuses of a file that played while it arrived.
TEST(NetStream, PlaysWhileTheFileArrivesInPieces) {
    Playing movie(controls);
    movie.player.advance();
    LoadReply& reply = movie.the_load();
    const std::vector<std::uint8_t> file = clip_bytes("flv1");
    const std::span<const std::uint8_t> bytes(file);
    const std::string total = std::to_string(file.size());
    const std::size_t first = cut_before(file, 100), second = cut_before(file, 300),
                      third = cut_before(file, 600);
    ASSERT_LT(third, file.size());
    auto buffer = [&] { return movie.player.call_function(invoke("buffer")); };

    // The first picture alone is less than the buffer's time: the stream has started, not played.
    reply.append(bytes.first(first), file.size());
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), (Lines{"NetStream.Play.Start status", "meta 64x48"}));
    EXPECT_EQ(buffer(), "<string>" + std::to_string(first) + "/" + total + " buffer 0 of 0.1</string>");
    movie.pass(300);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0</number>");

    reply.append(bytes.subspan(first, second - first), file.size());
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Full status"});
    EXPECT_EQ(buffer(), "<string>" + std::to_string(second) + "/" + total + " buffer 0.2 of 0.1</string>");
    EXPECT_NEAR(movie.shown_grey(), clip_grey(0), 24);
    movie.pass(150);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(1), 24);
    EXPECT_EQ(movie.take_traces(), Lines{});
    // Past the last picture that came: the playhead waits there.
    movie.pass(100);
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Empty status"});
    movie.pass(500);
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.2</number>");
    EXPECT_NEAR(movie.shown_grey(), clip_grey(2), 24);

    reply.append(bytes.subspan(second, third - second), file.size());
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Full status"});
    EXPECT_EQ(buffer(), "<string>" + std::to_string(third) + "/" + total + " buffer 0.3 of 0.1</string>");
    movie.pass(100);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(3), 24);

    // 0.9 s has not arrived: the seek goes to the last keyframe that has, at 0.5 s.
    movie.player.call_function(invoke("seek", "<number>0.9</number>"));
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Seek.Notify status"});
    EXPECT_EQ(movie.player.call_function(invoke("time")), "<number>0.5</number>");
    EXPECT_NEAR(movie.shown_grey(), clip_grey(5), 24);
    movie.pass(100);
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Empty status"});

    reply.append(bytes.subspan(third));
    reply.finish();
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Full status"});
    EXPECT_EQ(buffer(), "<string>" + total + "/" + total + " buffer 0.4 of 0.1</string>");
    movie.pass(400);
    EXPECT_NEAR(movie.shown_grey(), clip_grey(9), 24);
    EXPECT_EQ(movie.take_traces(), Lines{});
    movie.pass(100);
    EXPECT_EQ(movie.take_traces(), progressive_end);
}

// With sound, the sound waits with the pictures: silent while the buffer fills again, heard again
// once it is full.
TEST(NetStream, TheSoundWaitsWithThePicturesForTheBytes) {
    Playing movie(controls);
    movie.player.advance();
    LoadReply& reply = movie.the_load();
    const std::vector<std::uint8_t> file = clip_bytes("flv1_adpcm");
    const std::span<const std::uint8_t> bytes(file);
    const std::size_t cut = cut_before(file, 400);
    ASSERT_LT(cut, file.size());
    auto heard_since = [&](std::size_t frame) {
        const std::vector<std::int16_t>& samples = movie.host.audio.samples();
        return peak(test::channel(samples, 0, frame, samples.size() / 2 - frame));
    };

    reply.append(bytes.first(cut));
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(),
              (Lines{"NetStream.Play.Start status", "meta 64x48", "NetStream.Buffer.Full status"}));
    std::size_t before = movie.host.audio.frames();
    movie.pass(200);
    EXPECT_GT(heard_since(before), 0);
    movie.pass(300);
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Empty status"});
    const auto waiting_at = movie.player.call_function(invoke("time"));
    before = movie.host.audio.frames();
    movie.pass(300);
    EXPECT_EQ(heard_since(before), 0) << "silent while the bytes are awaited";
    EXPECT_EQ(movie.player.call_function(invoke("time")), waiting_at);

    reply.append(bytes.subspan(cut));
    reply.finish();
    movie.player.advance();
    EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Buffer.Full status"});
    before = movie.host.audio.frames();
    movie.pass(200);
    EXPECT_GT(heard_since(before), 0);
    movie.pass(1000);
    EXPECT_EQ(movie.take_traces(), progressive_end);
}

TEST(NetStream, AMissingFileIsNotFoundAndADamagedOneStopsWithAnError) {
    {
        Playing movie(play_clip);
        movie.player.advance();
        ASSERT_EQ(movie.host.navigator.loads().size(), 1u);
        movie.host.navigator.loads()[0].reply->fail(404);
        movie.player.advance();
        EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Play.StreamNotFound error"});
    }
    {
        // The file breaks off inside its sixth frame: five frames play, then the error ends it.
        Playing movie(play_clip);
        movie.player.advance();
        std::vector<std::uint8_t> file = clip_bytes("flv1");
        file.resize(file.size() * 6 / 10);
        movie.answer(file);
        EXPECT_EQ(movie.take_traces(),
                  (Lines{"NetStream.Play.Start status", "meta 64x48", "NetStream.Buffer.Full status"}));
        movie.pass(2000);
        EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Play.FileStructureInvalid error"});
        EXPECT_GE(movie.shown_grey(), clip_grey(3) - 24);
    }
    {
        Playing movie(play_clip);
        movie.player.advance();
        movie.answer(std::vector<std::uint8_t>(100, 'x'));
        EXPECT_EQ(movie.take_traces(), Lines{"NetStream.Play.FileStructureInvalid error"});
    }
}

} // namespace
} // namespace mv::engine
