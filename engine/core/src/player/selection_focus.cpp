#include "player/selection_focus.h"

#include "avm1/globals/native_table.h"
#include "avm1/target_paths.h"
#include "avm1/vm.h"
#include "player/button_object.h"
#include "player/clip_object.h"
#include "player/focus_manager.h"
#include "player/text_field_object.h"

namespace mv::engine {

namespace {

using avm1::NativeCall;
using avm1::Value;

// The clip or text field a script object stands for, or null.
DisplayObject* display_object_of(avm1::Object* object) {
    if (auto* clip = dynamic_cast<ClipObject*>(object)) return clip->clip();
    if (auto* field = dynamic_cast<TextFieldObject*>(object)) return field->field();
    if (auto* button = dynamic_cast<ButtonObject*>(object)) return button->button();
    return nullptr;
}

} // namespace

void install_selection_focus(avm1::Vm& vm, FocusManager& focus) {
    avm1::Object* selection = vm.get_member(Value(&vm.global()), "Selection").object_or_null();
    if (!selection) return;
    avm1::define_method(vm, *selection, "getFocus", [&focus](NativeCall& call) {
        avm1::Object* object = focus.focused_object();
        return object ? Value(call.vm.to_string(Value(object), call.swf_version)) : Value::null();
    });
    avm1::define_method(vm, *selection, "setFocus", [&focus](NativeCall& call) {
        Value target = call.arg(0);
        // null takes focus away; a call naming nothing changes nothing.
        if (target.is_null()) return Value(focus.set_focus(nullptr));
        if (target.is_undefined()) return Value(false);
        avm1::Object* object = target.object_or_null();
        if (!object) {
            avm1::Object* base = focus.root_object();
            std::string path = call.vm.to_string(target, call.swf_version);
            object = avm1::resolve_path(call.vm, base, path, call.swf_version, [&](std::string_view name) {
                return call.vm.get_member(Value(base), name, call.swf_version);
            });
        }
        DisplayObject* display = display_object_of(object);
        return Value(display && focus.set_focus(display));
    });
}

} // namespace mv::engine
