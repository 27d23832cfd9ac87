#include "media/id3_tag.h"

#include "avm1/utf8.h"

#include <algorithm>
#include <cstddef>

namespace mv::engine::media {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t syncsafe(Bytes b) {
    return (std::uint32_t(b[0] & 0x7F) << 21) | (std::uint32_t(b[1] & 0x7F) << 14) |
           (std::uint32_t(b[2] & 0x7F) << 7) | std::uint32_t(b[3] & 0x7F);
}

std::uint32_t big_endian(Bytes b) {
    std::uint32_t value = 0;
    for (std::uint8_t byte : b)
        value = (value << 8) | byte;
    return value;
}

void append_utf8(std::string& out, char32_t c) {
    out += avm1::utf8::encode(c);
}

// One string of a frame in its encoding (0 Latin-1, 1 UTF-16 with a byte order mark, 2 UTF-16 big-endian,
// 3 UTF-8), up to its terminator; `body` moves past the terminator.
std::string take_text(Bytes& body, std::uint8_t encoding) {
    std::string out;
    if (encoding == 1 || encoding == 2) {
        bool little = false;
        if (encoding == 1 && body.size() >= 2 && body[0] == 0xFF && body[1] == 0xFE) {
            little = true;
            body = body.subspan(2);
        } else if (encoding == 1 && body.size() >= 2 && body[0] == 0xFE && body[1] == 0xFF) {
            body = body.subspan(2);
        }
        char32_t high = 0;
        while (body.size() >= 2) {
            const char32_t unit =
                little ? char32_t(body[0] | (body[1] << 8)) : char32_t((body[0] << 8) | body[1]);
            body = body.subspan(2);
            if (unit == 0) return out;
            if (unit >= 0xD800 && unit < 0xDC00) {
                high = unit;
                continue;
            }
            if (unit >= 0xDC00 && unit < 0xE000) {
                if (high) append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                high = 0;
                continue;
            }
            high = 0;
            append_utf8(out, unit);
        }
        body = {};
        return out;
    }
    const auto end = std::find(body.begin(), body.end(), std::uint8_t(0));
    const auto length = static_cast<std::size_t>(end - body.begin());
    if (encoding == 3) {
        out.assign(reinterpret_cast<const char*>(body.data()), length);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            append_utf8(out, body[i]);
    }
    body = body.subspan(std::min(length + 1, body.size()));
    return out;
}

bool is_frame_id_char(std::uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Reverses the tag-wide unsynchronisation: every 0xFF 0x00 stands for 0xFF.
std::vector<std::uint8_t> resynchronise(Bytes tag) {
    std::vector<std::uint8_t> out;
    out.reserve(tag.size());
    for (std::size_t i = 0; i < tag.size(); ++i) {
        out.push_back(tag[i]);
        if (tag[i] == 0xFF && i + 1 < tag.size() && tag[i + 1] == 0x00) ++i;
    }
    return out;
}

} // namespace

std::vector<Id3Frame> read_id3_frames(std::span<const std::uint8_t> bytes) {
    std::vector<Id3Frame> frames;
    if (bytes.size() < 10 || bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') return frames;
    const int version = bytes[3];
    const std::uint8_t flags = bytes[5];
    if (version < 2 || version > 4 || bytes[4] == 0xFF) return frames;
    const std::size_t size = std::min<std::size_t>(syncsafe(bytes.subspan(6, 4)), bytes.size() - 10);
    std::vector<std::uint8_t> storage;
    Bytes tag = bytes.subspan(10, size);
    if ((flags & 0x80) && version < 4) {
        storage = resynchronise(tag);
        tag = storage;
    }
    // An extended header (2.3 and 2.4) comes before the frames.
    if ((flags & 0x40) && version >= 3 && tag.size() >= 4) {
        const std::size_t extended = version == 4 ? syncsafe(tag.first(4)) : big_endian(tag.first(4)) + 4;
        tag = tag.subspan(std::min(extended, tag.size()));
    }
    const std::size_t id_size = version == 2 ? 3 : 4;
    const std::size_t header_size = version == 2 ? 6 : 10;
    while (tag.size() >= header_size && is_frame_id_char(tag[0])) {
        const std::string id(reinterpret_cast<const char*>(tag.data()), id_size);
        if (!std::all_of(id.begin(), id.end(), [](char c) { return is_frame_id_char(std::uint8_t(c)); }))
            break;
        const Bytes size_bytes = tag.subspan(id_size, version == 2 ? 3 : 4);
        const std::size_t frame_size = version == 4 ? syncsafe(size_bytes) : big_endian(size_bytes);
        const std::uint16_t frame_flags = version == 2 ? 0 : std::uint16_t((tag[8] << 8) | tag[9]);
        if (frame_size > tag.size() - header_size) break;
        Bytes body = tag.subspan(header_size, frame_size);
        tag = tag.subspan(header_size + frame_size);
        // Compressed, encrypted or (2.4) unsynchronised frames are not read.
        const bool encoded = version == 3 ? (frame_flags & 0x00C0) != 0 : (frame_flags & 0x000E) != 0;
        if (encoded || body.empty()) continue;
        const bool comment = id == "COMM" || id == "COM";
        if (id[0] != 'T' && !comment) continue;
        if (id == "TXXX" || id == "TXX") continue;
        const std::uint8_t encoding = body[0];
        if (encoding > 3) continue;
        body = body.subspan(1);
        if (comment) {
            if (body.size() < 3) continue;
            body = body.subspan(3);    // language
            take_text(body, encoding); // description
        }
        frames.push_back({id, take_text(body, encoding)});
    }
    return frames;
}

} // namespace mv::engine::media
