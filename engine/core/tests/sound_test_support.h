/*
 * Test signals begin as mono 16-bit samples and take one of three routes: into a WAV file, into
 * the body of an SWF sound tag, or through an FFmpeg encoder into packets that can be joined and
 * put in a tag. Other helpers write the tags that start or stream a sound. On the way back,
 * interleaved stereo output is split into one channel, whose loudness or pitch is then measured.
 * The helpers share no state, and callers of the encoder must handle an empty result.
 */
#pragma once
// Shared by the sound tests: tones made on the spot (PCM, or coded with FFmpeg's encoders), the SWF
// sound tags that carry them, and measures of what the recording audio output kept.

#include "media/ffmpeg_handles.h"
#include "mv/engine/host/audio_output.h"
#include "mv/swf/bit_writer.h"
#include "mv/swf/movie.h"
#include "mv/swf/tag_codes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace mv::engine::test {

// A sine of `hz` at `amplitude` (of 32767), `frames` samples at `rate`, mono.
inline std::vector<std::int16_t> sine(double hz, double amplitude, std::size_t frames, int rate = 44100) {
    std::vector<std::int16_t> out(frames);
    // The wave starts at zero and rises; at 441 Hz and the default rate a period is 100 frames. An
    // amplitude of 1 peaks at 32767, the most a sample can hold.
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(
            amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
    return out;
}

// The same level throughout: the mixer's arithmetic shows plainly on it.
inline std::vector<std::int16_t> level(std::int16_t value, std::size_t frames) {
    // Parentheses choose the constructor taking a count and a value; braces would mean a list of
    // two elements.
    return std::vector<std::int16_t>(frames, value);
}

inline std::vector<std::uint8_t> bytes_of(std::span<const std::int16_t> samples) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        // Low byte first, whatever the host's own order: -2 becomes fe ff.
        out.push_back(static_cast<std::uint8_t>(s & 0xff));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
    }
    return out;
}

// A WAV file of 16-bit mono `samples` at `rate`.
inline std::vector<std::uint8_t> wav_file(std::span<const std::int16_t> samples, int rate) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    swf::BitWriter out; // little-endian fields, as RIFF has them
    for (char c : std::string_view("RIFF"))
        out.u8(static_cast<std::uint8_t>(c));
    // Two bytes a sample plus the 36 header bytes after this field: three samples give 42.
    out.u32(36 + data_size);
    for (char c : std::string_view("WAVEfmt "))
        out.u8(static_cast<std::uint8_t>(c));
    out.u32(16);
    out.u16(1); // PCM
    out.u16(1); // mono
    out.u32(static_cast<std::uint32_t>(rate));
    // Bytes a second: one channel of two bytes a sample, which is also the block size of 2 below.
    out.u32(static_cast<std::uint32_t>(rate) * 2);
    out.u16(2);
    out.u16(16);
    for (char c : std::string_view("data"))
        out.u8(static_cast<std::uint8_t>(c));
    out.u32(data_size);
    std::vector<std::uint8_t> file = out.data();
    const std::vector<std::uint8_t> body = bytes_of(samples);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The flags byte of a sound tag: codec, rate field (0..3), 16-bit, stereo.
inline std::uint8_t sound_flags(int codec, int rate_field, bool sixteen_bit, bool stereo) {
    // Codec 3, rate field 3, 16-bit, mono gives 48 + 12 + 2 = 0x3e. A rate field above 3 would
    // spill into the codec's bits.
    return static_cast<std::uint8_t>(codec << 4 | rate_field << 2 | (sixteen_bit ? 2 : 0) | (stereo ? 1 : 0));
}

// DefineSound of `data` coded as `flags` says, `sample_count` samples long.
inline swf::OpaqueDefinition define_sound(swf::CharacterId id, std::uint8_t flags, std::uint32_t sample_count,
                                          std::span<const std::uint8_t> data) {
    swf::BitWriter out;
    out.u16(id);
    out.u8(flags);
    out.u32(sample_count);
    // Only MP3 has this field ahead of its data; without it a reader would take the first two
    // bytes of audio for it.
    if ((flags >> 4) == 2) out.u16(0); // MP3: seek samples
    std::vector<std::uint8_t> body = out.data();
    body.insert(body.end(), data.begin(), data.end());
    return {id, static_cast<std::uint16_t>(swf::TagCode::define_sound), body};
}

// A 16-bit little-endian PCM sound at 44.1 kHz, mono.
inline swf::OpaqueDefinition pcm_sound(swf::CharacterId id, std::span<const std::int16_t> samples) {
    // Being mono, the sound has as many sample frames as there are values in the span.
    return define_sound(id, sound_flags(3, 3, true, false), static_cast<std::uint32_t>(samples.size()),
                        bytes_of(samples));
}

// One point of a volume curve, written in this field order as 8 bytes.
struct Envelope {
    std::uint32_t position;
    std::uint16_t left, right;
};

// An unset optional is left out of the record, while one set to 0 is still flagged and written.
// The defaults make a record of a single zero byte.
struct SoundInfoFields {
    bool stop = false;
    bool no_multiple = false;
    std::optional<std::uint32_t> in_point{}, out_point{};
    std::optional<std::uint16_t> loops{};
    std::vector<Envelope> envelope{};
};

inline void write_sound_info(swf::BitWriter& out, const SoundInfoFields& info) {
    // Each bit announces a field below, so bits and writes must agree, in this order. With an in
    // point and loops the byte is 0x05, followed by 4 and then 2 bytes.
    out.u8(static_cast<std::uint8_t>((info.stop ? 0x20 : 0) | (info.no_multiple ? 0x10 : 0) |
                                     (info.envelope.empty() ? 0 : 0x08) | (info.loops ? 0x04 : 0) |
                                     (info.out_point ? 0x02 : 0) | (info.in_point ? 0x01 : 0)));
    if (info.in_point) out.u32(*info.in_point);
    if (info.out_point) out.u32(*info.out_point);
    if (info.loops) out.u16(*info.loops);
    if (!info.envelope.empty()) {
        // The count is one byte, so an envelope may have at most 255 points.
        out.u8(static_cast<std::uint8_t>(info.envelope.size()));
        for (const Envelope& e : info.envelope) {
            out.u32(e.position);
            out.u16(e.left);
            out.u16(e.right);
        }
    }
}

// With the default info the body is three bytes: the id and a zero flags byte, a plain start.
inline swf::RawTag start_sound(swf::CharacterId id, const SoundInfoFields& info = {}) {
    swf::BitWriter out;
    out.u16(id);
    write_sound_info(out, info);
    return {static_cast<std::uint16_t>(swf::TagCode::start_sound), out.data()};
}

inline swf::RawTag sound_stream_head(std::uint8_t stream_flags, std::uint16_t samples_per_block) {
    swf::BitWriter out;
    // The first byte describes playback and has no codec, so only the low four bits stay: 0x3e is
    // written as 0x0e, then whole as the stream's own format.
    out.u8(stream_flags & 0x0f);
    out.u8(stream_flags);
    out.u16(samples_per_block);
    return {static_cast<std::uint16_t>(swf::TagCode::sound_stream_head2), out.data()};
}

// The data goes in as given; for MP3 the caller must already have put the block's sample count and
// seek value in front.
inline swf::RawTag sound_stream_block(std::span<const std::uint8_t> data) {
    return {static_cast<std::uint16_t>(swf::TagCode::sound_stream_block), {data.begin(), data.end()}};
}

// The samples of one channel (0 left, 1 right) from frame `from` for `count` frames.
inline std::vector<double> channel(std::span<const std::int16_t> stereo, int side, std::size_t from,
                                   std::size_t count) {
    std::vector<double> out;
    // The bound drops a half frame at the end and lets the result fall short of `count`: three
    // frames, read from 1 for 5, give two samples.
    for (std::size_t f = from; f < from + count && f * 2 + 1 < stereo.size(); ++f)
        out.push_back(stereo[f * 2 + side]);
    return out;
}

// A steady level gives its own magnitude, a full sine its peak divided by the square root of 2,
// and no samples give 0.
inline double rms(const std::vector<double>& samples) {
    double sum = 0;
    for (double s : samples)
        sum += s * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

inline double peak(const std::vector<double>& samples) {
    double most = 0;
    // Samples are doubles here, so even -32768 has an absolute value that fits.
    for (double s : samples)
        most = std::max(most, std::abs(s));
    return most;
}

// The frequency of a plain tone, from its rising zero crossings.
inline double frequency(const std::vector<double>& samples, int rate = AudioOutput::sample_rate) {
    std::optional<std::size_t> first, last;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Going from below zero to zero or above counts once per period, even when a sample lands
        // exactly on zero.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (!first)
                first = i;
            else
                ++crossings;
            last = i;
        }
    }
    if (!first || crossings == 0) return 0;
    // Whole periods over the distance between the first and last crossing, so partial periods at
    // the ends do not count. Crossings at 100, 200 and 300 at 44100 give 2 * 44100 / 200 = 441.
    return crossings * static_cast<double>(rate) / static_cast<double>(*last - *first);
}

// `samples` (mono, at `rate`) coded with FFmpeg's encoder for `codec`, packet after packet; nothing
// when this FFmpeg has no such encoder. With `config`, the codec's configuration goes there instead of
// into the packets (AAC's AudioSpecificConfig).
inline std::optional<std::vector<std::vector<std::uint8_t>>>
encode(AVCodecID codec, std::span<const std::int16_t> samples, int rate,
       std::vector<std::uint8_t>* config = nullptr) {
    const AVCodec* encoder = avcodec_find_encoder(codec);
    if (!encoder) return std::nullopt;
    media::CodecContextPtr context(avcodec_alloc_context3(encoder));
    context->sample_rate = rate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->sample_fmt = AV_SAMPLE_FMT_NONE;
    // Takes the encoder's first format that the filling loop below can write; if there is none,
    // the result is empty, as for a missing encoder.
    for (const AVSampleFormat* f = encoder->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLT ||
            *f == AV_SAMPLE_FMT_FLTP) {
            context->sample_fmt = *f;
            break;
        }
    if (context->sample_fmt == AV_SAMPLE_FMT_NONE) return std::nullopt;
    context->bit_rate = 64000;
    // This must be set before the encoder is opened, since opening is what fills the extradata
    // copied below.
    if (config) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context.get(), encoder, nullptr) < 0) return std::nullopt;
    if (config) config->assign(context->extradata, context->extradata + context->extradata_size);
    // Encoders that accept frames of any length report 0, and get 1024 samples at a time.
    const int frame_size = context->frame_size > 0 ? context->frame_size : 1024;
    media::FramePtr frame(av_frame_alloc());
    media::PacketPtr packet(av_packet_alloc());
    std::vector<std::vector<std::uint8_t>> packets;
    auto drain = [&] {
        // A negative result means the encoder wants more input or has finished; either way there
        // is nothing more to take now.
        while (avcodec_receive_packet(context.get(), packet.get()) >= 0) {
            packets.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet.get());
        }
    };
    for (std::size_t at = 0; at < samples.size(); at += static_cast<std::size_t>(frame_size)) {
        // The unref at the end of each round clears the frame, so its fields are set anew, and
        // before the buffer is asked for, as its size depends on them.
        frame->nb_samples = frame_size;
        frame->format = context->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_default(&frame->ch_layout, 1);
        if (av_frame_get_buffer(frame.get(), 0) < 0) return std::nullopt;
        for (int i = 0; i < frame_size; ++i) {
            const std::size_t from = at + static_cast<std::size_t>(i);
            // The last frame is filled up with silence: 2,500 samples in frames of 1,024 make
            // three, the third with 452 samples and 572 zeros.
            const std::int16_t s = from < samples.size() ? samples[from] : 0;
            // With one channel, planar and interleaved layouts are the same, so data[0] serves
            // both. Floats are scaled into -1 to just under 1.
            if (context->sample_fmt == AV_SAMPLE_FMT_FLTP || context->sample_fmt == AV_SAMPLE_FMT_FLT)
                reinterpret_cast<float*>(frame->data[0])[i] = s / 32768.0f;
            else if (context->sample_fmt == AV_SAMPLE_FMT_S16P || context->sample_fmt == AV_SAMPLE_FMT_S16)
                reinterpret_cast<std::int16_t*>(frame->data[0])[i] = s;
            else
                return std::nullopt;
        }
        if (avcodec_send_frame(context.get(), frame.get()) < 0) return std::nullopt;
        av_frame_unref(frame.get());
        drain();
    }
    // A null frame marks the end of input; without it the packets an encoder still holds back
    // would be lost.
    avcodec_send_frame(context.get(), nullptr);
    drain();
    return packets;
}

// Packet boundaries are lost here, so the coded data must let a decoder find its frames by itself.
inline std::vector<std::uint8_t> joined(const std::vector<std::vector<std::uint8_t>>& packets) {
    std::vector<std::uint8_t> out;
    for (const auto& p : packets)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace mv::engine::test
