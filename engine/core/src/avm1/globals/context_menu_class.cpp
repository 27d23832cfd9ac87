// ContextMenu: the menu a movie gives a clip, a button or a text field through their `menu` member.
// builtInItems holds a flag for each of the player's own entries, customItems the ContextMenuItems the
// movie adds; onSelect is called before the menu shows. hideBuiltInItems() clears every flag; copy()
// makes a menu with the same handler, flags and copies of the items.
#include "avm1/globals/array_view.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <array>

namespace mv::engine::avm1 {
namespace {

// The player's own entries, in the order builtInItems lists them.
constexpr std::array<const char*, 8> builtin_entries = {"print", "forward_back", "rewind", "loop",
                                                        "play",  "quality",      "zoom",   "save"};

Object* builtin_items_of(NativeCall& call) {
    return call.vm.get_member(call.this_value, "builtInItems", call.swf_version).object_or_null();
}

// new ContextMenu(onSelect)
Value construct_menu(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    Vm& vm = call.vm;
    vm.set_member(Value(self), "onSelect", call.arg(0), call.swf_version);
    vm.set_member(Value(self), "customItems", Value(vm.new_array({})), call.swf_version);
    Object* builtins = vm.new_object();
    for (const char* entry : builtin_entries)
        builtins->define(entry, Value(true), 0, call.swf_version);
    vm.set_member(Value(self), "builtInItems", Value(builtins), call.swf_version);
    return Value();
}

Value hide_builtin_items(NativeCall& call) {
    if (Object* builtins = builtin_items_of(call)) {
        for (const char* entry : builtin_entries)
            call.vm.set_member(Value(builtins), entry, Value(false), call.swf_version);
    }
    return Value();
}

Value copy_menu(NativeCall& call) {
    Vm& vm = call.vm;
    if (!call.this_object()) return Value();
    // A new menu of the class scripts see now.
    Value handler = vm.get_member(call.this_value, "onSelect", call.swf_version);
    Value copy = vm.construct(vm.get_member(Value(&vm.global()), "ContextMenu"), std::span(&handler, 1));
    if (!copy.is_object()) return copy;
    Object* from = builtin_items_of(call);
    Object* to = vm.get_member(copy, "builtInItems", call.swf_version).object_or_null();
    if (from && to) {
        for (const char* entry : builtin_entries)
            vm.set_member(Value(to), entry, vm.get_member(Value(from), entry, call.swf_version),
                          call.swf_version);
    }
    Object* items = vm.get_member(call.this_value, "customItems", call.swf_version).object_or_null();
    Object* copied_items = vm.get_member(copy, "customItems", call.swf_version).object_or_null();
    if (items && copied_items) {
        ArrayView view(vm, *items, call.swf_version);
        for (std::size_t index : view.stored_indices()) {
            Value item = view.get(index);
            Value item_copy = item.is_object() ? vm.call_method(*item.as_object(), "copy", {}) : item;
            vm.call_method(*copied_items, "push", std::span(&item_copy, 1));
        }
    }
    return copy;
}

} // namespace

void install_context_menu_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "ContextMenu", prototype, construct_menu);
    define_method(vm, *prototype, "hideBuiltInItems", hide_builtin_items);
    define_method(vm, *prototype, "copy", copy_menu);
}

} // namespace mv::engine::avm1
