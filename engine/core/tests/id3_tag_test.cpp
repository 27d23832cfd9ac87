// The ID3 tag at the start of an MP3 file: text frames and comments of each version and encoding, and
// tags that are cut short or malformed.
#include "media/id3_tag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::engine::media {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(std::string_view s) {
    return {s.begin(), s.end()};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A frame of a 2.3 tag (big-endian size) or a 2.4 tag (syncsafe size), or a 2.2 one (three-byte id and size).
Bytes frame(int version, std::string_view id, const Bytes& body, std::uint16_t flags = 0) {
    const auto n = static_cast<std::uint32_t>(body.size());
    Bytes out = text(id);
    if (version == 2) return out + Bytes{std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)} + body;
    if (version == 4)
        out = out + Bytes{std::uint8_t((n >> 21) & 0x7F), std::uint8_t((n >> 14) & 0x7F),
                          std::uint8_t((n >> 7) & 0x7F), std::uint8_t(n & 0x7F)};
    else
        out =
            out + Bytes{std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n)};
    return out + Bytes{std::uint8_t(flags >> 8), std::uint8_t(flags)} + body;
}

Bytes tag(int version, const Bytes& frames, std::uint8_t flags = 0) {
    const auto n = static_cast<std::uint32_t>(frames.size() + 8); // and some padding
    return text("ID3") +
           Bytes{std::uint8_t(version),
                 0,
                 flags,
                 std::uint8_t((n >> 21) & 0x7F),
                 std::uint8_t((n >> 14) & 0x7F),
                 std::uint8_t((n >> 7) & 0x7F),
                 std::uint8_t(n & 0x7F)} +
           frames + Bytes(8, 0) + Bytes{0xFF, 0xFB, 0x90, 0x64};
}

std::vector<std::string> read(const Bytes& bytes) {
    std::vector<std::string> out;
    for (const Id3Frame& f : read_id3_frames(bytes))
        out.push_back(f.id + "=" + f.text);
    return out;
}

TEST(Id3Tag, FramesOfEachVersionAndEncoding) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"2.3 Latin-1, a comment, a URL frame passed over",
         tag(3, frame(3, "TIT2", Bytes{0} + text("Caf\xe9")) + frame(3, "WOAR", text("http://x")) +
                    frame(3, "COMM", Bytes{0} + text("eng") + text("desc") + Bytes{0} + text("Nice"))),
         {"TIT2=Caf\u00e9", "COMM=Nice"}},
        {"2.3 UTF-16 with either byte order mark",
         tag(3, frame(3, "TPE1", Bytes{1, 0xFF, 0xFE, 'A', 0, 0xE9, 0, 0, 0}) +
                    frame(3, "TALB", Bytes{1, 0xFE, 0xFF, 0, 'B', 0xD8, 0x3D, 0xDE, 0x00})),
         {"TPE1=A\u00e9", "TALB=B\U0001F600"}},
        {"2.4 syncsafe sizes and UTF-8",
         tag(4,
             frame(4, "TCON", Bytes{3} + text("G\xc3\xa9nre")) + frame(4, "TYER", Bytes{2, 0, '2', 0, '0'})),
         {"TCON=G\u00e9nre", "TYER=20"}},
        {"2.2 three-letter ids",
         tag(2, frame(2, "TT2", Bytes{0} + text("Old")) +
                    frame(2, "COM", Bytes{0} + text("eng") + Bytes{0} + text("c"))),
         {"TT2=Old", "COM=c"}},
        {"compressed frames and TXXX are passed over",
         tag(3, frame(3, "TIT2", Bytes{0} + text("z"), 0x0080) +
                    frame(3, "TXXX", Bytes{0} + text("k") + Bytes{0} + text("v")) +
                    frame(3, "TRCK", Bytes{0} + text("2"))),
         {"TRCK=2"}},
        {"no tag", text("RIFF....WAVE"), {}},
        {"a frame longer than the tag stops the reading",
         text("ID3") + Bytes{3, 0, 0, 0, 0, 0, 30} + frame(3, "TIT2", Bytes{0} + text("ok")) + text("TPE1") +
             Bytes{0, 0, 1, 0, 0, 0},
         {"TIT2=ok"}},
        {"a tag cut short", Bytes{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 'T', 'I', 'T'}, {}},
        {"an unknown encoding and an empty frame",
         tag(3, frame(3, "TIT2", Bytes{9, 'x'}) + frame(3, "TPE1", Bytes{})),
         {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes), c.frames) << c.name;
}

} // namespace
} // namespace mv::engine::media
