#include "media/audio_probe.h"

#include "media/ffmpeg_handles.h"
#include "media/ffmpeg_quiet.h"
#include "media/sound_decoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mv::engine::media {
namespace {

// The bytes as FFmpeg's input, read and sought in place.
struct MemoryInput {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto& in = *static_cast<MemoryInput*>(opaque);
        const std::size_t left = in.bytes.size() - in.position;
        const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(size, 0)));
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, in.bytes.data() + in.position, n);
        in.position += n;
        return static_cast<int>(n);
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto& in = *static_cast<MemoryInput*>(opaque);
        const auto size = static_cast<std::int64_t>(in.bytes.size());
        if (whence & AVSEEK_SIZE) return size;
        std::int64_t target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = static_cast<std::int64_t>(in.position) + offset;
            break;
        case SEEK_END:
            target = size + offset;
            break;
        default:
            return -1;
        }
        if (target < 0 || target > size) return -1;
        in.position = static_cast<std::size_t>(target);
        return target;
    }
};

constexpr int io_buffer_size = 4096;

// FFmpeg's libraries, and the ones they load, keep state from their load on (some register exit
// handlers). A host that unloads the module this engine lives in must not take them along: they stay
// for the life of the process.
[[maybe_unused]] const bool media_libraries_pinned = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&avformat_version), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return true;
}();

} // namespace

std::optional<AudioInfo> probe_audio(std::span<const std::uint8_t> bytes, bool decode) {
    quiet_ffmpeg();
    if (bytes.empty()) return std::nullopt;
    MemoryInput input{bytes};
    auto* buffer = static_cast<unsigned char*>(av_malloc(io_buffer_size));
    if (!buffer) return std::nullopt;
    IoContextPtr io(avio_alloc_context(buffer, io_buffer_size, 0, &input, &MemoryInput::read, nullptr,
                                       &MemoryInput::seek));
    if (!io) {
        av_free(buffer);
        return std::nullopt;
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) return std::nullopt;
    opened->pb = io.get();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0) return std::nullopt;
    FormatContextPtr format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0) return std::nullopt;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) return std::nullopt;

    AudioInfo info;
    const AVStream& audio = *format->streams[stream];
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        info.duration_ms = static_cast<double>(format->duration) * 1000.0 / AV_TIME_BASE;
    else if (audio.duration != AV_NOPTS_VALUE && audio.duration > 0)
        info.duration_ms = static_cast<double>(audio.duration) * av_q2d(audio.time_base) * 1000.0;
    for (const AVDictionary* tags : {static_cast<const AVDictionary*>(format->metadata),
                                     static_cast<const AVDictionary*>(audio.metadata)}) {
        const AVDictionaryEntry* entry = nullptr;
        while ((entry = av_dict_get(tags, "", entry, AV_DICT_IGNORE_SUFFIX)))
            info.tags.emplace_back(entry->key, entry->value);
    }
    if (decode) {
        SoundDecoder decoder(*audio.codecpar);
        PacketPtr packet(av_packet_alloc());
        while (packet && av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream)
                decoder.decode({packet->data, static_cast<std::size_t>(packet->size)}, info.pcm);
            av_packet_unref(packet.get());
        }
        decoder.flush(info.pcm);
    }
    return info;
}

} // namespace mv::engine::media
