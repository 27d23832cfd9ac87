#pragma once
// Reads an FLV file as its bytes arrive: the header, then one complete tag at a time (audio, video,
// script data), with an index of the video keyframes for seeking. The index comes from the file's
// metadata when the caller hands it over (set_keyframes), and otherwise grows as tags are read.
//
//   FlvReader reader;
//   reader.append(bytes);                   // as often as bytes come
//   while (auto tag = reader.next()) ...    // nothing: wait for more bytes (or failed())
//   reader.finish();                        // no more bytes will come: a tag cut short is an error
//
// Damaged input never throws: the reader stops in the failed state with a reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::engine::media {

enum class FlvTagType : std::uint8_t { audio = 8, video = 9, script = 18 };

struct FlvTag {
    FlvTagType type = FlvTagType::video;
    std::uint32_t timestamp_ms = 0;
    std::uint64_t position = 0; // of the tag's header in the file
    std::vector<std::uint8_t> data;
};

// A script data tag split into its name ("onMetaData", "onCuePoint") and the AMF0 value after it.
struct FlvScriptData {
    std::string name;
    std::span<const std::uint8_t> value;
};
// Nothing when the tag does not start with an AMF0 string.
std::optional<FlvScriptData> split_flv_script_tag(std::span<const std::uint8_t> body);

struct FlvKeyframe {
    double time_ms = 0;
    std::uint64_t position = 0;
};

class FlvReader {
  public:
    enum class State { header, tags, failed };

    void append(std::span<const std::uint8_t> bytes);
    void finish();
    // The next complete tag, or nothing while it has not all arrived, at the end and on failure.
    std::optional<FlvTag> next();

    State state() const { return m_state; }
    bool failed() const { return m_state == State::failed; }
    const std::string& error() const { return m_error; }
    // Every byte has arrived and every tag has been read.
    bool at_end() const;
    bool has_audio() const { return m_has_audio; }
    bool has_video() const { return m_has_video; }
    std::uint64_t bytes_received() const { return m_bytes.size(); }

    // Replaces the index with the keyframes the file's metadata lists (times in seconds, byte
    // positions of their tags); pairs that cannot be a tag of this file are left out.
    void set_keyframes(std::span<const double> times_s, std::span<const double> positions);
    const std::vector<FlvKeyframe>& keyframes() const { return m_keyframes; }
    // The last keyframe at or before `time_ms` (the first one when all lie later); nothing without
    // keyframes.
    std::optional<FlvKeyframe> keyframe_at_or_before(double time_ms) const;
    // Goes on reading at the tag that starts at `position` (a keyframe's); false when that is before
    // the first tag or past the bytes that have arrived.
    bool seek(std::uint64_t position);

  private:
    void fail(std::string reason);
    bool read_header();
    void index_keyframe(const FlvTag& tag);

    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_at = 0;
    std::uint64_t m_first_tag = 0;
    bool m_finished = false;
    bool m_index_from_metadata = false;
    bool m_has_audio = false;
    bool m_has_video = false;
    State m_state = State::header;
    std::string m_error;
    std::vector<FlvKeyframe> m_keyframes;
};

} // namespace mv::engine::media
