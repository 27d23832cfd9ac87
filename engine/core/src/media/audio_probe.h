#pragma once
// What an audio file a movie loads (Sound.loadSound) is, read with FFmpeg from the bytes in memory:
// its length and the tags it carries (ID3 for MP3, by FFmpeg's names: "title", "artist", "genre", ...),
// and, when asked, its sound decoded for the mixer (AudioOutput's rate, interleaved stereo, 16-bit).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mv::engine::media {

struct AudioInfo {
    double duration_ms = 0;
    std::vector<std::pair<std::string, std::string>> tags;
    std::vector<std::int16_t> pcm; // with `decode` only
};

// Nothing when the bytes hold no audio stream FFmpeg can read.
std::optional<AudioInfo> probe_audio(std::span<const std::uint8_t> bytes, bool decode = false);

} // namespace mv::engine::media
