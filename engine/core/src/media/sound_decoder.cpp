/*
 * Runs coded sound through up to three stages: a splitter that finds packet borders, an FFmpeg
 * codec, and a resampler that brings the result to the mixer's format. decode() picks the
 * splitter: a byte carry for PCM, a parser for MP3, none for the rest. send() passes a packet to
 * the codec, receive() drains its frames, and run_resampler() appends the samples. Each stage may
 * hold data back between calls, so flush() must come last and empties them in that same order.
 * Without an open codec, decode() and flush() append nothing.
 */
#include "media/sound_decoder.h"

#include "media/ffmpeg_handles.h"
#include "media/ffmpeg_quiet.h"
#include "mv/engine/host/audio_output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace mv::engine::media {
namespace {

AVCodecID codec_id_of(const SoundFormat& format) {
    switch (format.codec) {
    case SoundCodec::native_pcm:
    case SoundCodec::pcm_le:
        // Both PCM kinds are read as little-endian; eight-bit samples are unsigned.
        return format.sixteen_bit ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
    case SoundCodec::adpcm:
        return AV_CODEC_ID_ADPCM_SWF;
    case SoundCodec::mp3:
    case SoundCodec::mp3_8k:
        return AV_CODEC_ID_MP3;
    case SoundCodec::nellymoser_16k:
    case SoundCodec::nellymoser_8k:
    case SoundCodec::nellymoser:
        return AV_CODEC_ID_NELLYMOSER;
    case SoundCodec::aac:
        return AV_CODEC_ID_AAC;
    case SoundCodec::speex:
        return AV_CODEC_ID_SPEEX;
    }
    return AV_CODEC_ID_NONE;
}

// The rate and channels a codec really codes at, where the tag's fields do not say it.
SoundFormat coded_format(SoundFormat format) {
    switch (format.codec) {
    case SoundCodec::nellymoser_16k:
    case SoundCodec::speex:
        format.rate_hz = 16000;
        format.stereo = false;
        break;
    case SoundCodec::nellymoser_8k:
    case SoundCodec::mp3_8k:
        format.rate_hz = 8000;
        // Of the two 8 kHz codecs only MP3 keeps the tag's stereo flag; Nellymoser is made mono.
        format.stereo = format.codec == SoundCodec::mp3_8k && format.stereo;
        break;
    case SoundCodec::nellymoser:
        format.stereo = false;
        break;
    default:
        break;
    }
    return format;
}

} // namespace

// All FFmpeg state of one decoder, kept out of the header. Methods write only to the caller's
// vector and to these fields, and the output limit holds across calls because produced is never
// set back.
struct SoundDecoder::State {
    SoundFormat format;
    // Picks the path in decode(). The constructor that takes demuxer parameters sets it to none
    // once its codec is open, so that even PCM packets go straight to the codec.
    AVCodecID id = AV_CODEC_ID_NONE;
    CodecContextPtr codec;
    ParserPtr parser;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    ResamplerPtr resampler;
    // What the resampler was made for: a frame in another layout, format or rate makes a new one.
    int resampler_format = -1, resampler_rate = 0, resampler_channels = 0;
    // Uncompressed PCM: the bytes of a sample frame split across two blocks.
    std::vector<std::uint8_t> carry;
    // A decoder gives at most this much (a tiny hostile file must not fill the memory).
    static constexpr std::size_t most_frames = static_cast<std::size_t>(AudioOutput::sample_rate) * 60 * 10;
    // Counted in sample frames at the output rate, so a left and right pair counts once.
    std::size_t produced = 0;

    void open(std::span<const std::uint8_t> extradata) {
        // The old codec goes first, so a failure at any later step leaves no codec rather than one
        // with outdated settings.
        codec.reset();
        const AVCodec* decoder = avcodec_find_decoder(id);
        if (!decoder) return;
        CodecContextPtr context(avcodec_alloc_context3(decoder));
        if (!context) return;
        av_channel_layout_default(&context->ch_layout, format.stereo ? 2 : 1);
        context->sample_rate = format.rate_hz;
        if (!extradata.empty()) {
            // The codec context frees its extradata itself, so the copy must come from FFmpeg's
            // allocator. Decoders may read past the end, hence the zeroed padding.
            context->extradata =
                static_cast<std::uint8_t*>(av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
            if (!context->extradata) return;
            std::memcpy(context->extradata, extradata.data(), extradata.size());
            context->extradata_size = static_cast<int>(extradata.size());
        }
        if (avcodec_open2(context.get(), decoder, nullptr) < 0) return;
        // Ownership moves only after a successful open, so a non-null codec is always ready for
        // packets.
        codec = std::move(context);
    }

    bool uncompressed() const { return id == AV_CODEC_ID_PCM_S16LE || id == AV_CODEC_ID_PCM_U8; }

    // Sends one packet (null: the end) and appends every frame it gives.
    void send(const std::uint8_t* data, std::size_t size, std::vector<std::int16_t>& out) {
        if (!codec) return;
        if (data) {
            // The bytes are copied into a packet with its own padded buffer, so the caller's data,
            // or the parser's, need not outlive the call.
            if (av_new_packet(packet.get(), static_cast<int>(size)) < 0) return;
            std::memcpy(packet->data, data, size);
            const int sent = avcodec_send_packet(codec.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                receive(out);
                return;
            }
        } else if (avcodec_send_packet(codec.get(), nullptr) < 0) {
            return;
        }
        receive(out);
    }

    void receive(std::vector<std::int16_t>& out) {
        // One packet can give no frame or several. The loop ends on any negative result, which
        // covers both a codec that wants more input and one that has reached its end.
        while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            convert(*frame, out);
            av_frame_unref(frame.get());
        }
    }

    // Returns true only when the resampler fits this frame. The existing one is kept while format,
    // rate and channel count stay the same, because it carries samples over from one frame to the
    // next.
    bool prepare_resampler(const AVFrame& in) {
        const int channels = in.ch_layout.nb_channels;
        if (channels <= 0 || in.sample_rate <= 0) return false;
        if (resampler && resampler_format == in.format && resampler_rate == in.sample_rate &&
            resampler_channels == channels)
            return true;
        resampler.reset();
        // Mono stays mono through the resampler and is copied to both sides after, at full level.
        AVChannelLayout out_layout;
        av_channel_layout_default(&out_layout, channels == 1 ? 1 : 2);
        SwrContext* made = nullptr;
        if (swr_alloc_set_opts2(&made, &out_layout, AV_SAMPLE_FMT_S16, AudioOutput::sample_rate,
                                const_cast<AVChannelLayout*>(&in.ch_layout),
                                static_cast<AVSampleFormat>(in.format), in.sample_rate, 0, nullptr) < 0)
            return false;
        resampler.reset(made);
        // A resampler that did not initialise must not stay, as run_resampler() takes a non-null
        // one for usable.
        if (swr_init(made) < 0) {
            resampler.reset();
            return false;
        }
        resampler_format = in.format;
        resampler_rate = in.sample_rate;
        resampler_channels = channels;
        return true;
    }

    void convert(const AVFrame& in, std::vector<std::int16_t>& out) {
        if (!prepare_resampler(in)) return;
        // extended_data has a pointer for every plane, also for planar sound with more channels
        // than the frame's fixed data array holds.
        run_resampler(const_cast<const std::uint8_t**>(in.extended_data), in.nb_samples, out);
    }

    // Converts count samples per channel and appends them as stereo. A null input with a count of
    // 0 draws out what the resampler still holds; if no frame was ever decoded there is no
    // resampler and nothing to draw.
    void run_resampler(const std::uint8_t** input, int count, std::vector<std::int16_t>& out) {
        if (!resampler || produced >= most_frames) return;
        // An upper bound on the output, including samples held from earlier calls, so the buffer
        // below is large enough for whatever comes out.
        const int room = swr_get_out_samples(resampler.get(), count);
        if (room <= 0) return;
        const bool mono = resampler_channels == 1;
        std::vector<std::int16_t> converted(static_cast<std::size_t>(room) * (mono ? 1 : 2));
        std::uint8_t* target = reinterpret_cast<std::uint8_t*>(converted.data());
        int made = swr_convert(resampler.get(), &target, room, input, count);
        if (made <= 0) return;
        // With 100 frames left under the limit and 1024 converted, only the first 100 are kept,
        // and later calls return at the top.
        made =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(made), most_frames - produced));
        produced += static_cast<std::size_t>(made);
        if (mono) {
            for (int i = 0; i < made; ++i) {
                out.push_back(converted[static_cast<std::size_t>(i)]);
                out.push_back(converted[static_cast<std::size_t>(i)]);
            }
        } else {
            out.insert(out.end(), converted.begin(),
                       converted.begin() + static_cast<std::ptrdiff_t>(made) * 2);
        }
    }
};

SoundDecoder::SoundDecoder(const SoundFormat& format) : m_state(std::make_unique<State>()) {
    quiet_ffmpeg();
    m_state->format = coded_format(format);
    m_state->id = codec_id_of(m_state->format);
    // The parser lives as long as the decoder, so an MP3 frame begun in one block is completed by
    // the next.
    if (m_state->id == AV_CODEC_ID_MP3) m_state->parser.reset(av_parser_init(AV_CODEC_ID_MP3));
    // AAC waits for its configuration.
    if (m_state->id != AV_CODEC_ID_AAC) m_state->open({});
}

SoundDecoder::SoundDecoder(const AVCodecParameters& parameters) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.id = parameters.codec_id;
    const AVCodec* decoder = avcodec_find_decoder(s.id);
    if (!decoder) return;
    CodecContextPtr context(avcodec_alloc_context3(decoder));
    if (!context || avcodec_parameters_to_context(context.get(), &parameters) < 0) return;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0) return;
    s.codec = std::move(context);
    // Packets come whole from the demuxer: no carry, no parser.
    s.id = AV_CODEC_ID_NONE;
}

SoundDecoder::~SoundDecoder() = default;

bool SoundDecoder::usable() const {
    // AAC has no codec until configure() is called, so it counts as usable as long as FFmpeg has a
    // decoder for it.
    return m_state->codec != nullptr || (m_state->id == AV_CODEC_ID_AAC && avcodec_find_decoder(m_state->id));
}

void SoundDecoder::configure(std::span<const std::uint8_t> config) {
    // Only the codec is replaced; the resampler and the count of sound produced carry on.
    m_state->open(config);
}

void SoundDecoder::decode(std::span<const std::uint8_t> data, std::vector<std::int16_t>& out) {
    State& s = *m_state;
    if (!s.codec || data.empty()) return;
    if (s.uncompressed()) {
        // Whole sample frames only: a frame cut by the block's end waits for the next block.
        const std::size_t frame_bytes = (s.format.sixteen_bit ? 2u : 1u) * (s.format.stereo ? 2u : 1u);
        s.carry.insert(s.carry.end(), data.begin(), data.end());
        // In 16-bit stereo a sample frame is 4 bytes, so 10 bytes send 8 and leave 2 at the front
        // of the carry for the next block.
        const std::size_t whole = s.carry.size() - s.carry.size() % frame_bytes;
        if (whole == 0) return;
        s.send(s.carry.data(), whole, out);
        s.carry.erase(s.carry.begin(), s.carry.begin() + static_cast<std::ptrdiff_t>(whole));
        return;
    }
    if (!s.parser) {
        // Without a parser the block is sent as one packet, so the caller must pass whole packets
        // as the codec expects them.
        s.send(data.data(), data.size(), out);
        return;
    }
    // MP3 comes as a run of frames that need not line up with the blocks: the parser cuts them out.
    std::vector<std::uint8_t> padded(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // The parser may read beyond the size it is given, so it works on a copy with zeroed bytes at
    // its end.
    std::memcpy(padded.data(), data.data(), data.size());
    const std::uint8_t* in = padded.data();
    int left = static_cast<int>(data.size());
    while (left > 0) {
        std::uint8_t* frame_data = nullptr;
        int frame_size = 0;
        // Returns how many bytes it took, and sets a frame size only when a frame is complete.
        // Bytes of an unfinished frame stay inside the parser.
        const int used = av_parser_parse2(s.parser.get(), s.codec.get(), &frame_data, &frame_size, in, left,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) break;
        in += used;
        left -= used;
        if (frame_size > 0) s.send(frame_data, static_cast<std::size_t>(frame_size), out);
        // Neither input taken nor a frame given means no progress, and the loop would never end.
        if (used == 0 && frame_size == 0) break;
    }
}

void SoundDecoder::flush(std::vector<std::int16_t>& out) {
    State& s = *m_state;
    if (!s.codec) return;
    if (s.parser) {
        std::uint8_t* frame_data = nullptr;
        int frame_size = 0;
        // Empty input tells the parser that the stream is over, so it releases the last frame,
        // which it could not yet tell was complete. That frame has to reach the codec before the
        // null packet below.
        av_parser_parse2(s.parser.get(), s.codec.get(), &frame_data, &frame_size, nullptr, 0, AV_NOPTS_VALUE,
                         AV_NOPTS_VALUE, 0);
        if (frame_size > 0) s.send(frame_data, static_cast<std::size_t>(frame_size), out);
    }
    // The null packet puts the codec into draining, after which it accepts no more data until
    // configure() opens a new one. A partial PCM sample frame left in the carry is not sent.
    s.send(nullptr, 0, out);
    // The resampler's tail.
    s.run_resampler(nullptr, 0, out);
}

// Returns an empty vector when the format has no decoder, and also for AAC, since no configuration
// is passed here.
std::vector<std::int16_t> decode_sound(const SoundFormat& format, std::span<const std::uint8_t> data) {
    SoundDecoder decoder(format);
    std::vector<std::int16_t> pcm;
    decoder.decode(data, pcm);
    decoder.flush(pcm);
    return pcm;
}

} // namespace mv::engine::media
