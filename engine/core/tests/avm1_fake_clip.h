#pragma once
// A movie clip without a display, for the virtual machine's tests and fuzz target: the real clips come
// from the player.

#include "avm1/clip_interface.h"
#include "avm1/object.h"
#include "avm1/vm.h"
#include "mv/swf/avm1_assembler.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mv::engine::avm1::testing {

using Lines = std::vector<std::string>;

// A movie clip without a display: a timeline of `frame_count` frames, named children, the display
// properties as plain stored numbers, and a record of what the Vm asked of it.
class FakeClip final : public Object, public ClipInterface {
  public:
    FakeClip(Object* prototype, std::string name, FakeClip* parent, int swf_version = 10)
        : Object(prototype), m_name(std::move(name)), m_parent(parent), m_version(swf_version) {}

    FakeClip* add_child(Vm& vm, std::string name) {
        auto* child = vm.heap().make<FakeClip>(vm.prototypes().object, std::move(name), this, m_version);
        m_children.push_back(child);
        return child;
    }
    void set_level(int level, FakeClip* root) { m_levels[level] = root; }
    void set_frames(std::size_t count) { m_frame_count = m_frames_loaded = count; }
    // A clip still loading: only its first `count` frames have arrived.
    void set_frames_loaded(std::size_t count) { m_frames_loaded = count; }
    void set_label(std::string label, std::size_t frame) { m_labels[std::move(label)] = frame; }
    void add_frame_script(std::size_t frame, std::string_view source, int swf_version) {
        m_scripts[frame].push_back(ActionBlock::copy_of(swf::assemble_avm1(source), swf_version));
    }
    // What happened to the clip, in order: "goto 3 stop", "play", "remove", "duplicate copy 5", ...
    const Lines& events() const { return m_events; }
    bool playing() const { return m_playing; }

    // --- Object ---
    std::optional<Value> get_computed(Vm&, std::string_view name, int swf_version) override;
    bool set_computed(Vm&, std::string_view name, const Value& value, int swf_version) override;
    void computed_names(std::vector<std::string>& names) override {
        for (FakeClip* child : m_children)
            names.push_back(child->m_name);
    }
    ClipInterface* as_clip() override { return this; }
    std::string_view type_name() const override { return "movieclip"; }
    void trace(Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(m_parent);
        for (FakeClip* child : m_children)
            tracer.mark(child);
        for (auto& [level, root] : m_levels)
            tracer.mark(root);
    }

    // --- ClipInterface ---
    Object& object() override { return *this; }
    void goto_frame(std::size_t frame, bool play) override {
        m_frame = std::min(frame, m_frame_count - 1);
        m_playing = play;
        m_events.push_back("goto " + std::to_string(m_frame) + (play ? " play" : " stop"));
    }
    bool goto_label(std::string_view label, bool play) override {
        auto frame = frame_of_label(label);
        if (frame) goto_frame(*frame, play);
        return frame.has_value();
    }
    std::optional<std::size_t> frame_of_label(std::string_view label) const override {
        auto it = m_labels.find(std::string(label));
        return it == m_labels.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    void play() override { m_playing = true, m_events.push_back("play"); }
    void stop() override { m_playing = false, m_events.push_back("stop"); }
    void next_frame() override { goto_frame(m_frame + 1, false); }
    void previous_frame() override { goto_frame(m_frame == 0 ? 0 : m_frame - 1, false); }
    std::size_t current_frame() const override { return m_frame; }
    std::size_t frames_loaded() const override { return m_frames_loaded; }
    std::size_t total_frames() const override { return m_frame_count; }
    std::vector<ActionBlock> frame_actions(std::size_t frame) const override {
        auto it = m_scripts.find(frame);
        return it == m_scripts.end() ? std::vector<ActionBlock>{} : it->second;
    }
    int swf_version() const override { return m_version; }
    Object* parent() override { return m_parent; }
    Object* root() override { return m_parent ? m_parent->root() : this; }
    Object* child(std::string_view name, int swf_version) override {
        for (FakeClip* clip : m_children)
            if (same_name(clip->m_name, name, swf_version)) return clip;
        return nullptr;
    }
    Object* level(int level) override {
        FakeClip* top = static_cast<FakeClip*>(root());
        if (level == 0 && top->m_levels.empty()) return top;
        auto it = top->m_levels.find(level);
        return it == top->m_levels.end() ? nullptr : it->second;
    }
    std::string target_path() const override {
        return m_parent ? m_parent->target_path() + "." + m_name : "_level0";
    }
    std::string slash_path() const override {
        if (!m_parent) return "/";
        std::string above = m_parent->slash_path();
        return (above == "/" ? "" : above) + "/" + m_name;
    }
    bool on_stage() const override { return !m_removed; }
    Object* referent() override { return m_removed ? nullptr : this; }
    void remove() override { m_removed = true, m_events.push_back("remove"); }
    void duplicate(std::string_view name, int depth) override {
        m_events.push_back("duplicate " + std::string(name) + " " + std::to_string(depth));
    }
    void start_drag(bool lock_center, std::optional<DragBounds> bounds) override {
        m_events.push_back(std::string("drag") + (lock_center ? " center" : "") + (bounds ? " bounded" : ""));
    }
    void end_drag() override { m_events.push_back("end drag"); }
    void load(const LoadRequest& request) override {
        m_events.push_back("load " + request.url +
                           (request.level ? " level " + std::to_string(*request.level) : ""));
    }

  private:
    std::string m_name;
    FakeClip* m_parent;
    int m_version;
    std::vector<FakeClip*> m_children;
    std::map<int, FakeClip*> m_levels;
    std::map<std::string, std::size_t> m_labels;
    std::map<std::size_t, std::vector<ActionBlock>> m_scripts;
    std::map<std::string, Value> m_display; // _x, _alpha, ... as last set
    std::size_t m_frame_count = 1;
    std::size_t m_frames_loaded = 1;
    std::size_t m_frame = 0;
    bool m_playing = true;
    bool m_removed = false;
    Lines m_events;
};

inline std::optional<Value> FakeClip::get_computed(Vm&, std::string_view name, int swf_version) {
    if (same_name(name, "_name", swf_version)) return Value(m_name);
    if (same_name(name, "_target", swf_version)) return Value(m_parent ? slash_path() : std::string("/"));
    if (same_name(name, "_currentframe", swf_version)) return Value(static_cast<double>(m_frame + 1));
    if (same_name(name, "_totalframes", swf_version) || same_name(name, "_framesloaded", swf_version))
        return Value(static_cast<double>(m_frame_count));
    for (int index = 0; index < 22; ++index) {
        if (same_name(name, display_property_name(index), swf_version)) {
            auto it = m_display.find(std::string(display_property_name(index)));
            return it == m_display.end() ? Value(0.0) : it->second;
        }
    }
    if (find_own(name, swf_version)) return std::nullopt;
    if (Object* found = child(name, swf_version)) return Value(found);
    return std::nullopt;
}

inline bool FakeClip::set_computed(Vm& vm, std::string_view name, const Value& value, int swf_version) {
    for (int index = 0; index < 22; ++index) {
        std::string_view property = display_property_name(index);
        if (!same_name(name, property, swf_version)) continue;
        if (property == "_name")
            m_name = vm.to_string(value, swf_version);
        else
            m_display[std::string(property)] = Value(vm.to_number(value, swf_version));
        return true;
    }
    return false;
}

} // namespace mv::engine::avm1::testing
