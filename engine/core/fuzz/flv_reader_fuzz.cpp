// FLV files as a NetStream fetches them: the bytes arrive in pieces (the first input byte sets their
// size), every tag is read and split as playback splits it, and the reader seeks to its keyframes.
#include "media/flv_reader.h"
#include "media/video_packet.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mv::engine::media;
    if (size == 0) return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    FlvReader reader;
    auto read_tags = [&] {
        while (auto tag = reader.next()) {
            if (tag->type == FlvTagType::video) split_flv_video_tag(tag->data);
            if (tag->type == FlvTagType::script) split_flv_script_tag(tag->data);
        }
    };
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.append(bytes.subspan(at, std::min(piece, bytes.size() - at)));
        read_tags();
    }
    reader.finish();
    read_tags();
    const std::vector<FlvKeyframe> keyframes = reader.keyframes();
    for (const FlvKeyframe& keyframe : keyframes)
        if (reader.seek(keyframe.position)) read_tags();
    const double times[] = {0, 1e300, -1, double(bytes.size())};
    const double positions[] = {double(piece), 13, 1e20, double(size)};
    reader.set_keyframes(times, positions);
    if (auto keyframe = reader.keyframe_at_or_before(double(piece)))
        if (reader.seek(keyframe->position)) read_tags();
    return 0;
}
