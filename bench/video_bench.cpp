// What playing a video costs: a 640 x 360 clip of ten seconds at 25 frames a second (mvflvclip
// --bench encodes it at build time, in Sorenson H.263 and, with libx264, in H.264) played whole by a
// movie that does `ns.play("clip.flv")` into a Video on its 640 x 360 stage, on a headless host whose
// manual clock moves 40 ms a frame and which draws what each frame changed into a 640 x 360 target,
// as a container does. Beside it, the least any player could do: libavformat reading the same bytes,
// libavcodec decoding every picture and libswscale converting each to BGRA at 640 x 360.
//
// Each iteration plays the clip from its first byte to its last (loading the movie and opening the
// stream included). Both paths decode on one thread. BM_EngineOverDirect runs the two in turn and
// reports their CPU time per clip and the ratio, so the ratio compares runs under the same load.

#include "mv/engine/host.h"
#include "mv/engine/movie_player.h"
#include "mv/swf/avm1_assembler.h"
#include "mv/swf/movie.h"
#include "mv/swf/tag_codes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace mv;

constexpr int width = 640, height = 360, frame_ms = 40, clip_frames = 250;

std::vector<std::uint8_t> clip_bytes(const std::string& codec) {
    std::ifstream in(std::string(MV_BENCH_VIDEOS) + "/bench_" + codec + ".flv", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The movie: a Video of the clip's size at the stage's top left, named "v", and a first frame that
// plays "clip.flv" into it and stops.
swf::Movie playing_movie() {
    swf::Movie movie;
    movie.header.version = 8;
    movie.header.frame_size = {0, width * 20, 0, height * 20};
    movie.header.frame_rate = (1000 / frame_ms) << 8;
    movie.header.frame_count = 1;
    movie.background = swf::Rgba{0, 0, 0, 255};
    swf::OpaqueDefinition video;
    video.id = 1;
    video.code = static_cast<std::uint16_t>(swf::TagCode::define_video_stream);
    // id, frame count, width, height, flags, codec (Sorenson H.263; a NetStream brings its own)
    video.data = {1, 0, 0, 0, width & 0xff, width >> 8, height & 0xff, height >> 8, 0, 2};
    movie.dictionary[1] = video;
    swf::PlaceObject place;
    place.depth = 1;
    place.character = 1;
    place.name = "v";
    swf::RawTag script{std::uint16_t(swf::TagCode::do_action), swf::assemble_avm1(R"as(
        push "nc", 0, "NetConnection"; newObject; setVariable
        push null, 1, "nc"; getVariable; push "connect"; callMethod; pop
        push "ns", "nc"; getVariable; push 1, "NetStream"; newObject; setVariable
        push "ns"; getVariable; push 1, "v"; getVariable; push "attachVideo"; callMethod; pop
        push "clip.flv", 1, "ns"; getVariable; push "play"; callMethod; pop
        stop
    )as")};
    movie.timeline.frames.push_back({{place, script}});
    return movie;
}

// The engine's path: one clip played through the movie. Returns the frames that drew something.
int play_in_engine(const swf::Movie& movie, const std::vector<std::uint8_t>& clip,
                   std::vector<std::uint32_t>& pixels) {
    engine::HeadlessHost host;
    engine::MoviePlayer player(host.host());
    player.load(movie);
    player.set_viewport({0, 0, width, height});
    engine::RenderTarget target{pixels.data(), width * 4, width, height, {}, 0, 0};
    player.render(target);
    int drawn = 0;
    for (int frame = 0; frame < clip_frames + 2; ++frame) {
        // The container serves the file as soon as it is asked for.
        for (const auto& load : host.navigator.loads())
            if (load.reply->state() == engine::LoadReply::State::pending) load.reply->complete(clip);
        host.clock.advance(frame_ms);
        player.advance();
        // The container takes what changed and the sound as they come.
        host.invalidation.clear();
        host.audio.clear();
        const engine::DirtyRegion& changes = player.last_changes();
        if (changes.empty()) continue;
        target.clip = changes.rects();
        player.render(target);
        ++drawn;
    }
    benchmark::DoNotOptimize(pixels.data());
    return drawn;
}

struct FormatContextFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct IoContextFree {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct CodecContextFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScalerFree {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

struct MemoryInput {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto& in = *static_cast<MemoryInput*>(opaque);
        const std::size_t n = std::min(std::size_t(size), in.bytes.size() - in.at);
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, in.bytes.data() + in.at, n);
        in.at += n;
        return int(n);
    }
};

// The direct path: the same bytes demuxed, decoded and converted to BGRA. Returns the pictures made.
int play_directly(const std::vector<std::uint8_t>& clip, std::vector<std::uint32_t>& pixels) {
    MemoryInput input{clip};
    constexpr int io_size = 1 << 16;
    std::unique_ptr<AVIOContext, IoContextFree> io(
        avio_alloc_context(static_cast<unsigned char*>(av_malloc(io_size)), io_size, 0, &input,
                           &MemoryInput::read, nullptr, nullptr));
    AVFormatContext* opened = avformat_alloc_context();
    opened->pb = io.get();
    if (avformat_open_input(&opened, nullptr, av_find_input_format("flv"), nullptr) < 0) return 0;
    std::unique_ptr<AVFormatContext, FormatContextFree> format(opened);
    // No probing (avformat_find_stream_info decodes pictures of its own): the decoder opens on the
    // first video packet, by when the demuxer has read the stream's codec and configuration.
    std::unique_ptr<AVCodecContext, CodecContextFree> decoder;
    int stream = -1;
    auto open_decoder = [&](int index) {
        const AVCodecParameters& parameters = *format->streams[index]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
        if (!codec) return false;
        decoder.reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(decoder.get(), &parameters);
        decoder->flags |= AV_CODEC_FLAG_LOW_DELAY;
        decoder->thread_count = 1;
        stream = index;
        return avcodec_open2(decoder.get(), codec, nullptr) >= 0;
    };
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<SwsContext, ScalerFree> scaler;
    int made = 0;
    auto receive = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            scaler.reset(sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                              AVPixelFormat(frame->format), width, height, AV_PIX_FMT_BGRA,
                                              SWS_POINT, nullptr, nullptr, nullptr));
            std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels.data()), nullptr, nullptr,
                                       nullptr};
            int strides[4] = {width * 4, 0, 0, 0};
            if (scaler && sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes,
                                    strides) == height)
                ++made;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const int index = packet->stream_index;
        if (stream < 0 && format->streams[index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !open_decoder(index))
            return 0;
        if (index == stream) avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (decoder) receive();
    }
    if (!decoder) return 0;
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    benchmark::DoNotOptimize(pixels.data());
    return made;
}

struct Clip {
    std::vector<std::uint8_t> bytes;
    swf::Movie movie = playing_movie();
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(std::size_t(width) * height);

    explicit Clip(const std::string& codec) : bytes(clip_bytes(codec)) {}
};

bool usable(benchmark::State& state, const Clip& clip) {
    if (!clip.bytes.empty()) return true;
    state.SkipWithError("the clip was not encoded here (H.264 needs libx264)");
    return false;
}

// The engine must draw every picture and the direct path must make every one, or the figures mean nothing.
bool played(benchmark::State& state, int engine_frames, int direct_frames) {
    if (engine_frames >= clip_frames - 1 && direct_frames == clip_frames) return true;
    state.SkipWithError(("the engine drew " + std::to_string(engine_frames) + " frames, FFmpeg made " +
                         std::to_string(direct_frames) + " pictures")
                            .c_str());
    return false;
}

void BM_Engine(benchmark::State& state, const char* codec) {
    Clip clip(codec);
    if (!usable(state, clip)) return;
    int drawn = 0;
    for (auto _ : state)
        drawn = play_in_engine(clip.movie, clip.bytes, clip.pixels);
    if (!played(state, drawn, clip_frames)) return;
    state.SetItemsProcessed(state.iterations() * clip_frames);
}

void BM_Direct(benchmark::State& state, const char* codec) {
    Clip clip(codec);
    if (!usable(state, clip)) return;
    int made = 0;
    for (auto _ : state)
        made = play_directly(clip.bytes, clip.pixels);
    if (!played(state, clip_frames, made)) return;
    state.SetItemsProcessed(state.iterations() * clip_frames);
}

// Both in turn; counters: CPU milliseconds per clip for each, and engine / direct.
void BM_EngineOverDirect(benchmark::State& state, const char* codec) {
    Clip clip(codec);
    if (!usable(state, clip)) return;
    double engine_s = 0, direct_s = 0;
    int drawn = 0, made = 0;
    for (auto _ : state) {
        const double t0 = thread_cpu_s();
        drawn = play_in_engine(clip.movie, clip.bytes, clip.pixels);
        const double t1 = thread_cpu_s();
        made = play_directly(clip.bytes, clip.pixels);
        const double t2 = thread_cpu_s();
        engine_s += t1 - t0;
        direct_s += t2 - t1;
    }
    if (!played(state, drawn, made)) return;
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engine_s / n * 1000;
    state.counters["direct_ms"] = direct_s / n * 1000;
    state.counters["ratio"] = direct_s > 0 ? engine_s / direct_s : 0;
}

BENCHMARK_CAPTURE(BM_Engine, flv1, "flv1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Direct, flv1, "flv1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineOverDirect, flv1, "flv1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Engine, h264, "h264")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Direct, h264, "h264")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EngineOverDirect, h264, "h264")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
