#pragma once
// The script object of a movie clip: what `this`, `_root.a` and `mc` name in ActionScript. It holds
// its clip weakly, so a script that keeps it does not keep a removed clip alive; once the clip has
// left the stage, on_stage() is false and display properties read as undefined.
//
// Display properties (_x, _alpha, _currentframe, ...) are computed from the clip; named children
// are members; everything else a script sets is stored on the object as on any other.

#include "avm1/clip_interface.h"
#include "avm1/object.h"
#include "mv/engine/movie_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine {

class MovieScripts;

class ClipObject final : public avm1::Object, public avm1::ClipInterface {
  public:
    ClipObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<MovieClip>& clip);

    // The clip, or null once it has left the stage.
    MovieClip* clip() const;
    // The clip's bytes as getBytesTotal reports them: the whole file for a movie's main timeline,
    // the tags of its definition for a sprite's clip.
    std::size_t movie_length() const;
    // duplicateMovieClip: the copy's object, or null when this clip has no parent to hold a copy.
    ClipObject* duplicate_clip(std::string_view name, int depth);
    // Constructs the clip a script just made (its class, onClipEvent(construct)): scripts that make
    // clips construct them before they go on.
    void construct();
    // Places `child` named `name` in this clip at script depth `depth`; its object when it is a clip.
    ClipObject* add_clip(std::shared_ptr<DisplayObject> child, std::string_view name, int depth);
    MovieScripts& scripts() { return m_scripts; }
    // Stands for `clip` from now on (a movie was loaded into the clip it stood for), with none of
    // the members scripts gave it and `prototype` as its prototype.
    void take_clip(const std::shared_ptr<MovieClip>& clip, avm1::Object* prototype);
    // While its unload handlers run, a removed clip still counts as on the stage for its scripts.
    void set_unloading(bool unloading) { m_unloading = unloading; }

    // avm1::Object
    std::optional<avm1::Value> get_computed(avm1::Vm& vm, std::string_view name, int swf_version) override;
    bool set_computed(avm1::Vm& vm, std::string_view name, const avm1::Value& value,
                      int swf_version) override;
    void computed_names(std::vector<std::string>& names) override;
    avm1::ClipInterface* as_clip() override { return this; }
    std::string_view type_name() const override { return "movieclip"; }

    // avm1::ClipInterface
    avm1::Object& object() override { return *this; }
    void goto_frame(std::size_t frame, bool play) override;
    bool goto_label(std::string_view label, bool play) override;
    std::optional<std::size_t> frame_of_label(std::string_view label) const override;
    void play() override;
    void stop() override;
    void next_frame() override;
    void previous_frame() override;
    void stop_sounds() override;
    std::size_t current_frame() const override;
    std::size_t frames_loaded() const override;
    std::size_t total_frames() const override;
    std::vector<avm1::ActionBlock> frame_actions(std::size_t frame) const override;
    int swf_version() const override;
    avm1::Object* parent() override;
    avm1::Object* root() override;
    avm1::Object* child(std::string_view name, int swf_version) override;
    avm1::Object* level(int level) override;
    std::string target_path() const override;
    std::string slash_path() const override;
    bool on_stage() const override;
    bool code_stops() const override { return !on_stage() && !m_removed_by_script; }
    void remove() override;
    void duplicate(std::string_view name, int depth) override;
    void start_drag(bool lock_center, std::optional<avm1::DragBounds> bounds) override;
    void end_drag() override;
    void load(const avm1::LoadRequest& request) override;

  private:
    MovieScripts& m_scripts;
    std::weak_ptr<MovieClip> m_clip;
    bool m_unloading = false;
    bool m_removed_by_script = false;
};

} // namespace mv::engine
