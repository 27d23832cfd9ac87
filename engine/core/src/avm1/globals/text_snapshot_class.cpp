// TextSnapshot: the characters of a clip's static text, for searching and selecting. A snapshot a
// script makes with `new TextSnapshot()` holds no text: it counts no characters, finds nothing and has
// nothing to select. The methods are listed by for..in and seen by SWF 6 scripts and later, as in
// the reference player.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

namespace mv::engine::avm1 {

void install_text_snapshot_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_class(vm, "TextSnapshot", prototype, [](NativeCall&) { return Value(); });
    // for..in lists the newest member first: these come out from getTextRunInfo back to getCount.
    const std::uint32_t flags = version6;
    define_method(
        vm, *prototype, "getCount", [](NativeCall&) { return Value(0.0); }, flags);
    define_method(
        vm, *prototype, "setSelected", [](NativeCall&) { return Value(); }, flags);
    define_method(
        vm, *prototype, "getSelected", [](NativeCall&) { return Value(false); }, flags);
    define_method(
        vm, *prototype, "getText", [](NativeCall&) { return Value(""); }, flags);
    define_method(
        vm, *prototype, "getSelectedText", [](NativeCall&) { return Value(""); }, flags);
    define_method(
        vm, *prototype, "hitTestTextNearPos", [](NativeCall&) { return Value(-1.0); }, flags);
    define_method(
        vm, *prototype, "findText", [](NativeCall&) { return Value(-1.0); }, flags);
    define_method(
        vm, *prototype, "setSelectColor", [](NativeCall&) { return Value(); }, flags);
    define_method(
        vm, *prototype, "getTextRunInfo", [](NativeCall& call) { return Value(call.vm.new_array({})); },
        flags);
}

} // namespace mv::engine::avm1
