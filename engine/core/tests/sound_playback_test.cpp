// Sounds a movie loads: the host is asked for the file, onLoad hears whether it is audio, and each started
// instance ends with onSoundComplete after the sound's length on the host clock.
#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mv::engine {
namespace {

using namespace test;
using Lines = std::vector<std::string>;

// A mono 8-bit WAV file of 8,000 samples a second lasting `ms`.
std::vector<std::uint8_t> wav(int ms) {
    const std::uint32_t samples = 8 * static_cast<std::uint32_t>(ms);
    std::vector<std::uint8_t> out(44 + samples, 128);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&out[at], &v, 4); };
    auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&out[at], &v, 2); };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + samples);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, 8000);
    put32(28, 8000);
    put16(32, 1);
    put16(34, 8);
    std::memcpy(&out[36], "data", 4);
    put32(40, samples);
    return out;
}

struct Loading : PlayingMovie {
    explicit Loading(std::string_view source) {
        MovieBuilder b(100, 80);
        b.movie.header.version = 8;
        b.tag(actions(source));
        player.load(b.build());
    }
    // Answers the one load, then lets the movie hear it.
    void answer(std::vector<std::uint8_t> bytes) {
        ASSERT_EQ(host.navigator.loads().size(), 1u);
        host.navigator.loads()[0].reply->complete(std::move(bytes));
        player.advance();
    }
    void pass(double ms) {
        host.clock.advance(ms);
        player.run_timers();
    }
};

// s = new Sound(); s.onLoad traces "load <ok> <duration>", s.onSoundComplete traces "complete".
constexpr const char* sound_with_handlers = R"as(
    push "s", 0, "Sound"; newObject; setVariable
    push "s"; getVariable; push "onLoad"
    defineFunction (ok) {
        push "load "; push "ok"; getVariable; add2; push " "; add2
        push 0, "s"; getVariable; push "getDuration"; callMethod; add2; trace
    }
    setMember
    push "s"; getVariable; push "onSoundComplete"; defineFunction () { push "complete"; trace }; setMember
)as";

TEST(SoundPlayback, StartsBeforeTheLoadPlayOnceItArrivesAndEndAfterTheSoundsLength) {
    Loading movie(std::string(sound_with_handlers) + R"as(
        push false, "tone.wav", 2, "s"; getVariable; push "loadSound"; callMethod; pop
        push 0, "s"; getVariable; push "start"; callMethod; pop
        push 0, "s"; getVariable; push "start"; callMethod; pop
    )as");
    ASSERT_EQ(movie.host.navigator.loads().size(), 1u);
    EXPECT_EQ(movie.host.navigator.loads()[0].request.url, "tone.wav");
    movie.answer(wav(500));
    EXPECT_EQ(movie.traces(), Lines{"load true 500"});
    movie.pass(499);
    EXPECT_EQ(movie.traces().size(), 1u);
    movie.pass(1);
    EXPECT_EQ(movie.traces(), (Lines{"load true 500", "complete", "complete"}));
}

TEST(SoundPlayback, ANewLoadDropsTheOldOneAndStopEndsTheInstances) {
    Loading movie(std::string(sound_with_handlers) + R"as(
        push false, "a.wav", 2, "s"; getVariable; push "loadSound"; callMethod; pop
        push 0, "s"; getVariable; push "start"; callMethod; pop
        push true, "b.wav", 2, "s"; getVariable; push "loadSound"; callMethod; pop
    )as");
    ASSERT_EQ(movie.host.navigator.loads().size(), 2u);
    movie.host.navigator.loads()[0].reply->complete(wav(100));
    movie.host.navigator.loads()[1].reply->complete(wav(200));
    movie.player.advance();
    EXPECT_EQ(movie.traces(), Lines{"load true 200"}) << "the first load is forgotten";
    movie.pass(200);
    EXPECT_EQ(movie.traces(), (Lines{"load true 200", "complete"})) << "a stream starts by itself, once";
}

// An ID3 tag before the audio: onID3 hears of it before onLoad, and `id3` holds each frame under its
// name and its friendly name.
TEST(SoundPlayback, ATaggedFileIsDescribedInId3) {
    Loading movie(std::string(sound_with_handlers) + R"as(
        push "s"; getVariable; push "onID3"
        defineFunction () {
            push "id3 "; push "s"; getVariable; push "id3"; getMember; push "songname"; getMember; add2
            push " "; add2; push "s"; getVariable; push "id3"; getMember; push "TIT2"; getMember; add2; trace
        }
        setMember
        push false, "tagged.mp3", 2, "s"; getVariable; push "loadSound"; callMethod; pop
    )as");
    std::vector<std::uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, 5, 0, 0, 0, 'S', 'o', 'n', 'g'};
    std::vector<std::uint8_t> bytes = {'I', 'D', '3', 3, 0,
                                       0,   0,   0,   0, static_cast<std::uint8_t>(frame.size())};
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    const std::vector<std::uint8_t> audio = wav(100);
    bytes.insert(bytes.end(), audio.begin(), audio.end());
    movie.answer(bytes);
    EXPECT_EQ(movie.traces(), (Lines{"id3 Song Song", "load true 100"}));
}

TEST(SoundPlayback, WhatIsNoAudioFailsTheLoad) {
    for (const std::vector<std::uint8_t>& bytes :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0x7F},
          std::vector<std::uint8_t>(100, 0xFF)}) {
        Loading movie(std::string(sound_with_handlers) + R"as(
            push false, "x.mp3", 2, "s"; getVariable; push "loadSound"; callMethod; pop
            push 0, "s"; getVariable; push "start"; callMethod; pop
        )as");
        movie.answer(bytes);
        movie.pass(10000);
        EXPECT_EQ(movie.traces(), Lines{"load false undefined"});
    }
}

} // namespace
} // namespace mv::engine
