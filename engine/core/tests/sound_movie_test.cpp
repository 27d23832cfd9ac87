// A movie's sound as the host hears it: the recording output's samples for the timeline's sounds
// (StartSound with its SOUNDINFO), the Sound class's library sounds with their volume, pan and
// transform, loops and onSoundComplete on the manual clock, and a stream sound keeping its timeline
// in step.
#include "mv/engine/button.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/button.h"
#include "render_test_support.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr double frame_ms = 40; // 25 frames a second: 1764 sample frames each
constexpr std::size_t tick = 1764;

// Assembler that calls `method` of the variable `var` with the arguments `pushed` (in reverse order,
// ending on the stack's top) and drops the result.
std::string call(std::string_view var, std::string_view method, std::string_view pushed = "", int count = 0) {
    return std::string(pushed) + " push " + std::to_string(count) + ", \"" + std::string(var) +
           "\"; getVariable; push \"" + std::string(method) + "\"; callMethod; pop\n";
}

// s = new Sound(<target>) with the library sound `name` attached.
std::string attached(std::string_view name, bool on_this) {
    std::string out = on_this
                          ? "push \"s\", \"this\"; getVariable; push 1, \"Sound\"; newObject; setVariable\n"
                          : "push \"s\", 0, \"Sound\"; newObject; setVariable\n";
    return out + call("s", "attachSound", "push \"" + std::string(name) + "\";", 1);
}

struct SoundMovie : PlayingMovie {
    explicit SoundMovie(MovieBuilder& b) {
        b.movie.header.frame_rate = 25 << 8;
        b.movie.header.version = 8;
        player.load(b.build());
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            host.clock.advance(frame_ms);
            player.advance();
            player.run_timers();
        }
    }
    const std::vector<std::int16_t>& samples() const { return host.audio.samples(); }
    std::int16_t left(std::size_t frame) const { return samples().at(frame * 2); }
    std::int16_t right(std::size_t frame) const { return samples().at(frame * 2 + 1); }
};

// A StartSound of a 440 Hz tone: the output holds the tone, at its level, from the frame it started.
TEST(SoundMovie, TimelineSoundIsHeard) {
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, sine(440, 0.5, 44100)));
    b.tag(start_sound(1));
    SoundMovie m(b);
    m.frames(10);
    ASSERT_EQ(m.host.audio.frames(), 10 * tick);
    for (int side : {0, 1}) {
        const std::vector<double> heard = channel(m.samples(), side, 0, 10 * tick);
        EXPECT_NEAR(frequency(heard), 440, 1);
        EXPECT_NEAR(rms(heard), 0.5 * 32767 / std::sqrt(2.0), 30);
        EXPECT_NEAR(peak(heard), 0.5 * 32767, 2);
    }
}

// SOUNDINFO: sync no-multiple starts nothing while the sound plays, sync stop silences it, loops and
// in/out points shape what is heard.
TEST(SoundMovie, SoundInfoOfStartSound) {
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, level(4000, 44100)));
    b.define(pcm_sound(2, level(100, 1000)));
    b.tag(start_sound(1));
    b.next_frame().tag(start_sound(1, {.no_multiple = true}));
    b.next_frame().tag(start_sound(1));
    b.next_frame().tag(start_sound(1, {.stop = true}));
    b.next_frame().tag(start_sound(2, {.in_point = 200, .out_point = 700, .loops = 2}));
    b.next_frame().tag(actions("stop"));
    SoundMovie m(b);
    m.frames(6);
    EXPECT_EQ(m.left(tick - 1), 4000);     // frame 0
    EXPECT_EQ(m.left(2 * tick - 1), 4000); // frame 1: still one instance
    EXPECT_EQ(m.left(3 * tick - 1), 8000); // frame 2: a second one
    EXPECT_EQ(m.left(4 * tick - 1), 0);    // frame 3: both stopped
    // Frame 4: 500 frames twice over, then silence.
    EXPECT_EQ(m.left(4 * tick), 100);
    EXPECT_EQ(m.left(4 * tick + 999), 100);
    EXPECT_EQ(m.left(4 * tick + 1000), 0);
}

// An envelope of StartSound fades the left side in and the right side out.
TEST(SoundMovie, EnvelopeOfStartSound) {
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, level(8000, 10000)));
    b.tag(start_sound(1, {.envelope = {{0, 0, 32768}, {4000, 32768, 0}}}));
    SoundMovie m(b);
    m.frames(4);
    EXPECT_EQ(m.left(0), 0);
    EXPECT_EQ(m.right(0), 8000);
    EXPECT_NEAR(m.left(1000), 2000, 1);
    EXPECT_NEAR(m.right(1000), 6000, 1);
    EXPECT_EQ(m.left(5000), 8000);
    EXPECT_EQ(m.right(5000), 0);
}

// A stereo library sound, 10000 on the left and 2000 on the right, played by script after `setup`.
struct MixCase {
    std::string setup;
    int left, right;
};

const std::string start = call("s", "start");
const std::string volume50 = call("s", "setVolume", "push 50;", 1);
// s.setTransform({ll: ...}) with the members after "ll" as given.
std::string transform(std::string_view members) {
    return call("s", "setTransform", "push \"ll\", " + std::string(members) + ", 4; initObject;", 1);
}

class SoundMixes : public ::testing::TestWithParam<MixCase> {};

TEST_P(SoundMixes, VolumePanAndTransformAsHeard) {
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < 44100; ++i)
        stereo.insert(stereo.end(), {10000, 2000});
    MovieBuilder b(100, 80);
    b.define(define_sound(1, sound_flags(3, 3, true, true), 44100, bytes_of(stereo)));
    b.movie.exports["level"] = 1;
    b.tag(actions(attached("level", true) + GetParam().setup));
    SoundMovie m(b);
    m.frames(2);
    EXPECT_NEAR(m.left(2 * tick - 1), GetParam().left, 1) << GetParam().setup;
    EXPECT_NEAR(m.right(2 * tick - 1), GetParam().right, 1) << GetParam().setup;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SoundMixes,
    ::testing::Values(MixCase{start, 10000, 2000}, MixCase{"", 0, 0}, MixCase{volume50 + start, 5000, 1000},
                      MixCase{start + call("s", "setVolume", "push 0;", 1), 0, 0},
                      MixCase{call("s", "setPan", "push -100;", 1) + start, 10000, 0},
                      MixCase{call("s", "setPan", "push 50;", 1) + start, 5000, 2000},
                      MixCase{transform("0, \"lr\", 100, \"rl\", 100, \"rr\", 0") + start, 2000, 10000},
                      MixCase{transform("50, \"lr\", 50, \"rl\", 0, \"rr\", 100") + start, 6000, 2000},
                      MixCase{"push \"g\", 0, \"Sound\"; newObject; setVariable\n" +
                                  call("g", "setVolume", "push 50;", 1) + volume50 + start,
                              2500, 500},
                      MixCase{start + call("s", "stop"), 0, 0}, MixCase{start + start, 20000, 4000},
                      MixCase{start + "stopSounds\n", 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// start(offset, loops): each loop plays from the offset to the end, and onSoundComplete comes once,
// when the last loop ends; the output falls silent there.
TEST(SoundMovie, LoopsAndCompletionOnTheClock) {
    std::vector<std::int16_t> ramp(4410); // 100 ms
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::int16_t>(i + 1);
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, ramp));
    b.movie.exports["ramp"] = 1;
    b.tag(actions(attached("ramp", false) + R"as(
        push 0, "s"; getVariable; push "getDuration"; callMethod; trace
        push "s"; getVariable; push "onSoundComplete"
        defineFunction () { push "complete "; getTime; add2; trace }
        setMember
    )as" + call("s", "start", "push 3, 0.05;", 2)));
    SoundMovie m(b);
    m.frames(3);
    EXPECT_EQ(m.host.log.traces(), (std::vector<std::string>{"100"}));
    m.frames(1);
    EXPECT_EQ(m.host.log.traces(), (std::vector<std::string>{"100", "complete 160"}));
    m.frames(2);
    EXPECT_EQ(m.left(0), 2206);    // 50 ms in
    EXPECT_EQ(m.left(2204), 4410); // the first loop's end
    EXPECT_EQ(m.left(2205), 2206); // the next loop from the offset again
    EXPECT_EQ(m.left(3 * 2205 - 1), 4410);
    EXPECT_EQ(peak(channel(m.samples(), 0, 3 * 2205, 6 * tick - 3 * 2205)), 0); // 150 ms: over
    EXPECT_EQ(m.host.log.traces().size(), 2u);
}

// A sound file loaded with loadSound is decoded and heard: a 22,050 Hz WAV tone at its pitch, from
// the start() after it arrived.
TEST(SoundMovie, LoadedSoundIsHeard) {
    MovieBuilder b(100, 80);
    b.tag(actions(std::string("push \"s\", 0, \"Sound\"; newObject; setVariable\n") +
                  call("s", "loadSound", "push false, \"tone.wav\";", 2) + R"as(
        push "s"; getVariable; push "onLoad"
        defineFunction (ok) { push 0, "s"; getVariable; push "start"; callMethod; pop }
        setMember
    )as"));
    SoundMovie m(b);
    ASSERT_EQ(m.host.navigator.loads().size(), 1u);
    m.host.navigator.loads()[0].reply->complete(wav_file(sine(660, 0.25, 22050, 22050), 22050));
    m.frames(10);
    const std::vector<double> heard = channel(m.samples(), 1, tick, 8 * tick);
    EXPECT_NEAR(frequency(heard), 660, 2);
    EXPECT_NEAR(peak(heard), 0.25 * 32767, 0.25 * 32767 * 0.03);
}

// StartSound2 names its sound by class: the export name here.
TEST(SoundMovie, StartSound2FindsItsSoundByName) {
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, level(1234, 44100)));
    b.movie.exports["Chime"] = 1;
    swf::BitWriter body;
    for (char c : std::string_view("Chime"))
        body.u8(static_cast<std::uint8_t>(c));
    body.u8(0);
    write_sound_info(body, {});
    b.tag(swf::RawTag{static_cast<std::uint16_t>(swf::TagCode::start_sound2), body.data()});
    SoundMovie m(b);
    m.frames(1);
    EXPECT_EQ(m.left(tick - 1), 1234);
}

// stopAllSounds silences a Sound's instances for good: no onSoundComplete comes for them, and a
// start after it plays and completes as usual.
TEST(SoundMovie, StopAllSoundsEndsInstancesWithoutCompletion) {
    MovieBuilder b(100, 80);
    b.define(pcm_sound(1, level(700, 2205))); // 50 ms
    b.movie.exports["blip"] = 1;
    b.tag(actions(attached("blip", false) + R"as(
        push "s"; getVariable; push "onSoundComplete"
        defineFunction () { push "complete "; getTime; add2; trace }
        setMember
    )as" + start + "stopSounds\n"));
    b.next_frame().tag(actions(start)).tag(actions("stop"));
    SoundMovie m(b);
    m.frames(4);
    EXPECT_EQ(m.host.log.traces(), (std::vector<std::string>{"complete 120"}));
    EXPECT_EQ(m.left(0), 0);
    EXPECT_EQ(m.left(tick), 700);
}

// A stream whose blocks carry the frame's number as their level: each tick's sound is its frame's,
// and when the host's ticks come late the timeline catches up with the sound instead of lagging.
TEST(SoundMovie, StreamKeepsTheTimelineInStep) {
    MovieBuilder b(100, 80);
    b.tag(sound_stream_head(sound_flags(3, 3, true, false), tick));
    for (int frame = 0; frame < 30; ++frame) {
        if (frame > 0) b.next_frame();
        b.tag(sound_stream_block(bytes_of(level(static_cast<std::int16_t>(100 * (frame + 1)), tick))));
    }
    SoundMovie m(b);
    m.frames(5);
    EXPECT_EQ(m.player.current_frame(), 5u);
    for (std::size_t f = 0; f < 5; ++f) {
        EXPECT_EQ(m.left(f * tick), 100 * (f + 1)) << f;
        EXPECT_EQ(m.left(f * tick + tick - 1), 100 * (f + 1)) << f;
    }
    // Four frames' time in one tick.
    m.host.clock.advance(4 * frame_ms);
    m.player.advance();
    EXPECT_EQ(m.player.current_frame(), 9u);
    m.frames(1);
    EXPECT_EQ(m.player.current_frame(), 10u);
    EXPECT_EQ(m.left(9 * tick + 10), 1000); // frame 9's block, heard in its time
}

// DefineButtonSound: the pointer rolling over a button plays its roll-over sound, the press its press
// sound; transitions without a sound play nothing.
TEST(SoundMovie, ButtonSoundsFollowTheTransitions) {
    constexpr swf::CharacterId shape = 1, button_id = 2, over_sound = 3, press_sound = 4;
    MovieBuilder b(100, 80);
    b.define(rect_shape(shape, 0, 0, 40, 40, solid(rgb(255, 0, 0))));
    b.define(button(button_id,
                    {{swf::button_up | swf::button_over | swf::button_down | swf::button_hit, shape, 1}}));
    b.define(pcm_sound(over_sound, level(3000, 44100)));
    b.define(pcm_sound(press_sound, level(500, 44100)));
    swf::BitWriter sounds;
    sounds.u16(button_id);
    sounds.u16(0); // roll out: none
    sounds.u16(over_sound);
    write_sound_info(sounds, {});
    sounds.u16(press_sound);
    write_sound_info(sounds, {});
    sounds.u16(0); // release: none
    b.tag(swf::RawTag{static_cast<std::uint16_t>(swf::TagCode::define_button_sound), sounds.data()});
    b.tag(place(1, button_id)).tag(actions("stop"));
    SoundMovie m(b);
    m.frames(1);
    m.player.handle_input(MouseMove{20, 20});
    m.frames(1);
    m.player.handle_input(MouseDown{20, 20, MouseButton::left});
    m.frames(1);
    m.player.handle_input(MouseUp{20, 20, MouseButton::left});
    m.player.handle_input(MouseMove{90, 70});
    m.frames(1);
    EXPECT_EQ(m.left(tick - 1), 0);
    EXPECT_EQ(m.left(2 * tick - 1), 3000);
    EXPECT_EQ(m.left(3 * tick - 1), 3500);
    EXPECT_EQ(m.left(4 * tick - 1), 3500);
}

// Damaged sound data in every tag plays what it can and crashes nothing.
TEST(SoundMovie, DamagedSoundTagsAreSurvived) {
    MovieBuilder b(100, 80);
    b.define(define_sound(1, sound_flags(2, 3, true, true), 100000, std::vector<std::uint8_t>(50, 0xff)));
    b.define(swf::OpaqueDefinition{2, static_cast<std::uint16_t>(swf::TagCode::define_sound), {2, 0, 0x3f}});
    b.define(define_sound(3, sound_flags(1, 3, true, true), 100000, std::vector<std::uint8_t>(7, 0x81)));
    b.tag(start_sound(1)).tag(start_sound(2)).tag(start_sound(3)).tag(start_sound(99));
    b.tag(swf::RawTag{static_cast<std::uint16_t>(swf::TagCode::start_sound), {1}});
    b.tag(sound_stream_head(sound_flags(2, 3, true, false), 1152));
    b.tag(sound_stream_block(std::vector<std::uint8_t>(3, 0xff)));
    b.next_frame().tag(swf::RawTag{static_cast<std::uint16_t>(swf::TagCode::sound_stream_head), {}});
    b.tag(sound_stream_block(std::vector<std::uint8_t>(300, 0x55)));
    SoundMovie m(b);
    m.frames(4);
    EXPECT_EQ(m.host.audio.frames(), 4 * tick);
}

} // namespace
} // namespace mv::engine
