#pragma once
// A video stream a movie carries in its own tags (DefineVideoStream, then one VideoFrame tag per
// picture on the timeline that shows it). Pictures are decoded in order: a later frame goes on from
// the last one decoded, an earlier one starts again from the first.

#include "media/video_decoder.h"
#include "media/video_stream_definition.h"
#include "mv/swf/movie.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace mv::engine::media {

class EmbeddedVideo {
  public:
    // Finds the stream's VideoFrame tags on every timeline of `movie`, which must outlive this.
    EmbeddedVideo(const swf::Movie& movie, swf::CharacterId stream);

    // The picture of the stream's frame `frame` (the last one before it when it has none); null when
    // nothing decodes.
    std::shared_ptr<const VideoFrame> frame_at(std::uint16_t frame);
    const std::optional<VideoStreamDefinition>& definition() const { return m_definition; }

  private:
    std::span<const std::uint8_t> packet_of(const std::vector<std::uint8_t>& tag) const;

    std::optional<VideoStreamDefinition> m_definition;
    std::map<std::uint16_t, const std::vector<std::uint8_t>*> m_frames; // frame number -> VideoFrame body
    std::unique_ptr<VideoDecoder> m_decoder;
    std::optional<std::uint16_t> m_decoded; // the last frame sent to the decoder
    std::shared_ptr<const VideoFrame> m_picture;
};

} // namespace mv::engine::media
