// The pieces under the movie's sound: decoding each SWF codec with FFmpeg, the mixer's instances (in
// and out points, loops, envelopes, channel matrices, streams) and the readers of the sound tags.
#include "media/sound_decoder.h"
#include "media/sound_mixer.h"
#include "media/sound_tags.h"
#include "sound_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace mv::engine {
namespace {

using namespace test;
using media::SoundCodec;

struct CodecCase {
    const char* name;
    SoundCodec codec;
    int rate;
    AVCodecID encoder; // AV_CODEC_ID_NONE: the samples go in as they are
    double level_tolerance;
};

class SoundCodecs : public ::testing::TestWithParam<CodecCase> {};

// A 440 Hz tone at half level comes out of each decoder at 44.1 kHz on both sides, at its pitch and
// (for the lossy codecs, within their tolerance) at its level.
TEST_P(SoundCodecs, DecodeAToneAtItsPitchAndLevel) {
    const CodecCase& c = GetParam();
    const std::vector<std::int16_t> tone = sine(440, 0.5, static_cast<std::size_t>(c.rate) / 2, c.rate);
    std::vector<std::uint8_t> data = bytes_of(tone);
    std::vector<std::vector<std::uint8_t>> packets{data};
    if (c.encoder != AV_CODEC_ID_NONE) {
        auto encoded = encode(c.encoder, tone, c.rate);
        if (!encoded) GTEST_SKIP() << "no encoder for " << c.name;
        packets = *encoded;
    }
    media::SoundFormat format{c.codec, c.rate, true, false};
    media::SoundDecoder decoder(format);
    ASSERT_TRUE(decoder.usable()) << c.name;
    std::vector<std::int16_t> pcm;
    for (const auto& packet : packets)
        decoder.decode(packet, pcm);
    decoder.flush(pcm);
    const std::size_t frames = pcm.size() / 2;
    ASSERT_GT(frames, 44100u * 4 / 10) << c.name; // most of the half second
    // The middle, away from the codec's start-up and tail.
    const std::size_t from = frames / 4, count = frames / 2;
    const std::vector<double> left = channel(pcm, 0, from, count), right = channel(pcm, 1, from, count);
    EXPECT_NEAR(frequency(left), 440, 440 * 0.02) << c.name;
    EXPECT_NEAR(rms(left), 0.5 * 32767 / std::sqrt(2.0), 0.5 * 32767 / std::sqrt(2.0) * c.level_tolerance)
        << c.name;
    EXPECT_EQ(left, right) << c.name << ": mono plays alike on both sides";
}

INSTANTIATE_TEST_SUITE_P(
    Each, SoundCodecs,
    ::testing::Values(
        CodecCase{"pcm_44k", SoundCodec::pcm_le, 44100, AV_CODEC_ID_NONE, 0.01},
        CodecCase{"native_pcm_22k", SoundCodec::native_pcm, 22050, AV_CODEC_ID_NONE, 0.02},
        CodecCase{"adpcm", SoundCodec::adpcm, 44100, AV_CODEC_ID_ADPCM_SWF, 0.05},
        CodecCase{"mp3", SoundCodec::mp3, 44100, AV_CODEC_ID_MP3, 0.15},
        CodecCase{"nellymoser_16k", SoundCodec::nellymoser_16k, 16000, AV_CODEC_ID_NELLYMOSER, 0.25},
        CodecCase{"nellymoser_8k", SoundCodec::nellymoser_8k, 8000, AV_CODEC_ID_NELLYMOSER, 0.25},
        CodecCase{"speex", SoundCodec::speex, 16000, AV_CODEC_ID_SPEEX, 0.4}),
    [](const auto& info) { return std::string(info.param.name); });

// ADPCM coded as one DefineSound body (one header, blocks of 4096 samples back to back).
TEST(SoundDecoding, AdpcmDefineSoundBodyDecodesWhole) {
    const std::vector<std::int16_t> tone = sine(1000, 0.25, 4096);
    auto packets = encode(AV_CODEC_ID_ADPCM_SWF, tone, 44100);
    ASSERT_TRUE(packets);
    ASSERT_FALSE(packets->empty());
    const std::vector<std::int16_t> pcm =
        media::decode_sound({SoundCodec::adpcm, 44100, true, false}, packets->front());
    ASSERT_EQ(pcm.size() / 2, 4096u);
    EXPECT_NEAR(frequency(channel(pcm, 0, 0, 4096)), 1000, 20);
}

// AAC, as FLV carries it: the AudioSpecificConfig first, then raw frames.
TEST(SoundDecoding, AacDecodesAfterItsConfiguration) {
    const std::vector<std::int16_t> tone = sine(440, 0.5, 22050, 44100);
    std::vector<std::uint8_t> config;
    auto packets = encode(AV_CODEC_ID_AAC, tone, 44100, &config);
    if (!packets) GTEST_SKIP() << "no AAC encoder";
    ASSERT_FALSE(config.empty());
    media::SoundDecoder decoder({SoundCodec::aac, 44100, true, true});
    std::vector<std::int16_t> pcm;
    decoder.decode(packets->front(), pcm);
    EXPECT_TRUE(pcm.empty()) << "nothing before the configuration";
    decoder.configure(config);
    for (const auto& packet : *packets)
        decoder.decode(packet, pcm);
    decoder.flush(pcm);
    const std::size_t frames = pcm.size() / 2;
    ASSERT_GT(frames, 20000u);
    const std::vector<double> middle = channel(pcm, 0, frames / 4, frames / 2);
    EXPECT_NEAR(frequency(middle), 440, 9);
    EXPECT_NEAR(rms(middle), 0.5 * 32767 / std::sqrt(2.0), 0.5 * 32767 / std::sqrt(2.0) * 0.15);
}

// 8-bit PCM is unsigned: 128 is silence.
TEST(SoundDecoding, EightBitPcmIsUnsigned) {
    const std::vector<std::uint8_t> data(100, 128);
    const std::vector<std::int16_t> pcm =
        media::decode_sound({SoundCodec::pcm_le, 44100, false, false}, data);
    ASSERT_EQ(pcm.size(), 200u);
    EXPECT_EQ(peak(channel(pcm, 0, 0, 100)), 0);
}

// A 16-bit sample cut in two by a block's end is kept for the next block.
TEST(SoundDecoding, PcmSampleSplitAcrossBlocks) {
    const std::vector<std::uint8_t> data = bytes_of(level(1000, 3));
    media::SoundDecoder decoder({SoundCodec::pcm_le, 44100, true, false});
    std::vector<std::int16_t> pcm;
    decoder.decode(std::span(data).first(3), pcm);
    decoder.decode(std::span(data).subspan(3), pcm);
    EXPECT_EQ(pcm, std::vector<std::int16_t>(6, 1000));
}

// Damaged or random data for every codec yields some samples or none, never a crash (the sanitizer
// builds check the reads).
TEST(SoundDecoding, DamagedDataDecodesToWhatItCan) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(3000);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(random());
    auto mp3 = encode(AV_CODEC_ID_MP3, sine(440, 0.5, 8000), 44100);
    ASSERT_TRUE(mp3);
    std::vector<std::uint8_t> cut = joined(*mp3);
    cut.resize(cut.size() / 2);
    for (std::size_t i = 100; i < cut.size(); i += 97)
        cut[i] ^= 0x5a;
    for (int codec : {0, 1, 2, 3, 4, 5, 6, 10, 11, 14, 15})
        for (int rate = 0; rate < 4; ++rate)
            for (const auto* data : {&noise, &cut}) {
                media::SoundFormat format{static_cast<SoundCodec>(codec), media::sound_rate_hz(rate), true,
                                          (rate & 1) != 0};
                const std::vector<std::int16_t> pcm = media::decode_sound(format, *data);
                EXPECT_EQ(pcm.size() % 2, 0u);
                EXPECT_LT(pcm.size(), 44100u * 2 * 60);
            }
}

std::shared_ptr<const media::Pcm> stereo_level(std::int16_t left, std::int16_t right, std::size_t frames) {
    auto pcm = std::make_shared<media::Pcm>();
    for (std::size_t i = 0; i < frames; ++i) {
        pcm->push_back(left);
        pcm->push_back(right);
    }
    return pcm;
}

// In and out points, loops: what the instance plays, frame for frame, and when it ends.
TEST(SoundMixing, InOutPointsAndLoops) {
    auto ramp = std::make_shared<media::Pcm>();
    for (std::int16_t i = 0; i < 10; ++i) {
        ramp->push_back(i);
        ramp->push_back(i);
    }
    media::SoundMixer mixer;
    const auto id = mixer.start({.pcm = ramp, .in_frame = 2, .out_frame = 5, .loops = 3});
    std::vector<std::int16_t> out;
    mixer.mix(8, out);
    EXPECT_EQ(channel(out, 0, 0, 8), (std::vector<double>{2, 3, 4, 2, 3, 4, 2, 3}));
    EXPECT_TRUE(mixer.take_ended().empty());
    mixer.mix(3, out);
    EXPECT_EQ(channel(out, 0, 0, 3), (std::vector<double>{4, 0, 0}));
    EXPECT_EQ(mixer.take_ended(), std::vector<media::SoundMixer::InstanceId>{id});
    EXPECT_FALSE(mixer.playing(id));
}

// Two instances add up, and the sum clips at 16 bits instead of wrapping.
TEST(SoundMixing, InstancesAddAndClip) {
    media::SoundMixer mixer;
    mixer.start({.pcm = stereo_level(20000, -20000, 4)});
    mixer.start({.pcm = stereo_level(20000, -20000, 2)});
    std::vector<std::int16_t> out;
    mixer.mix(4, out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768, 32767, -32768, 20000, -20000, 20000, -20000}));
}

// An envelope's levels, between its points linear, outside them held.
TEST(SoundMixing, EnvelopeShapesEachSide) {
    media::SoundMixer mixer;
    mixer.start({.pcm = stereo_level(10000, 10000, 500), .envelope = {{100, 0, 32768}, {300, 32768, 0}}});
    std::vector<std::int16_t> out;
    mixer.mix(500, out);
    struct Point {
        std::size_t frame;
        double left, right;
    };
    for (const Point& p : {Point{0, 0, 10000}, Point{100, 0, 10000}, Point{200, 5000, 5000},
                           Point{250, 7500, 2500}, Point{300, 10000, 0}, Point{499, 10000, 0}}) {
        EXPECT_NEAR(out[p.frame * 2], p.left, 1) << p.frame;
        EXPECT_NEAR(out[p.frame * 2 + 1], p.right, 1) << p.frame;
    }
}

// The channel matrix, asked at each mix: a change is heard from the next mix on.
TEST(SoundMixing, ChannelMatrixAskedAtEachMix) {
    media::ChannelMatrix matrix{0.5, 0, 0, 1};
    media::SoundMixer mixer;
    mixer.start({.pcm = stereo_level(1000, 3000, 100), .matrix = [&] { return matrix; }});
    std::vector<std::int16_t> out;
    mixer.mix(1, out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{500, 3000}));
    matrix = {0, 1, 1, 0}; // sides swapped
    mixer.mix(1, out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{3000, 1000}));
    matrix = {0.5, 0.5, 0.25, 0.25};
    mixer.mix(1, out);
    EXPECT_EQ(out, (std::vector<std::int16_t>{2000, 1000}));
}

// A stream plays what has come; time that passes before a block comes stays silent, and what comes
// later than the slack skips that time.
TEST(SoundMixing, StreamKeepsItsTime) {
    auto pcm = std::make_shared<media::Pcm>(4, 100); // two frames
    media::SoundMixer mixer;
    const auto id = mixer.start({.pcm = pcm, .stream = true, .stream_slack = 1});
    std::vector<std::int16_t> out;
    mixer.mix(4, out);
    EXPECT_EQ(channel(out, 0, 0, 4), (std::vector<double>{100, 100, 0, 0}));
    pcm->insert(pcm->end(), {1, 1, 2, 2, 3, 3, 4, 4}); // frames 2 to 5; 2 and 3 are past
    mixer.mix(3, out);
    EXPECT_EQ(channel(out, 0, 0, 3), (std::vector<double>{3, 4, 0}));
    EXPECT_EQ(mixer.played(id), 7u);
    EXPECT_TRUE(mixer.playing(id));
}

// PCM within the slack plays whole, from where the stream waited for it.
TEST(SoundMixing, StreamPlaysSlightlyLatePcmWhole) {
    auto pcm = std::make_shared<media::Pcm>(2, 100); // one frame
    media::SoundMixer mixer;
    mixer.start({.pcm = pcm, .stream = true, .stream_slack = 3});
    std::vector<std::int16_t> out;
    mixer.mix(3, out);
    EXPECT_EQ(channel(out, 0, 0, 3), (std::vector<double>{100, 0, 0}));
    pcm->insert(pcm->end(), {1, 1, 2, 2, 3, 3});
    mixer.mix(4, out);
    EXPECT_EQ(channel(out, 0, 0, 4), (std::vector<double>{1, 2, 3, 0}));
}

// The sound tags: fields as written, and nothing for a body cut short anywhere.
TEST(SoundTags, ReadAndRefuseTruncated) {
    swf::BitWriter info;
    write_sound_info(info, {.no_multiple = true,
                            .in_point = 10,
                            .out_point = 500,
                            .loops = 3,
                            .envelope = {{0, 1, 2}, {44100, 32768, 0}}});
    std::vector<std::uint8_t> start{7, 0};
    start.insert(start.end(), info.data().begin(), info.data().end());
    const auto read = media::read_start_sound(start);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, 7);
    EXPECT_TRUE(read->info.sync_no_multiple);
    EXPECT_FALSE(read->info.sync_stop);
    EXPECT_EQ(read->info.in_point_44k, 10u);
    EXPECT_EQ(read->info.out_point_44k, 500u);
    EXPECT_EQ(read->info.loops, 3);
    ASSERT_EQ(read->info.envelope.size(), 2u);
    EXPECT_EQ(read->info.envelope[1].position_44k, 44100u);
    EXPECT_EQ(read->info.envelope[1].left, 32768);
    for (std::size_t n = 0; n < start.size(); ++n)
        EXPECT_FALSE(media::read_start_sound(std::span(start).first(n))) << n;

    const swf::OpaqueDefinition sound =
        define_sound(3, sound_flags(2, 2, true, true), 1152, bytes_of(level(5, 4)));
    const auto defined = media::read_define_sound(sound.data);
    ASSERT_TRUE(defined);
    EXPECT_EQ(defined->id, 3);
    EXPECT_EQ(defined->format.codec, SoundCodec::mp3);
    EXPECT_EQ(defined->format.rate_hz, 22050);
    EXPECT_TRUE(defined->format.stereo);
    EXPECT_EQ(defined->sample_count, 1152u);
    EXPECT_EQ(defined->data.size(), 8u); // after the seek samples
    for (std::size_t n = 0; n < 9; ++n)
        EXPECT_FALSE(media::read_define_sound(std::span(sound.data).first(n))) << n;

    const swf::RawTag head = sound_stream_head(sound_flags(1, 1, true, false), 512);
    const auto stream = media::read_sound_stream_head(head.data);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->stream.codec, SoundCodec::adpcm);
    EXPECT_EQ(stream->stream.rate_hz, 11025);
    EXPECT_EQ(stream->samples_per_block, 512);
    EXPECT_FALSE(media::read_sound_stream_head(std::span(head.data).first(3)));

    const std::vector<std::uint8_t> button{9, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
    const auto sounds = media::read_define_button_sound(button);
    ASSERT_TRUE(sounds);
    EXPECT_EQ(sounds->sound_ids, (std::array<std::uint16_t, 4>{0, 4, 0, 0}));
    EXPECT_FALSE(media::read_define_button_sound(std::span(button).first(5)));
}

} // namespace
} // namespace mv::engine
