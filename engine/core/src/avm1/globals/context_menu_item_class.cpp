// ContextMenuItem: one custom entry of a ContextMenu. The caption, the onSelect handler and the flags
// (separatorBefore, enabled, visible) are plain members a script may change; copy() makes an item with
// the same ones.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <array>

namespace mv::engine::avm1 {
namespace {

// The members an item has, in the order the constructor adds them.
constexpr std::array<const char*, 5> item_members = {"caption", "onSelect", "separatorBefore", "enabled",
                                                     "visible"};

void set_item_members(NativeCall& call, Object& item, const Value (&values)[5]) {
    for (std::size_t i = 0; i < item_members.size(); ++i)
        call.vm.set_member(Value(&item), item_members[i], values[i], call.swf_version);
}

// new ContextMenuItem(caption, onSelect, separatorBefore = false, enabled = true, visible = true)
Value construct_item(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    auto flag = [&](std::size_t index, bool otherwise) {
        return index < call.args.size() ? Value(call.vm.to_boolean(call.args[index], call.swf_version))
                                        : Value(otherwise);
    };
    const Value values[5] = {call.arg(0), call.arg(1), flag(2, false), flag(3, true), flag(4, true)};
    set_item_members(call, *self, values);
    return Value();
}

Value copy_item(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    // A new item of the class scripts see now.
    Value copy = call.vm.construct(call.vm.get_member(Value(&call.vm.global()), "ContextMenuItem"), {});
    Object* item = copy.object_or_null();
    if (!item) return Value();
    Value values[5];
    for (std::size_t i = 0; i < item_members.size(); ++i)
        values[i] = call.vm.get_member(call.this_value, item_members[i], call.swf_version);
    set_item_members(call, *item, values);
    return copy;
}

} // namespace

void install_context_menu_item_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "ContextMenuItem", prototype, construct_item);
    define_method(vm, *prototype, "copy", copy_item);
}

} // namespace mv::engine::avm1
