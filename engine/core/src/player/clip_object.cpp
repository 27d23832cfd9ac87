#include "player/clip_object.h"

#include "avm1/vm.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/video.h"
#include "player/button_object.h"
#include "player/display_properties.h"
#include "player/mouse_tracker.h"
#include "player/movie_scripts.h"
#include "player/movie_sounds.h"
#include "player/text_field_object.h"
#include "player/video_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mv::engine {

using avm1::Value;

namespace {

constexpr double twips = swf::twips_per_pixel;

// Where the pointer is in `clip`'s own coordinates, in pixels to the twip. The clip's origin on the
// stage is snapped to whole pixels, the inverse's offset to whole twips, and the point it gives to the
// nearest twip. A clip flattened to nothing (a scale of 0) has no inverse: the pointer's pixels read
// as twips.
swf::Point local_mouse(const MovieClip& clip, const avm1::InputState& input) {
    swf::Matrix world = clip.matrix;
    for (const MovieClip* parent = clip.parent(); parent; parent = parent->parent())
        world = parent->matrix * world;
    world.tx = std::round(world.tx / twips) * twips;
    world.ty = std::round(world.ty / twips) * twips;
    auto back = inverse(world);
    if (!back) return {input.mouse_x / twips, input.mouse_y / twips};
    back->tx = std::round(back->tx);
    back->ty = std::round(back->ty);
    swf::Point local = back->apply({input.mouse_x * twips, input.mouse_y * twips});
    return {std::round(local.x) / twips, std::round(local.y) / twips};
}

// The clip at the top of `clip`'s parents: the root of its level.
MovieClip& top_of(MovieClip& clip) {
    MovieClip* top = &clip;
    while (top->parent())
        top = top->parent();
    return *top;
}

} // namespace

ClipObject::ClipObject(avm1::Object* prototype, MovieScripts& scripts, const std::shared_ptr<MovieClip>& clip)
    : avm1::Object(prototype), m_scripts(scripts), m_clip(clip) {}

MovieClip* ClipObject::clip() const {
    std::shared_ptr<MovieClip> clip = m_clip.lock();
    return clip.get(); // the parent's list keeps it alive while it is on the stage
}

void ClipObject::take_clip(const std::shared_ptr<MovieClip>& clip, avm1::Object* prototype) {
    m_clip = clip;
    std::vector<std::string> names;
    for (const avm1::Property& property : properties())
        names.push_back(property.name);
    for (const std::string& name : names)
        remove_own(name, 7);
    set_prototype(prototype);
}

std::size_t ClipObject::movie_length() const {
    MovieClip* c = clip();
    const swf::Movie& movie = c ? m_scripts.movie_of(*c) : m_scripts.movie();
    // A movie's main timeline counts the whole file; a sprite's clip counts its definition's tags.
    if (c && &c->timeline() != &movie.timeline) return c->timeline().byte_length;
    return movie.header.file_length;
}

std::optional<Value> ClipObject::get_computed(avm1::Vm& vm, std::string_view name, int swf_version) {
    MovieClip* c = clip();
    if (!c || name.empty()) return std::nullopt;
    if (name[0] == '_') {
        if (auto shown = get_display_property(*c, name, swf_version)) return shown;
        auto is = [&](std::string_view property) { return same_property_name(name, property); };
        auto is_path = [&](std::string_view property) {
            return avm1::same_name(name, property, swf_version);
        };
        if (is("_currentframe")) return Value(double(c->current_frame() + 1));
        if (is("_totalframes")) return Value(double(c->frame_count()));
        if (is("_framesloaded")) return Value(double(c->frame_count()));
        if (is("_target")) return Value(slash_path());
        if (is_path("_parent")) return c->parent() ? Value(&m_scripts.object_of(*c->parent())) : Value();
        if (is_path("_root")) return Value(root());
        if (is("_droptarget")) {
            MovieClip* under = m_scripts.mouse().drop_target(*c);
            return Value(under ? m_scripts.object_of(*under).slash_path() : std::string());
        }
        if (is("_url")) return Value(m_scripts.loader().url_of(c->source_movie));
        if (auto setting = m_scripts.settings().get(name, swf_version)) return setting;
        if (is("_xmouse")) return Value(local_mouse(*c, vm.input()).x);
        if (is("_ymouse")) return Value(local_mouse(*c, vm.input()).y);
    }
    if (avm1::Object* named = child(name, swf_version)) {
        // A stored member of that name comes first, as in the reference player.
        if (!find_own(name, swf_version)) return Value(named);
    }
    return std::nullopt;
}

bool ClipObject::set_computed(avm1::Vm& vm, std::string_view name, const Value& value, int swf_version) {
    MovieClip* c = clip();
    if (!c || name.empty() || name[0] != '_') return false;
    if (set_display_property(vm, *c, name, value, swf_version)) {
        if (!c->visible) m_scripts.focus().visibility_changed();
        return true;
    }
    if (m_scripts.settings().set(vm, name, value, swf_version)) return true;
    auto is = [&](std::string_view property) { return same_property_name(name, property); };
    auto is_path = [&](std::string_view property) { return avm1::same_name(name, property, swf_version); };
    // The rest are read-only, or not yet the engine's: a write changes nothing.
    return is("_currentframe") || is("_totalframes") || is("_framesloaded") || is("_target") ||
           is("_droptarget") || is("_url") || is_path("_parent") || is_path("_root");
}

// for..in meets the named children from the highest depth down, as in the reference player.
void ClipObject::computed_names(std::vector<std::string>& names) {
    MovieClip* c = clip();
    if (!c) return;
    const auto& objects = c->display_list().objects();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (it->second->as_movie_clip() && !it->second->name.empty()) names.push_back(it->second->name);
}

void ClipObject::goto_frame(std::size_t frame, bool play) {
    if (MovieClip* c = clip()) {
        m_scripts.jump(*c, frame);
        if (MovieClip* still = clip()) play ? still->play() : still->stop();
    }
}

bool ClipObject::goto_label(std::string_view label, bool play) {
    std::optional<std::size_t> frame = frame_of_label(label);
    if (!frame) return false;
    goto_frame(*frame, play);
    return true;
}

std::optional<std::size_t> ClipObject::frame_of_label(std::string_view label) const {
    MovieClip* c = clip();
    if (!c) return std::nullopt;
    // Labels match without regard to case, as in the reference player.
    for (const auto& [name, frame] : c->timeline().labels)
        if (avm1::same_name(name, label, 6)) return frame;
    return std::nullopt;
}

void ClipObject::play() {
    if (MovieClip* c = clip()) c->play();
}

void ClipObject::stop() {
    if (MovieClip* c = clip()) c->stop();
}

void ClipObject::next_frame() {
    if (MovieClip* c = clip()) goto_frame(c->current_frame() + 1, false);
}

void ClipObject::previous_frame() {
    if (MovieClip* c = clip()) goto_frame(c->current_frame() > 0 ? c->current_frame() - 1 : 0, false);
}

// stopAllSounds: every sound of the movie falls silent.
void ClipObject::stop_sounds() {
    m_scripts.sounds().stop_all();
}

std::size_t ClipObject::current_frame() const {
    MovieClip* c = clip();
    return c ? c->current_frame() : 0;
}

std::size_t ClipObject::frames_loaded() const {
    MovieClip* c = clip();
    return c ? c->frame_count() : 0;
}

std::size_t ClipObject::total_frames() const {
    return frames_loaded();
}

std::vector<avm1::ActionBlock> ClipObject::frame_actions(std::size_t frame) const {
    MovieClip* c = clip();
    if (!c) return {};
    return m_scripts.frame_actions(*c, frame);
}

int ClipObject::swf_version() const {
    MovieClip* c = clip();
    return c ? m_scripts.version_of(*c) : m_scripts.movie().header.version;
}

avm1::Object* ClipObject::parent() {
    MovieClip* c = clip();
    return c && c->parent() ? &m_scripts.object_of(*c->parent()) : nullptr;
}

avm1::Object* ClipObject::root() {
    MovieClip* c = clip();
    if (!c) return &m_scripts.root_object();
    // A clip that left the stage is in no level: it answers for the main movie.
    MovieClip& top = top_of(*c);
    if (!m_scripts.on_stage(top)) return &m_scripts.root_object();
    return &m_scripts.object_of(top);
}

avm1::Object* ClipObject::child(std::string_view name, int swf_version) {
    MovieClip* c = clip();
    if (!c) return nullptr;
    for (const auto& [depth, object] : c->display_list().objects()) {
        if (!avm1::same_name(object->name, name, swf_version)) continue;
        if (MovieClip* child = object->as_movie_clip()) return &m_scripts.object_of(*child);
        if (object->kind() == DisplayKind::edit_text)
            return &m_scripts.object_of(static_cast<EditText&>(*object));
        if (object->kind() == DisplayKind::button) return &m_scripts.object_of(static_cast<Button&>(*object));
        if (object->kind() == DisplayKind::video) return &m_scripts.object_of(static_cast<Video&>(*object));
    }
    return nullptr;
}

avm1::Object* ClipObject::level(int level) {
    if (level == 0) return &m_scripts.root_object();
    MovieClip* root = m_scripts.loader().level(level);
    return root ? &m_scripts.object_of(*root) : nullptr;
}

std::string ClipObject::target_path() const {
    MovieClip* c = clip();
    // A clip that left the stage has no path: it converts to an empty string.
    if (!c || !on_stage()) return {};
    std::string path;
    for (; c && c->parent(); c = c->parent())
        path = "." + c->name + path;
    return "_level" + std::to_string(m_scripts.loader().level_of(*c).value_or(0)) + path;
}

std::string ClipObject::slash_path() const {
    MovieClip* c = clip();
    if (!c) return {};
    std::string path;
    for (; c && c->parent(); c = c->parent())
        path = "/" + c->name + path;
    int level = m_scripts.loader().level_of(*c).value_or(0);
    if (level != 0) return "_level" + std::to_string(level) + path;
    return path.empty() ? "/" : path;
}

bool ClipObject::on_stage() const {
    MovieClip* c = clip();
    return c && (m_scripts.on_stage(*c) || m_unloading);
}

void ClipObject::remove() {
    // Only clips that scripts made (depth 0 and up in script terms) can be removed by script.
    auto removable = [](MovieClip* c) { return c && c->parent() && c->depth >= script_depth_base; };
    if (!removable(clip())) return;
    // Focus leaves while the clip still has its place (and its path); its handlers may move it.
    m_scripts.focus().object_removed(*clip());
    if (MovieClip* c = clip(); removable(c)) {
        m_removed_by_script = true;
        c->parent()->remove_child(c->depth);
    }
}

ClipObject* ClipObject::add_clip(std::shared_ptr<DisplayObject> child, std::string_view name, int depth) {
    MovieClip* c = clip();
    if (!c || !child) return nullptr;
    child->name = std::string(name);
    child->placed_by_script = true;
    MovieClip* added = child->as_movie_clip();
    // The object first, so the new clip's first frame finds it (and its class) when it queues actions.
    ClipObject* object = added ? &m_scripts.object_of(*added) : nullptr;
    c->add_child(std::move(child), script_depth_base + depth);
    return object;
}

ClipObject* ClipObject::duplicate_clip(std::string_view name, int depth) {
    MovieClip* c = clip();
    if (!c || !c->parent()) return nullptr;
    MovieClip& parent = *c->parent();
    std::shared_ptr<DisplayObject> copy =
        c->character ? parent.create_child(c->character, c->source_movie) : parent.create_empty_clip();
    copy->take_placement(*c);
    if (MovieClip* copied = copy->as_movie_clip()) {
        m_scripts.exempt_from_queued_construction(*copied);
        // The copy shows what the script drew into the original, too.
        copied->drawing() = c->drawing();
    }
    return m_scripts.object_of(parent).add_clip(std::move(copy), name, depth);
}

void ClipObject::construct() {
    if (MovieClip* c = clip(); c && c->parent()) m_scripts.construct_now(*c);
}

void ClipObject::duplicate(std::string_view name, int depth) {
    // CloneSprite gives the depth as the timeline counts it; scripts count from script_depth_base.
    // Kept in the range duplicateMovieClip takes, so the sum with script_depth_base stays an int.
    constexpr std::int64_t deepest = 2130690045;
    if (ClipObject* copy =
            duplicate_clip(name, static_cast<int>(std::clamp<std::int64_t>(
                                     std::int64_t{depth} - script_depth_base, -script_depth_base, deepest))))
        copy->construct();
}

void ClipObject::start_drag(bool lock_center, std::optional<avm1::DragBounds> bounds) {
    if (MovieClip* c = clip()) m_scripts.mouse().start_drag(*c, lock_center, bounds);
}

void ClipObject::end_drag() {
    m_scripts.mouse().end_drag();
}

void ClipObject::load(const avm1::LoadRequest& request) {
    MovieLoader::Target where{m_clip, request.level};
    if (request.kind == avm1::LoadRequest::Kind::unload)
        m_scripts.loader().unload(where);
    else if (request.kind == avm1::LoadRequest::Kind::movie)
        m_scripts.loader().load(where, request.url, nullptr);
}

} // namespace mv::engine
