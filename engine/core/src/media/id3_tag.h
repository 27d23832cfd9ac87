#pragma once
// The ID3 version 2 tag at the start of an MP3 file (versions 2.2, 2.3 and 2.4): its text frames (T...,
// TXXX excepted) and comments (COMM), in the order the tag holds them, as UTF-8. URL, picture and other
// binary frames, and compressed or encrypted frames, are passed over.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mv::engine::media {

struct Id3Frame {
    std::string id; // "TIT2", "COMM"; three letters in a version 2.2 tag ("TT2", "COM")
    std::string text;
};

// The frames of the tag; empty when the bytes begin with no tag. A tag cut short or malformed gives the
// frames read up to the fault.
std::vector<Id3Frame> read_id3_frames(std::span<const std::uint8_t> bytes);

} // namespace mv::engine::media
