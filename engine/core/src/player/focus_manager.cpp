#include "player/focus_manager.h"

#include "avm1/vm.h"
#include "mv/engine/button.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/movie_clip.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/display_handle.h"
#include "player/mouse_tracker.h"
#include "player/movie_scripts.h"
#include "player/text_editor.h"
#include "player/text_field_object.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace mv::engine {

namespace {

using avm1::Value;

EditText* as_edit_text(DisplayObject* object) {
    return object && object->kind() == DisplayKind::edit_text ? static_cast<EditText*>(object) : nullptr;
}

Value value_of(avm1::Object* object) {
    return object ? Value(object) : Value::null();
}

// Where tab order places an object: the top-left corner of its extent on the stage, row first.
std::pair<double, double> tab_position(const DisplayObject& object) {
    swf::Matrix world = world_matrix(object);
    if (auto bounds = content_bounds(object)) {
        swf::Rect box = transformed_bounds(*bounds, world);
        return {double(box.y_min), double(box.x_min)};
    }
    return {world.ty, world.tx};
}

} // namespace

DisplayObject* FocusManager::focused() const {
    return m_focused.lock().get();
}

avm1::Object* FocusManager::script_object(DisplayObject& object) {
    if (MovieClip* clip = object.as_movie_clip()) return &m_scripts.object_of(*clip);
    if (object.kind() == DisplayKind::edit_text) return &m_scripts.object_of(static_cast<EditText&>(object));
    if (object.kind() == DisplayKind::button) return &m_scripts.object_of(static_cast<Button&>(object));
    return nullptr;
}

avm1::Object* FocusManager::root_object() {
    return &m_scripts.root_object();
}

avm1::Object* FocusManager::focused_object() {
    DisplayObject* object = focused();
    return object ? script_object(*object) : nullptr;
}

bool FocusManager::set_focus(DisplayObject* target) {
    if (!target) {
        change_to(nullptr);
        return true;
    }
    // The main timeline never takes focus.
    if (target == &m_scripts.root_clip()) return false;
    bool can_focus = false;
    if (target->kind() == DisplayKind::edit_text) {
        const auto& field = static_cast<const EditText&>(*target);
        can_focus = field.type == EditText::Type::input || field.selectable;
    } else if (target->kind() == DisplayKind::button) {
        can_focus = true;
    } else if (MovieClip* clip = target->as_movie_clip()) {
        avm1::Vm& vm = m_scripts.vm();
        Value object(static_cast<avm1::Object*>(&m_scripts.object_of(*clip)));
        can_focus =
            vm.to_boolean(vm.get_member(object, "focusEnabled")) || m_scripts.has_button_handlers(*clip);
    }
    if (!can_focus || !display_handle(*target)) return false;
    change_to(target);
    return true;
}

bool FocusManager::tab_enabled(DisplayObject& object) {
    avm1::Object* script = script_object(object);
    if (!script) return false;
    avm1::Vm& vm = m_scripts.vm();
    Value enabled = vm.get_member(Value(script), "tabEnabled");
    if (!enabled.is_undefined()) return vm.to_boolean(enabled);
    if (object.kind() == DisplayKind::edit_text)
        return static_cast<const EditText&>(object).type == EditText::Type::input;
    if (object.kind() == DisplayKind::button) return true;
    return object.as_movie_clip() && m_scripts.has_button_handlers(*object.as_movie_clip());
}

FocusManager::TabOrder FocusManager::tab_order() {
    std::vector<std::shared_ptr<DisplayObject>> found;
    avm1::Vm& vm = m_scripts.vm();
    // Visible objects in display order, each before what it holds. Reading members may run script
    // getters, so the walk holds its own handles on what it visits.
    auto visit = [&](auto& self, MovieClip& clip) -> void {
        std::vector<std::shared_ptr<DisplayObject>> children;
        for (const auto& [depth, child] : clip.display_list().objects())
            children.push_back(child);
        for (const std::shared_ptr<DisplayObject>& child : children) {
            if (!child->visible) continue;
            if (tab_enabled(*child)) found.push_back(child);
            MovieClip* nested = child->as_movie_clip();
            if (!nested) continue;
            Value tab_children = vm.get_member(Value(&m_scripts.object_of(*nested)), "tabChildren");
            if (tab_children.is_undefined() || vm.to_boolean(tab_children)) self(self, *nested);
        }
    };
    visit(visit, m_scripts.root_clip());

    auto tab_index = [&](const std::shared_ptr<DisplayObject>& object) {
        return vm.get_member(Value(script_object(*object)), "tabIndex");
    };
    bool by_index =
        std::any_of(found.begin(), found.end(), [&](const auto& o) { return !tab_index(o).is_undefined(); });
    if (by_index) {
        std::vector<std::pair<double, std::shared_ptr<DisplayObject>>> keyed;
        for (const std::shared_ptr<DisplayObject>& object : found)
            if (Value index = tab_index(object); !index.is_undefined())
                keyed.emplace_back(vm.to_number(index), object);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        found.clear();
        for (auto& [index, object] : keyed)
            found.push_back(std::move(object));
    }
    return {std::move(found), by_index};
}

void FocusManager::move(bool backward) {
    auto [order, by_index] = tab_order();
    if (order.empty()) return;
    DisplayObject* current = focused();
    if (by_index) {
        auto at = std::find_if(order.begin(), order.end(), [&](const auto& o) { return o.get() == current; });
        std::size_t n = order.size();
        std::size_t next = backward ? n - 1 : 0;
        if (at != order.end()) {
            auto index = std::size_t(at - order.begin());
            next = backward ? (index + n - 1) % n : (index + 1) % n;
        }
        return tab_to(order[next].get());
    }
    // By position: the nearest corner past the current one, wrapping round. Of objects sharing a
    // corner only the first in display order is ever reached.
    std::vector<std::pair<double, double>> positions;
    for (const std::shared_ptr<DisplayObject>& object : order)
        positions.push_back(tab_position(*object));
    auto past = [&](std::size_t i) {
        if (!current) return true;
        auto here = tab_position(*current);
        return backward ? positions[i] < here : positions[i] > here;
    };
    auto better = [&](std::size_t i, std::size_t best) {
        return backward ? positions[i] > positions[best] : positions[i] < positions[best];
    };
    std::optional<std::size_t> pick, wrap;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!wrap || better(i, *wrap)) wrap = i;
        if (past(i) && (!pick || better(i, *pick))) pick = i;
    }
    tab_to(order[pick ? *pick : *wrap].get());
}

void FocusManager::tab_to(DisplayObject* next) {
    // Tab onto the field that has focus already selects its text again.
    if (next == focused()) {
        if (EditText* field = as_edit_text(next)) m_scripts.text_editor().focus_gained(*field);
        m_by_tab = next != nullptr;
        return;
    }
    m_scripts.mouse().focus_moved(next);
    change_to(next);
    m_by_tab = next != nullptr;
}

std::optional<swf::Rect> FocusManager::focus_rect() const {
    DisplayObject* object = focused();
    if (!m_by_tab || !object || object->kind() == DisplayKind::edit_text ||
        !m_scripts.settings().focus_rect())
        return std::nullopt;
    // Hidden by a parent: no rectangle either.
    for (const DisplayObject* shown = object; shown; shown = shown->parent())
        if (!shown->visible) return std::nullopt;
    std::optional<swf::Rect> bounds = content_bounds(*object);
    if (!bounds) return std::nullopt;
    return transformed_bounds(*bounds, world_matrix(*object));
}

bool FocusManager::holds_focus(const DisplayObject& object) const {
    for (const DisplayObject* held = focused(); held; held = held->parent())
        if (held == &object) return true;
    return false;
}

void FocusManager::object_removed(const DisplayObject& object) {
    if (holds_focus(object)) change_to(nullptr);
}

void FocusManager::clip_removed(const MovieClip& clip) {
    if (!holds_focus(clip)) return;
    m_lost = script_object(*focused());
    m_focused.reset();
}

void FocusManager::deliver_loss() {
    if (avm1::Object* lost = std::exchange(m_lost, nullptr)) notify(lost, nullptr);
}

void FocusManager::visibility_changed() {
    for (DisplayObject* object = focused(); object; object = object->parent())
        if (!object->visible) return change_to(nullptr);
}

void FocusManager::change_to(DisplayObject* next) {
    DisplayObject* old = focused();
    if (old == next) return;
    m_by_tab = false;
    avm1::Object* old_object = old ? script_object(*old) : nullptr;
    avm1::Object* new_object = next ? script_object(*next) : nullptr;
    std::shared_ptr<DisplayObject> leaving = m_focused.lock();
    m_focused = next ? display_handle(*next) : nullptr;
    if (EditText* field = as_edit_text(leaving.get())) m_scripts.text_editor().focus_lost(*field);
    if (EditText* field = as_edit_text(next)) m_scripts.text_editor().focus_gained(*field);
    notify(old_object, new_object);
}

void FocusManager::notify(avm1::Object* old_object, avm1::Object* new_object) {
    avm1::Vm& vm = m_scripts.vm();
    if (old_object) {
        Value args[] = {value_of(new_object)};
        vm.call_method(*old_object, "onKillFocus", args);
    }
    if (new_object) {
        Value args[] = {value_of(old_object)};
        vm.call_method(*new_object, "onSetFocus", args);
    }
    if (avm1::Object* selection = vm.get_member(Value(&vm.global()), "Selection").object_or_null()) {
        Value message[] = {Value("onSetFocus"), value_of(old_object), value_of(new_object)};
        vm.call_method(*selection, "broadcastMessage", message);
    }
}

} // namespace mv::engine
