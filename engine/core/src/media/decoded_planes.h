#pragma once
// A picture as FFmpeg decoded it (a reference to the decoder's frame, no copy), converted to
// premultiplied 32-bit pixels by libswscale where and when it is drawn.

#include "media/ffmpeg_handles.h"
#include "mv/engine/video_frame.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mv::engine::media {

// One libswscale conversion, shared by the pictures made for it; a change of size or format makes a
// new one, and the pictures made before keep theirs.
struct VideoScaler {
    explicit VideoScaler(ScalerPtr context) : context(std::move(context)) {}

    ScalerPtr context;
    int width = 0, height = 0, format = -1;
};

// Premultiplies `count` 32-bit pixels in place.
void premultiply(std::uint32_t* pixels, std::size_t count);

class DecodedPlanes final : public VideoPlanes {
  public:
    // `frame`: a new reference to the decoded picture; `width` and `height` as cropped.
    DecodedPlanes(FramePtr frame, int width, int height, bool opaque, std::shared_ptr<VideoScaler> scaler);

    bool convert(std::uint32_t* pixels, std::ptrdiff_t stride) const override;
    const std::vector<std::uint32_t>* pixels() const override;

  private:
    FramePtr m_frame;
    int m_width;
    int m_height;
    bool m_opaque;
    std::shared_ptr<VideoScaler> m_scaler;
    // Made the first time they are asked for; the engine draws on one thread.
    mutable std::optional<std::vector<std::uint32_t>> m_pixels;
    mutable bool m_failed = false;
};

} // namespace mv::engine::media
