// JPEG files made in memory for the tests of JPEG readers: plain pictures and progressive files with
// more scans than a reader accepts.
#pragma once

#include <cstdint>
#include <vector>

namespace mv::codec::test_files {

// A grey baseline JPEG of the given size, all pixels Level.
std::vector<std::uint8_t> grey_jpeg(std::uint32_t Width, std::uint32_t Height, std::uint8_t Level = 128);
// A small grey progressive JPEG whose scan script has Scans scans (at least 66 and at most 66 + 63 x 10).
std::vector<std::uint8_t> progressive_jpeg(int Scans);
// Jpeg with the size in its frame header replaced: a file that claims a picture of any size.
std::vector<std::uint8_t> with_declared_size(std::vector<std::uint8_t> Jpeg, std::uint16_t Width,
                                             std::uint16_t Height);

} // namespace mv::codec::test_files
