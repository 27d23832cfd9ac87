// mvflvclip OUT_DIR: writes the short FLV clips the engine's video tests play, one per video codec
// FFmpeg can encode here (Sorenson H.263, Screen video 1 and 2, and H.264 when libx264 is present):
// clip_<codec>.flv, 64 x 48 pixels, ten frames at ten frames a second with a keyframe every fifth
// frame, and an onMetaData that indexes the keyframes. Each frame's left half is red; its right half
// is grey at level 16 + 20 * the frame's number, so a test can tell which frame is shown.
//
// mvflvclip --bench OUT_DIR: writes the clips the video benchmark plays instead: bench_<codec>.flv
// (Sorenson H.263, and H.264 when libx264 is present), 640 x 360 pixels, ten seconds at 25 frames a
// second with a keyframe every two seconds, of moving bands and a moving chequered square, so that
// every picture differs from the one before all over.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <string>

namespace {

constexpr int width = 64;
constexpr int height = 48;
constexpr int frames = 10;
constexpr int frame_ms = 100;
constexpr int keyframe_interval = 5;

// The size, length and content of the clips one run writes.
struct Pictures {
    int width;
    int height;
    int frames;
    int frame_ms;
    int keyframe_interval;
    int bit_rate;
    void (*draw)(AVFrame& frame, int n);
};

struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FormatContextFree {
    void operator()(AVFormatContext* f) const {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Fills `frame` (YUV 4:2:0 or BGR24) with the tests' picture number `n`.
void draw_test(AVFrame& frame, int n) {
    const int grey = 16 + 20 * n;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2;
            if (frame.format == AV_PIX_FMT_BGR24) {
                std::uint8_t* p = frame.data[0] + y * frame.linesize[0] + x * 3;
                p[0] = left ? 0 : grey;
                p[1] = left ? 0 : grey;
                p[2] = left ? 255 : grey;
            } else {
                // Full red in BT.601 limited range: Y 81, U 90, V 240; grey g: Y 16 + g * 219 / 255.
                frame.data[0][y * frame.linesize[0] + x] = left ? 81 : std::uint8_t(16 + grey * 219 / 255);
                if (y % 2 == 0 && x % 2 == 0) {
                    frame.data[1][y / 2 * frame.linesize[1] + x / 2] = left ? 90 : 128;
                    frame.data[2][y / 2 * frame.linesize[2] + x / 2] = left ? 240 : 128;
                }
            }
        }
}

// Fills `frame` (YUV 4:2:0) with the benchmark's picture number `n`: bands that drift both ways under
// a chequered square that crosses the picture.
void draw_bench(AVFrame& frame, int n) {
    static const auto wave = [] {
        std::array<std::uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = std::uint8_t(std::lround(48 + 40 * std::sin(i * 2 * M_PI / 256)));
        return table;
    }();
    const int square_x = n * 4 % (frame.width + 96) - 96, square_y = 40 + n % 120;
    for (int y = 0; y < frame.height; ++y) {
        std::uint8_t* row = frame.data[0] + y * frame.linesize[0];
        for (int x = 0; x < frame.width; ++x) {
            int luma = wave[(x * 3 + n * 5) & 255] + wave[(y * 2 - n * 3 + x / 4) & 255];
            if (x >= square_x && x < square_x + 96 && y >= square_y && y < square_y + 96)
                luma = ((x - square_x) / 12 + (y - square_y) / 12) % 2 ? 235 : 16;
            row[x] = std::uint8_t(luma);
        }
    }
    for (int y = 0; y < frame.height / 2; ++y)
        for (int x = 0; x < frame.width / 2; ++x) {
            frame.data[1][y * frame.linesize[1] + x] = std::uint8_t(wave[(x + n) & 255] + 40);
            frame.data[2][y * frame.linesize[2] + x] = std::uint8_t(wave[(y * 2 + n * 2) & 255] + 40);
        }
}

constexpr Pictures test_pictures{width, height, frames, frame_ms, keyframe_interval, 400000, draw_test};
constexpr Pictures bench_pictures{640, 360, 250, 40, 50, 1000000, draw_bench};

bool write_packets(AVCodecContext& encoder, AVFormatContext& out, AVStream& stream, AVPacket& packet) {
    while (true) {
        const int got = avcodec_receive_packet(&encoder, &packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
        if (got < 0) return false;
        av_packet_rescale_ts(&packet, encoder.time_base, stream.time_base);
        packet.stream_index = stream.index;
        if (av_interleaved_write_frame(&out, &packet) < 0) return false;
    }
}

constexpr int audio_rate = 22050;

// The sound track's sample `i`.
std::int16_t tone_sample(int i) {
    const int frame = i * 1000 / audio_rate / frame_ms;
    const double level = 1000.0 * (frame + 1);
    return static_cast<std::int16_t>(
        std::lround(level * std::sin(2 * 3.14159265358979 * 1000.0 * i / audio_rate)));
}

// Encodes the clip's sound track into `out` as `stream`.
bool write_sound(AVFormatContext& out, AVCodecContext& encoder, AVStream& stream, AVPacket& packet,
                 const Pictures& pictures) {
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    const int total = audio_rate * pictures.frames * pictures.frame_ms / 1000;
    for (int at = 0; at < total; at += encoder.frame_size) {
        frame->nb_samples = encoder.frame_size;
        frame->format = encoder.sample_fmt;
        frame->sample_rate = audio_rate;
        av_channel_layout_default(&frame->ch_layout, 1);
        if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
        auto* samples = reinterpret_cast<std::int16_t*>(frame->data[0]);
        for (int i = 0; i < encoder.frame_size; ++i)
            samples[i] = at + i < total ? tone_sample(at + i) : 0;
        frame->pts = at;
        if (avcodec_send_frame(&encoder, frame.get()) < 0) return false;
        av_frame_unref(frame.get());
        if (!write_packets(encoder, out, stream, packet)) return false;
    }
    if (avcodec_send_frame(&encoder, nullptr) < 0) return false;
    return write_packets(encoder, out, stream, packet);
}

// False when the codec cannot be encoded here or the file cannot be written.
bool write_clip(const std::string& path, const char* encoder_name, AVPixelFormat format,
                const Pictures& pictures, bool with_sound) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder_name);
    if (!codec) return false;
    AVFormatContext* opened = nullptr;
    if (avformat_alloc_output_context2(&opened, nullptr, "flv", path.c_str()) < 0) return false;
    std::unique_ptr<AVFormatContext, FormatContextFree> out(opened);
    av_opt_set(out->priv_data, "flvflags", "add_keyframe_index", 0);
    std::unique_ptr<AVCodecContext, CodecContextFree> encoder(avcodec_alloc_context3(codec));
    encoder->width = pictures.width;
    encoder->height = pictures.height;
    encoder->pix_fmt = format;
    encoder->time_base = AVRational{pictures.frame_ms, 1000};
    encoder->framerate = AVRational{1000, pictures.frame_ms};
    encoder->gop_size = pictures.keyframe_interval;
    encoder->max_b_frames = 0;
    encoder->bit_rate = pictures.bit_rate;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Keyframes only where the clip wants them, not where the picture changes much.
    av_opt_set_int(encoder.get(), "sc_threshold", 1000000000, AV_OPT_SEARCH_CHILDREN);
    if (std::string(encoder_name) == "libx264") {
        av_opt_set(encoder->priv_data, "preset", "ultrafast", 0);
        av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
        const std::string keyint = std::to_string(pictures.keyframe_interval);
        av_opt_set(encoder->priv_data, "x264-params",
                   ("keyint=" + keyint + ":min-keyint=" + keyint + ":scenecut=0").c_str(), 0);
    }
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0) return false;
    AVStream* stream = avformat_new_stream(out.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0) return false;
    stream->time_base = AVRational{1, 1000};
    std::unique_ptr<AVCodecContext, CodecContextFree> sound;
    AVStream* sound_stream = nullptr;
    if (with_sound) {
        const AVCodec* adpcm = avcodec_find_encoder(AV_CODEC_ID_ADPCM_SWF);
        if (!adpcm) return false;
        sound.reset(avcodec_alloc_context3(adpcm));
        sound->sample_rate = audio_rate;
        sound->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&sound->ch_layout, 1);
        sound->time_base = AVRational{1, audio_rate};
        if (avcodec_open2(sound.get(), adpcm, nullptr) < 0) return false;
        sound_stream = avformat_new_stream(out.get(), nullptr);
        if (!sound_stream || avcodec_parameters_from_context(sound_stream->codecpar, sound.get()) < 0)
            return false;
        sound_stream->time_base = AVRational{1, 1000};
    }
    if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(out.get(), nullptr) < 0) return false;

    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    frame->format = format;
    frame->width = pictures.width;
    frame->height = pictures.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
    for (int n = 0; n < pictures.frames; ++n) {
        if (av_frame_make_writable(frame.get()) < 0) return false;
        pictures.draw(*frame, n);
        frame->pts = n;
        frame->pict_type = n % pictures.keyframe_interval == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(encoder.get(), frame.get()) < 0) return false;
        if (!write_packets(*encoder, *out, *stream, *packet)) return false;
    }
    if (avcodec_send_frame(encoder.get(), nullptr) < 0) return false;
    if (!write_packets(*encoder, *out, *stream, *packet)) return false;
    if (sound && !write_sound(*out, *sound, *sound_stream, *packet, pictures)) return false;
    return av_write_trailer(out.get()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool bench = argc == 3 && std::strcmp(argv[1], "--bench") == 0;
    if (argc != 2 && !bench) {
        std::fprintf(stderr, "usage: mvflvclip [--bench] OUT_DIR\n");
        return 2;
    }
    av_log_set_level(AV_LOG_ERROR);
    const std::string dir = argv[argc - 1];
    struct Clip {
        const char* name;
        const char* encoder;
        AVPixelFormat format;
        bool required;
        bool with_sound = false;
    };
    const Clip clips[] = {
        {"flv1", "flv", AV_PIX_FMT_YUV420P, true},
        {"flashsv", "flashsv", AV_PIX_FMT_BGR24, true},
        {"flashsv2", "flashsv2", AV_PIX_FMT_BGR24, true},
        {"h264", "libx264", AV_PIX_FMT_YUV420P, false},
        {"flv1_adpcm", "flv", AV_PIX_FMT_YUV420P, true, true},
    };
    const Clip bench_clips[] = {
        {"flv1", "flv", AV_PIX_FMT_YUV420P, true},
        {"h264", "libx264", AV_PIX_FMT_YUV420P, false},
    };
    int failed = 0;
    for (const Clip& clip : bench ? std::span<const Clip>(bench_clips) : std::span<const Clip>(clips)) {
        const std::string path = dir + (bench ? "/bench_" : "/clip_") + clip.name + ".flv";
        if (write_clip(path, clip.encoder, clip.format, bench ? bench_pictures : test_pictures,
                       clip.with_sound))
            continue;
        std::remove(path.c_str());
        if (clip.required) {
            std::fprintf(stderr, "mvflvclip: %s: cannot write the clip\n", path.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
