#include "player/selection_focus.h"

#include "avm1/conversions.h"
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
    // The selection of the focused field; -1 when no field has focus.
    auto focused_field = [&focus]() -> EditText* {
        DisplayObject* focused = focus.focused();
        return focused && focused->kind() == DisplayKind::edit_text ? static_cast<EditText*>(focused)
                                                                    : nullptr;
    };
    auto index_method = [&](const char* name, std::size_t (*index)(const EditText::Selection&)) {
        avm1::define_method(vm, *selection, name, [focused_field, index](NativeCall&) {
            EditText* field = focused_field();
            return field ? Value(double(index(field->selection()))) : Value(-1);
        });
    };
    index_method("getBeginIndex", [](const EditText::Selection& s) { return s.begin(); });
    index_method("getEndIndex", [](const EditText::Selection& s) { return s.end(); });
    index_method("getCaretIndex", [](const EditText::Selection& s) { return s.caret; });
    avm1::define_method(vm, *selection, "setSelection", [focused_field](NativeCall& call) {
        EditText* field = focused_field();
        if (!field) return Value();
        auto index = [&](std::size_t i) {
            double n = avm1::to_integer(call.vm.to_number(call.arg(i), call.swf_version));
            return n <= 0 ? std::size_t(0) : n >= 1e9 ? std::size_t(1e9) : std::size_t(n);
        };
        field->select(index(0), index(1));
        return Value();
    });
}

} // namespace mv::engine
