#pragma once
// What the virtual machine asks of a movie clip. The display side makes each clip's script object an
// Object subclass whose as_clip() returns this interface; plain objects return null.
//
// Display properties (_x, _alpha, _name, ... and GetProperty/SetProperty by index, see
// display_property_name()) are members of the clip object: the display side computes them in
// Object::get_computed/set_computed. Variables a timeline's scripts set are stored members of the
// same object. Path resolution ("_root.a.b", "/a/b:var", "../x", _levelN, _parent) lives in the Vm,
// over parent(), root(), level() and child(); so do tellTarget, setTarget and the call action.
//
// Frames are 0-based. A clip that left the stage keeps its object (scripts may still hold it);
// on_stage() then says false and the Vm treats it as the reference player treats a removed clip.

#include "avm1/action_block.h"
#include "avm1/value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine::avm1 {

class Object;

// A drag's constraint rectangle, in the parent's coordinates (pixels).
struct DragBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// loadMovie, loadVariables and unloadMovie, as getURL2 and the MovieClip methods ask for them.
struct LoadRequest {
    enum class Kind { movie, variables, unload };
    enum class Method { none, get, post };

    Kind kind = Kind::movie;
    std::string url;
    Method method = Method::none;
    // Where the result goes: this clip, or a level (loadMovieNum) when `level` is set.
    std::optional<int> level;
};

class ClipInterface {
  public:
    virtual ~ClipInterface() = default;

    // The clip's script object (the one whose as_clip() returned this).
    virtual Object& object() = 0;

    // --- Timeline ---
    // Jumps (the target clamped to the timeline), then plays or stops.
    virtual void goto_frame(std::size_t frame, bool play) = 0;
    // False (and no jump) when there is no such label.
    virtual bool goto_label(std::string_view label, bool play) = 0;
    virtual std::optional<std::size_t> frame_of_label(std::string_view label) const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void next_frame() = 0;
    virtual void previous_frame() = 0;
    virtual std::size_t current_frame() const = 0;
    virtual std::size_t frames_loaded() const = 0;
    virtual std::size_t total_frames() const = 0;
    // The DoAction bodies of `frame`, in tag order, for the call action. Empty when out of range.
    virtual std::vector<ActionBlock> frame_actions(std::size_t frame) const = 0;
    // The SWF version of the movie this clip belongs to.
    virtual int swf_version() const = 0;

    // --- Where it is ---
    // The clip it was placed in; null for the root of a level.
    virtual Object* parent() = 0;
    // The root of this clip's level (what _root names for its scripts).
    virtual Object* root() = 0;
    // The child placed with instance name `name`, or null.
    virtual Object* child(std::string_view name, int swf_version) = 0;
    // The root of level `level` of the player, or null when nothing is loaded there.
    virtual Object* level(int level) = 0;
    // "_level0.a.b" (a level's root: "_level0").
    virtual std::string target_path() const = 0;
    // "/a/b" (the root of level 0: "/", of another level: "_level1").
    virtual std::string slash_path() const = 0;
    virtual bool on_stage() const = 0;
    // What a script reaches through a reference to this clip: its own object while the clip is on
    // the stage; once it has left, the object of the clip that has the target path it had (a clip
    // placed later under the same name), or null while there is none.
    virtual Object* referent() = 0;
    // Whether the clip's running timeline code stops: it left the stage by its parent's timeline (a
    // clip that a script removed lets the code that removed it run on).
    virtual bool code_stops() const { return !on_stage(); }

    // --- Changes ---
    virtual void remove() = 0;
    // CloneSprite: a copy beside this clip, in the same parent, at `depth` as the action gives it (the
    // timeline depth: a script's depth plus 16384).
    virtual void duplicate(std::string_view name, int depth) = 0;
    virtual void start_drag(bool lock_center, std::optional<DragBounds> bounds) = 0;
    // Stops whatever drag is going on in the player.
    virtual void end_drag() = 0;
    virtual void load(const LoadRequest& request) = 0;

    // --- Player-wide requests, reachable through any clip ---
    virtual void stop_sounds() {}
    virtual void toggle_quality() {}
};

// What a script reaches through `object`: the object itself, or for a clip's object its referent().
Object* referent(Object* object);

// The name of GetProperty/SetProperty index `index` (0 "_x" .. 21 "_ymouse"), or empty when out of range.
std::string_view display_property_name(int index);

} // namespace mv::engine::avm1
