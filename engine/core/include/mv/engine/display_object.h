#pragma once
// Everything a timeline shows is a display object, one class per kind: MovieClip (a sprite's running
// timeline, and the movie's main one), Graphic (a shape), MorphShape, Button, StaticText, EditText,
// Bitmap and Video. The parent's display list owns each through a std::shared_ptr; scripts and
// anything else that must not keep a removed object alive hold a std::weak_ptr, which expires when
// the object leaves the stage. Code that needs the concrete kind dispatches with a DisplayVisitor.

#include "mv/swf/geometry.h"
#include "mv/swf/timeline.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::swf {
struct Movie;
}

namespace mv::engine {

class DisplayVisitor;
class MovieClip;

// Timeline depths from here up hold what scripts place (attachMovie, createEmptyMovieClip...): script
// depth 0 is this depth, and the timeline's own objects have negative script depths.
constexpr std::int32_t script_depth_base = 16384;

enum class DisplayKind : std::uint8_t {
    movie_clip,
    graphic,
    morph_shape,
    button,
    static_text,
    edit_text,
    bitmap,
    video,
};

class DisplayObject {
  public:
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject() = default;

    DisplayKind kind() const { return m_kind; }
    virtual void accept(DisplayVisitor& visitor) const = 0;
    MovieClip* as_movie_clip();
    const MovieClip* as_movie_clip() const;

    // The clip whose display list holds this object; null for a level's root and for objects not
    // placed yet.
    MovieClip* parent() const { return m_parent; }
    void set_parent(MovieClip* parent) { m_parent = parent; }

    // Takes the placement a PlaceObject tag leaves on whatever sits at the depth (matrix, colour,
    // name...) from `other`, when a new character replaces it.
    void take_placement(const DisplayObject& other);
    bool is_mask() const { return clip_depth != 0; }
    // The clip this object masks through setMask, if any (MovieClip::set_script_mask pairs them).
    MovieClip* script_masked() const;

    // Placement, as the timeline's tags (and later scripts) set it.
    std::int32_t depth = 0; // timeline depth; scripts see it less script_depth_base
    swf::CharacterId character = 0;
    // The movie whose dictionary `character` names: the player's own movie, or a movie it imported
    // characters from. Null for objects scripts made from nothing.
    const swf::Movie* source_movie = nullptr;
    swf::Matrix matrix;
    // The scale factors and rotation (in degrees) a script last gave the object, which _xscale,
    // _yscale and _rotation read back (a negative scale, a rotation of -180) for as long as the
    // matrix keeps the linear part `made` that they made.
    struct ScriptedScale {
        swf::Matrix made;
        double x_scale = 1, y_scale = 1, rotation = 0;
    };
    std::optional<ScriptedScale> scripted_scale;
    swf::ColorTransform color_transform;
    std::uint16_t ratio = 0;      // morph position 0..65535, video frame
    std::string name;             // instance name, for scripts
    std::uint16_t clip_depth = 0; // non-zero: a mask over the depths (depth, clip_depth]
    bool visible = true;
    // How the object is composited over what lies below it (PlaceObject3).
    swf::BlendMode blend_mode = swf::BlendMode::normal;
    // Applied in order to the object's picture (PlaceObject3, or scripts through `filters`).
    std::vector<swf::Filter> filters;
    // Drawn as one picture on whole device pixels (PlaceObject3, or scripts).
    bool cache_as_bitmap = false;
    // Scripts' scrollRect, in the object's own twips: only this part of the object shows, with the
    // rectangle's corner at the object's origin.
    std::optional<swf::Rect> scroll_rect;
    // The onClipEvent handlers of the PlaceObject that made it (CLIPACTIONS as stored, in the movie's
    // own tag), or null.
    const std::vector<std::uint8_t>* clip_actions = nullptr;
    // The 0-based frame of the owning timeline whose tag put this character here; a backward jump
    // drops objects placed after its target frame.
    std::size_t place_frame = 0;
    // A script put it in the list (attachMovie, duplicateMovieClip...): a jump of the timeline never
    // takes it for one of the timeline's own objects.
    bool placed_by_script = false;

  protected:
    DisplayObject(DisplayKind kind, swf::CharacterId id) : character(id), m_kind(kind) {}

  private:
    friend class MovieClip;

    DisplayKind m_kind;
    MovieClip* m_parent = nullptr;
    std::weak_ptr<MovieClip> m_script_masked;
};

} // namespace mv::engine
