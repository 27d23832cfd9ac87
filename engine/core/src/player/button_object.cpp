#include "player/button_object.h"

#include "avm1/globals/native_table.h"
#include "avm1/vm.h"
#include "mv/engine/display_geometry.h"
#include "mv/engine/movie_clip.h"
#include "player/clip_object.h"
#include "player/display_properties.h"
#include "player/movie_scripts.h"

namespace mv::engine {

using avm1::Value;

ButtonObject::ButtonObject(avm1::Object* prototype, MovieScripts& scripts,
                           const std::shared_ptr<Button>& button)
    : avm1::Object(prototype), m_scripts(scripts), m_button(button) {}

Button* ButtonObject::button() const {
    std::shared_ptr<Button> button = m_button.lock();
    return button && button->parent() ? button.get() : nullptr; // the parent's list keeps it alive
}

avm1::Object* ButtonObject::parent_object() const {
    Button* b = button();
    return b ? &m_scripts.object_of(*b->parent()) : nullptr;
}

std::optional<std::string> ButtonObject::display_path() const {
    Button* b = button();
    auto* parent = dynamic_cast<ClipObject*>(parent_object());
    if (!b || !parent) return std::string();
    return parent->target_path() + "." + b->name;
}

std::optional<Value> ButtonObject::get_computed(avm1::Vm& vm, std::string_view name, int swf_version) {
    Button* b = button();
    if (!b || name.empty() || name[0] != '_') return std::nullopt;
    if (auto shown = get_display_property(*b, name, swf_version)) return shown;
    auto is = [&](std::string_view property) { return avm1::same_name(name, property, swf_version); };
    if (is("_width") || is("_height")) {
        auto content = content_bounds(*b);
        if (!content) return Value(0);
        swf::Rect box = transformed_bounds(*content, b->matrix);
        return Value((is("_width") ? box.width() : box.height()) / swf::twips_per_pixel);
    }
    if (is("_target")) {
        auto* parent = dynamic_cast<ClipObject*>(parent_object());
        std::string path = parent ? parent->slash_path() : std::string();
        return Value((path == "/" ? "" : path) + "/" + b->name);
    }
    if (is("_parent")) {
        avm1::Object* parent = parent_object();
        return parent ? Value(parent) : Value();
    }
    if (is("_root")) return Value(&m_scripts.root_object());
    (void)vm;
    return std::nullopt;
}

bool ButtonObject::set_computed(avm1::Vm& vm, std::string_view name, const Value& value, int swf_version) {
    Button* b = button();
    if (!b || name.empty() || name[0] != '_') return false;
    if (set_display_property(vm, *b, name, value, swf_version)) {
        if (!b->visible) m_scripts.focus().visibility_changed();
        return true;
    }
    auto is = [&](std::string_view property) { return avm1::same_name(name, property, swf_version); };
    return is("_target") || is("_parent") || is("_root");
}

avm1::Object* install_button_class(avm1::Vm& vm) {
    avm1::Object* prototype = vm.new_object();
    avm1::NativeFunction* constructor = vm.new_function("Button", [](avm1::NativeCall&) { return Value(); });
    constructor->define("prototype", Value(prototype), avm1::dont_enum | avm1::dont_delete);
    prototype->define("constructor", Value(constructor), avm1::dont_enum | avm1::dont_delete);
    vm.global().define("Button", Value(constructor), avm1::dont_enum);
    prototype->define("useHandCursor", Value(true), avm1::dont_enum);
    prototype->define("enabled", Value(true)); // for..in over a button meets it
    avm1::define_method(vm, *prototype, "getDepth", [](avm1::NativeCall& call) {
        auto* self = dynamic_cast<ButtonObject*>(call.this_object());
        Button* b = self ? self->button() : nullptr;
        return b ? Value(b->depth - script_depth_base) : Value();
    });
    return prototype;
}

} // namespace mv::engine
