#pragma once
// A video stream (DefineVideoStream) placed on a timeline. It shows the frame of its own stream that
// its ratio names, until a script attaches a stream of pictures from elsewhere (a NetStream): then it
// shows that stream's current picture. Either way the picture is scaled to the object's bounds.

#include "mv/engine/display_object.h"
#include "mv/engine/display_visitor.h"
#include "mv/engine/video_frame.h"

#include <cstdint>
#include <memory>

namespace mv::engine {

// The current picture of a playing stream; the stream replaces it as it plays, and every video the
// stream is attached to shows it.
struct VideoFeed {
    void show(std::shared_ptr<const VideoFrame> next) {
        picture = std::move(next);
        ++serial;
    }
    std::shared_ptr<const VideoFrame> picture;
    std::uint64_t serial = 0; // counts the pictures shown: change tracking tells them apart by it
};

class Video final : public DisplayObject, public std::enable_shared_from_this<Video> {
  public:
    explicit Video(swf::CharacterId id) : DisplayObject(DisplayKind::video, id) {}
    void accept(DisplayVisitor& visitor) const override { visitor.visit(*this); }

    // What an attached stream shows now, or null (nothing attached, or cleared since its last picture).
    std::shared_ptr<const VideoFrame> attached_picture() const {
        if (!feed || feed->picture == m_cleared) return nullptr;
        return feed->picture;
    }
    // Which of the attached stream's pictures shows (0: none), for change tracking.
    std::uint64_t attached_serial() const { return attached_picture() ? feed->serial : 0; }
    // Shows nothing until the attached stream's next picture.
    void clear() { m_cleared = feed ? feed->picture : nullptr; }
    void attach(std::shared_ptr<const VideoFeed> stream) {
        feed = std::move(stream);
        m_cleared.reset();
    }

    std::shared_ptr<const VideoFeed> feed;
    bool smoothing = false; // scale with interpolation rather than by nearest pixel
    int deblocking = 0;     // 0: as the stream says; kept for scripts, the decoders filter as they do

  private:
    std::shared_ptr<const VideoFrame> m_cleared;
};

} // namespace mv::engine
