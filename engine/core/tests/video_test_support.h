#pragma once
// The FLV clips tools/flvclip (mvflvclip) encodes at build time (64 x 48, ten frames 100 ms apart, a keyframe
// every fifth frame, left half red, right half grey at 16 + 20 * the frame's number), and small FLV
// files written tag by tag for the reader's tests.

#include "mv/swf/movie.h"
#include "mv/swf/tag_codes.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mv::engine::test {

constexpr int clip_width = 64;
constexpr int clip_height = 48;
inline int clip_grey(int frame) {
    return 16 + 20 * frame;
}

// The clip's bytes; empty when it was not made (H.264 needs libx264).
inline std::vector<std::uint8_t> clip_bytes(const std::string& codec) {
    std::ifstream in(std::string(MV_TEST_VIDEOS) + "/clip_" + codec + ".flv", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// DefineVideoStream: a video character of the clips' size, of `frames` frames in `codec` (an SWF
// codec id; 2 is Sorenson H.263).
inline swf::OpaqueDefinition video_stream(swf::CharacterId id, std::uint16_t frames = 0,
                                          std::uint8_t codec = 2) {
    swf::OpaqueDefinition definition;
    definition.id = id;
    definition.code = static_cast<std::uint16_t>(swf::TagCode::define_video_stream);
    definition.data = {std::uint8_t(id),
                       std::uint8_t(id >> 8),
                       std::uint8_t(frames),
                       std::uint8_t(frames >> 8),
                       clip_width,
                       0,
                       clip_height,
                       0,
                       0,
                       codec};
    return definition;
}

// An FLV file built tag by tag.
class FlvBuilder {
  public:
    FlvBuilder() { m_bytes = {'F', 'L', 'V', 1, 0x05, 0, 0, 0, 9, 0, 0, 0, 0}; }
    FlvBuilder& tag(std::uint8_t type, std::uint32_t timestamp_ms, const std::vector<std::uint8_t>& body) {
        const auto size = static_cast<std::uint32_t>(body.size());
        m_bytes.push_back(type);
        put24(size);
        put24(timestamp_ms & 0xffffff);
        m_bytes.push_back(std::uint8_t(timestamp_ms >> 24));
        put24(0);
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        put32(size + 11);
        return *this;
    }
    std::vector<std::uint8_t> bytes() const { return m_bytes; }

  private:
    void put24(std::uint32_t v) {
        for (int shift : {16, 8, 0})
            m_bytes.push_back(std::uint8_t(v >> shift));
    }
    void put32(std::uint32_t v) {
        m_bytes.push_back(std::uint8_t(v >> 24));
        put24(v);
    }
    std::vector<std::uint8_t> m_bytes;
};

} // namespace mv::engine::test
