/*
 * Parses FLV from a buffer that keeps every byte received, so seeking is only a matter of moving
 * the read offset. append() adds bytes, next() reads the header when enough of it is there and
 * then cuts one whole tag per call, leaving the offset in place while a tag is incomplete.
 * finish() turns that waiting into an error. Video tags feed the keyframe index as they pass,
 * unless set_keyframes() has supplied one. A failure is final: later bytes, reads and seeks are
 * refused.
 */
#include "media/flv_reader.h"

#include <algorithm>
#include <cmath>

namespace mv::engine::media {
namespace {

constexpr std::size_t header_size = 9;
constexpr std::size_t tag_header_size = 11;
constexpr std::size_t back_pointer_size = 4;
// The header's own offset to the first tag leaves room for later versions' extra fields; more than
// this is no FLV file.
constexpr std::uint32_t max_header_size = 1024;

std::uint32_t be24(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | be24(p + 1);
}

} // namespace

std::optional<FlvScriptData> split_flv_script_tag(std::span<const std::uint8_t> body) {
    constexpr std::uint8_t string_marker = 0x02;
    if (body.size() < 3 || body[0] != string_marker) return std::nullopt;
    // The name's length is two big-endian bytes after the marker: 02 00 0A means ten characters,
    // with the value starting at byte 13. The value is a view into body and lives only as long as
    // it.
    const std::size_t length = (std::size_t(body[1]) << 8) | body[2];
    if (body.size() < 3 + length) return std::nullopt;
    FlvScriptData script;
    script.name.assign(reinterpret_cast<const char*>(body.data() + 3), length);
    script.value = body.subspan(3 + length);
    return script;
}

void FlvReader::append(std::span<const std::uint8_t> bytes) {
    if (m_finished || failed()) return;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void FlvReader::finish() {
    m_finished = true;
    // read_header() may fail with a reason of its own, which the general message must not
    // overwrite.
    if (m_state == State::header && !read_header() && !failed()) fail("the file ends inside its header");
}

bool FlvReader::at_end() const {
    // A tag cut short leaves m_at before the end of the bytes, so it does not count as the end.
    return m_finished && !failed() && m_state == State::tags && m_at >= m_bytes.size();
}

void FlvReader::fail(std::string reason) {
    m_state = State::failed;
    m_error = std::move(reason);
}

bool FlvReader::read_header() {
    if (m_bytes.size() < header_size + back_pointer_size) return false;
    const std::uint8_t* p = m_bytes.data();
    if (p[0] != 'F' || p[1] != 'L' || p[2] != 'V') {
        fail("not an FLV file");
        return false;
    }
    const std::uint32_t offset = be32(p + 5);
    if (offset < header_size || offset > max_header_size) {
        fail("the header's size is " + std::to_string(offset) + " bytes");
        return false;
    }
    if (m_bytes.size() < offset + back_pointer_size) return false;
    m_has_audio = (p[4] & 0x04) != 0;
    m_has_video = (p[4] & 0x01) != 0;
    // A zero back pointer field of four bytes sits between header and first tag: the usual offset
    // of 9 puts the first tag at byte 13.
    m_first_tag = offset + back_pointer_size;
    m_at = m_first_tag;
    m_state = State::tags;
    return true;
}

std::optional<FlvTag> FlvReader::next() {
    if (m_state == State::header && !read_header()) {
        if (m_finished && !failed()) fail("the file ends inside its header");
        return std::nullopt;
    }
    while (m_state == State::tags) {
        // m_at never passes the end, since a tag is stepped over only when it is whole and seek()
        // refuses positions outside the bytes, so this cannot wrap.
        const std::uint64_t left = m_bytes.size() - m_at;
        if (left == 0) return std::nullopt;
        if (left < tag_header_size) {
            if (m_finished)
                fail("the file ends inside the header of the tag at byte " + std::to_string(m_at));
            return std::nullopt;
        }
        const std::uint8_t* p = m_bytes.data() + m_at;
        const std::uint32_t size = be24(p + 1);
        // A body of 100 bytes takes 11 + 100 + 4 = 115 bytes, and its back pointer reads 111,
        // which leaves out its own four.
        const std::uint64_t whole = tag_header_size + std::uint64_t(size) + back_pointer_size;
        if (left < whole) {
            if (m_finished) fail("the file ends inside the tag at byte " + std::to_string(m_at));
            return std::nullopt;
        }
        // The size after each tag repeats the tag's (some writers leave it 0); another size, or a type
        // the format does not have, means the sizes no longer lead from tag to tag.
        const std::uint32_t back_pointer = be32(p + tag_header_size + size);
        const std::uint8_t type = p[0] & 0x1f;
        if ((back_pointer != 0 && back_pointer != tag_header_size + size) ||
            (type != 8 && type != 9 && type != 18)) {
            fail("the tag at byte " + std::to_string(m_at) + " is damaged");
            return std::nullopt;
        }
        const std::uint64_t position = m_at;
        // Moving on before the encryption test lets the loop pass a skipped tag instead of meeting
        // it again.
        m_at += whole;
        // Encrypted tags are passed over.
        if ((p[0] & 0x20) != 0) continue;
        FlvTag tag;
        tag.type = static_cast<FlvTagType>(type);
        // The low 24 bits come first and the top eight after them: 00 00 10 01 gives 0x01000010.
        tag.timestamp_ms = (std::uint32_t(p[7]) << 24) | be24(p + 4);
        tag.position = position;
        tag.data.assign(p + tag_header_size, p + tag_header_size + size);
        if (tag.type == FlvTagType::video) index_keyframe(tag);
        return tag;
    }
    return std::nullopt;
}

void FlvReader::index_keyframe(const FlvTag& tag) {
    if (m_index_from_metadata || tag.data.empty() || (tag.data[0] >> 4) != 1) return;
    // AVC sequence headers carry no picture; the keyframe is the tag after them.
    if ((tag.data[0] & 0x0f) == 7 && (tag.data.size() < 2 || tag.data[1] != 1)) return;
    const double time = tag.timestamp_ms;
    // Tags read again after a seek back are already indexed. This check and the next keep
    // positions and times in ascending order, which the binary search relies on.
    if (!m_keyframes.empty() && tag.position <= m_keyframes.back().position) return;
    if (!m_keyframes.empty() && time < m_keyframes.back().time_ms) return;
    m_keyframes.push_back({time, tag.position});
}

void FlvReader::set_keyframes(std::span<const double> times_s, std::span<const double> positions) {
    std::vector<FlvKeyframe> index;
    const std::size_t n = std::min(times_s.size(), positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double time = times_s[i], position = positions[i];
        // The upper bound also keeps the conversion to a 64-bit integer in range; NaN and infinity
        // are dropped before it.
        if (!std::isfinite(time) || time < 0 || !std::isfinite(position) || position < 0 || position > 1e15)
            continue;
        index.push_back({time * 1000.0, static_cast<std::uint64_t>(position)});
    }
    // A list without one usable pair leaves the index grown from the tags in place and still
    // growing.
    if (index.empty()) return;
    std::stable_sort(index.begin(), index.end(),
                     [](const FlvKeyframe& a, const FlvKeyframe& b) { return a.time_ms < b.time_ms; });
    m_keyframes = std::move(index);
    m_index_from_metadata = true;
}

std::optional<FlvKeyframe> FlvReader::keyframe_at_or_before(double time_ms) const {
    if (m_keyframes.empty()) return std::nullopt;
    // With keyframes at 0, 2000 and 4000 ms, a time of 3000 finds 4000 and steps back to 2000.
    auto after = std::upper_bound(m_keyframes.begin(), m_keyframes.end(), time_ms,
                                  [](double t, const FlvKeyframe& k) { return t < k.time_ms; });
    return after == m_keyframes.begin() ? m_keyframes.front() : *std::prev(after);
}

bool FlvReader::seek(std::uint64_t position) {
    if (m_state != State::tags || position < m_first_tag) return false;
    if (position >= m_bytes.size()) return false;
    m_at = position;
    return true;
}

} // namespace mv::engine::media
