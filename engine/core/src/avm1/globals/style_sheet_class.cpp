// TextField.StyleSheet: named styles (objects of CSS properties such as `color` or `fontSize`) a
// script keeps for text fields. setStyle(name, style) keeps a copy of the style's members (null
// removes the name), getStyle(name) hands out a new copy, getStyleNames() lists the names in the order
// they were first set, clear() forgets them all.
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <string>
#include <vector>

namespace mv::engine::avm1 {
namespace {

class StyleSheetObject final : public Object {
  public:
    using Object::Object;
    Object* styles = nullptr; // a plain object: one member a style, each a copy only this object holds

    void trace(Tracer& tracer) override {
        Object::trace(tracer);
        tracer.mark(styles);
    }
};

StyleSheetObject* sheet_of(NativeCall& call) {
    auto* sheet = dynamic_cast<StyleSheetObject*>(call.this_object());
    if (sheet && !sheet->styles) sheet->styles = call.vm.new_object();
    return sheet;
}

// A plain object with the enumerable members of `source`.
Object* copy_of(NativeCall& call, Object& source) {
    Object* copy = call.vm.new_object();
    std::vector<std::string> names;
    for (const Property& property : source.properties())
        if (!property.has(dont_enum) && property.visible_to(call.swf_version)) names.push_back(property.name);
    for (const std::string& name : names)
        copy->define(name, call.vm.get_member(Value(&source), name, call.swf_version), 0, call.swf_version);
    return copy;
}

Value set_style(NativeCall& call) {
    StyleSheetObject* sheet = sheet_of(call);
    if (!sheet || call.args.empty()) return Value();
    std::string name = call.vm.to_string(call.arg(0), call.swf_version);
    if (Object* style = call.arg(1).object_or_null())
        sheet->styles->define(name, Value(copy_of(call, *style)), 0, call.swf_version);
    else
        sheet->styles->remove_own(name, call.swf_version);
    return Value();
}

Value get_style(NativeCall& call) {
    StyleSheetObject* sheet = sheet_of(call);
    if (!sheet) return Value();
    const Property* found =
        sheet->styles->find_own(call.vm.to_string(call.arg(0), call.swf_version), call.swf_version);
    Object* style = found ? found->value.object_or_null() : nullptr;
    return style ? Value(copy_of(call, *style)) : Value::null();
}

Value get_style_names(NativeCall& call) {
    StyleSheetObject* sheet = sheet_of(call);
    if (!sheet) return Value();
    std::vector<Value> names;
    for (const Property& property : sheet->styles->properties())
        if (!property.has(dont_enum)) names.emplace_back(property.name);
    return Value(call.vm.new_array(names));
}

Value clear_styles(NativeCall& call) {
    if (StyleSheetObject* sheet = sheet_of(call)) sheet->styles = call.vm.new_object();
    return Value();
}

} // namespace

void install_style_sheet_class(Vm& vm) {
    Object* text_field = vm.get_member(Value(&vm.global()), "TextField").object_or_null();
    if (!text_field) return;
    Object* prototype = vm.new_object();
    NativeFunction* constructor = vm.new_function("StyleSheet", [](NativeCall& call) {
        Object* own_prototype = call.this_object() ? call.this_object()->prototype() : nullptr;
        return Value(call.vm.heap().make<StyleSheetObject>(own_prototype));
    });
    constructor->define("prototype", Value(prototype), dont_enum | dont_delete);
    prototype->define("constructor", Value(constructor), dont_enum | dont_delete);
    text_field->define("StyleSheet", Value(constructor), builtin_flags);
    define_method(vm, *prototype, "setStyle", set_style);
    define_method(vm, *prototype, "getStyle", get_style);
    define_method(vm, *prototype, "getStyleNames", get_style_names);
    define_method(vm, *prototype, "clear", clear_styles);
}

} // namespace mv::engine::avm1
