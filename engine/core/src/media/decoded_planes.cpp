/*
 * Turns a decoded video frame into premultiplied 32-bit pixels on demand. convert writes straight
 * into the caller's buffer, while pixels runs the same conversion at most once into a buffer of
 * its own and remembers the result or the failure.
 */
#include "media/decoded_planes.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <limits>

namespace mv::engine::media {

void premultiply(std::uint32_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t& p = pixels[i];
        const std::uint32_t a = p >> 24;
        if (a == 255) continue;
        // Works in integers and rounds: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (scale((p >> 16) & 0xff) << 16) | (scale((p >> 8) & 0xff) << 8) | scale(p & 0xff);
    }
}

DecodedPlanes::DecodedPlanes(FramePtr frame, int width, int height, bool opaque,
                             std::shared_ptr<VideoScaler> scaler)
    : m_frame(std::move(frame)), m_width(width), m_height(height), m_opaque(opaque),
      m_scaler(std::move(scaler)) {}

bool DecodedPlanes::convert(std::uint32_t* pixels, std::ptrdiff_t stride) const {
    // The stride is in bytes and must hold a full row, so a width of 100 needs at least 400; it
    // must also fit the int that libswscale takes.
    if (!pixels || stride < std::ptrdiff_t(m_width) * 4 || stride > std::numeric_limits<int>::max())
        return false;
    std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(stride), 0, 0, 0};
    // sws_scale returns the number of rows it wrote, so any other count than the full height is a
    // failure, and the buffer may already be partly written.
    if (sws_scale(m_scaler->context.get(), m_frame->data, m_frame->linesize, 0, m_height, planes, strides) !=
        m_height)
        return false;
    // libswscale writes an opaque alpha for a format without one; one with alpha is premultiplied.
    if (!m_opaque)
        for (int y = 0; y < m_height; ++y)
            premultiply(
                reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) + y * stride),
                std::size_t(m_width));
    return true;
}

const std::vector<std::uint32_t>* DecodedPlanes::pixels() const {
    // A failed conversion isn't tried again on later calls.
    if (!m_pixels && !m_failed) {
        std::vector<std::uint32_t> converted(std::size_t(m_width) * std::size_t(m_height));
        if (convert(converted.data(), std::ptrdiff_t(m_width) * 4))
            m_pixels = std::move(converted);
        else
            m_failed = true;
    }
    // The pointer leads into this object, so it lasts no longer than the object does.
    return m_pixels ? &*m_pixels : nullptr;
}

} // namespace mv::engine::media
