#pragma once
// The script object of a video on the stage: what `parent.video` names. It holds its video weakly,
// as a button's object does, and adds the Video members: attachVideo(stream), clear(), smoothing,
// deblocking, and width and height (an attached stream's picture size, 0 before its first picture;
// the definition's size for the video's own frames).

#include "avm1/object.h"
#include "mv/engine/video.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mv::engine {

class MovieScripts;

class VideoObject final : public avm1::Object {
  public:
    VideoObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<Video>& video);

    // The video, or null once it has left the stage.
    Video* video() const;

    // avm1::Object
    std::optional<avm1::Value> get_computed(avm1::Vm& vm, std::string_view name, int swf_version) override;
    bool set_computed(avm1::Vm& vm, std::string_view name, const avm1::Value& value,
                      int swf_version) override;
    std::optional<std::string> display_path() const override;

  private:
    MovieScripts& m_scripts;
    std::weak_ptr<Video> m_video;
};

// Installs the `Video` class; returns its prototype.
avm1::Object* install_video_class(avm1::Vm& vm);

} // namespace mv::engine
