#pragma once
// Drawing a frame: the display list of a running movie, composed through nested sprites, masks and
// colour transforms, anti-aliased with cairo straight into the caller's pixels.

#include "mv/engine/render_rect.h"
#include "mv/engine/render_target.h"
#include "mv/engine/stage_placement.h"
#include "mv/engine/video_frame.h"
#include "mv/swf/movie.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace mv::engine {

class DisplayObject;
class MovieClip;
namespace media {
class EmbeddedVideo;
}
namespace render {
class TextCache;
}

struct RenderOptions {
    // Transparent: nothing is painted where the movie draws nothing, so the movie lies over what the
    // target holds. Opaque: the whole object rectangle (the stage and the letterbox bands that show-all
    // scaling leaves beside it) is first painted with the background colour, as the player does.
    bool transparent = false;
    swf::Rgba background{255, 255, 255, 255};
    // The object holding keyboard focus: a focused input field shows its caret and selection.
    const DisplayObject* focused = nullptr;
};

// Maps the movie's stage twips to device pixels for a stage shown all in `object_rect` (logical) on a
// target whose logical origin lies at (origin_x, origin_y) device pixels.
swf::Matrix stage_to_device(const swf::Header& header, const StagePlacement& placement, int32_t origin_x,
                            int32_t origin_y);

class FrameRenderer {
  public:
    explicit FrameRenderer(const swf::Movie& movie);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws `root` into `target`, the stage shown all inside `object_rect` (logical pixels), touching
    // nothing outside the object rectangle and the target's clip. An invalid target draws nothing.
    void render(const RenderTarget& target, const PixelRect& object_rect, const MovieClip& root,
                const RenderOptions& options);

    // The interpolated shape of a morph at a ratio; kept while it is being shown.
    const swf::Shape& morph_at(const swf::MorphShape& morph, std::uint16_t ratio);
    // The picture of frame `ratio` of the video stream `stream` of `movie` (null: none decodes); each
    // stream's decoder is kept for the frames after it.
    std::shared_ptr<const VideoFrame> embedded_video_frame(const swf::Movie& movie, swf::CharacterId stream,
                                                           std::uint16_t ratio);
    // The fonts, static texts and device faces text is drawn with, kept between frames.
    render::TextCache& text_cache() { return *m_text; }

  private:
    const swf::Movie& m_movie;
    std::map<std::pair<swf::CharacterId, std::uint16_t>, swf::Shape> m_morphs;
    std::map<std::pair<const swf::Movie*, swf::CharacterId>, std::unique_ptr<media::EmbeddedVideo>> m_videos;
    std::unique_ptr<render::TextCache> m_text;
};

} // namespace mv::engine
