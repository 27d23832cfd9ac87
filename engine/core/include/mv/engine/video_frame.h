#pragma once
// One decoded picture of a video: premultiplied 32-bit pixels, one little-endian word 0xAARRGGBB each,
// rows top-down with no padding between them. A picture a stream shows may instead stay in its
// decoder's own format until it is drawn (`planes`), so that it is converted once, straight into
// the surface it is drawn on.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mv::engine {

// A decoded picture in its decoder's format.
class VideoPlanes {
  public:
    virtual ~VideoPlanes() = default;
    // Writes the picture as premultiplied pixels at `pixels`, `stride` bytes from one row to the
    // next; false when it cannot be converted.
    virtual bool convert(std::uint32_t* pixels, std::ptrdiff_t stride) const = 0;
    // The picture converted into rows without padding, made the first time it is asked for; null
    // when it cannot be converted.
    virtual const std::vector<std::uint32_t>* pixels() const = 0;
};

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height; empty while `planes` holds the picture
    bool opaque = false;               // every pixel's alpha is 255: drawn as a plain copy
    std::shared_ptr<const VideoPlanes> planes;

    // The pixels, from `planes` when the picture is kept there; null when there are none.
    const std::vector<std::uint32_t>* converted_pixels() const {
        if (planes && pixels.empty()) return planes->pixels();
        return pixels.empty() ? nullptr : &pixels;
    }
};

} // namespace mv::engine
