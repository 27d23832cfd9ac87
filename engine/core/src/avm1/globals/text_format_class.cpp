#include "avm1/globals/text_format_class.h"

#include "avm1/conversions.h"
#include "avm1/function.h"
#include "avm1/utf16.h"
#include "avm1/vm.h"
#include "display/text_metrics.h"

#include <array>
#include <cmath>
#include <string_view>

namespace mv::engine::avm1 {

namespace {

// The members in the order the constructor takes them, then the rest.
constexpr std::array<std::string_view, 18> member_names = {
    "font",    "size",        "color",  "bold",       "italic",        "underline",
    "url",     "target",      "align",  "leftMargin", "rightMargin",   "indent",
    "leading", "blockIndent", "bullet", "tabStops",   "letterSpacing", "kerning"};

std::string_view align_name(TextAlign align) {
    switch (align) {
    case TextAlign::right:
        return "right";
    case TextAlign::center:
        return "center";
    case TextAlign::justify:
        return "justify";
    default:
        return "left";
    }
}

Value number_or_null(const std::optional<double>& v) {
    return v ? Value(*v) : Value::null();
}

Value bool_or_null(const std::optional<bool>& v) {
    return v ? Value(*v) : Value::null();
}

Value string_or_null(const std::optional<std::string>& v) {
    return v ? Value(*v) : Value::null();
}

Value member_value(Vm& vm, const TextFormat& f, std::string_view name) {
    if (name == "font") return string_or_null(f.font);
    if (name == "size") return number_or_null(f.size);
    if (name == "color") return f.color ? Value(double(*f.color)) : Value::null();
    if (name == "bold") return bool_or_null(f.bold);
    if (name == "italic") return bool_or_null(f.italic);
    if (name == "underline") return bool_or_null(f.underline);
    if (name == "url") return string_or_null(f.url);
    if (name == "target") return string_or_null(f.target);
    if (name == "align") return f.align ? Value(align_name(*f.align)) : Value::null();
    if (name == "leftMargin") return number_or_null(f.left_margin);
    if (name == "rightMargin") return number_or_null(f.right_margin);
    if (name == "indent") return number_or_null(f.indent);
    if (name == "leading") return number_or_null(f.leading);
    if (name == "blockIndent") return number_or_null(f.block_indent);
    if (name == "bullet") return bool_or_null(f.bullet);
    if (name == "letterSpacing") return number_or_null(f.letter_spacing);
    if (name == "kerning") return bool_or_null(f.kerning);
    if (name == "tabStops") {
        if (!f.tab_stops) return Value::null();
        std::vector<Value> stops(f.tab_stops->begin(), f.tab_stops->end());
        return Value(vm.new_array(stops));
    }
    return Value::null();
}

// Sets the members from the constructor's arguments (font, size, color, bold, ... leading).
void set_from_arguments(NativeCall& call, Object& self) {
    for (std::size_t i = 0; i < member_names.size(); ++i)
        self.define(member_names[i], i < 13 && i < call.args.size() && !call.args[i].is_undefined()
                                         ? call.args[i]
                                         : Value::null());
}

} // namespace

Object* install_text_format_class(Vm& vm, const MovieFonts& /*fonts*/) {
    Object* prototype = vm.new_object();
    NativeFunction* constructor = vm.new_function("TextFormat", [](NativeCall& call) {
        Object* self = call.this_object();
        if (!self || !call.constructing) return Value();
        set_from_arguments(call, *self);
        // super() gives back the object it set up.
        return call.this_value;
    });
    constructor->define("prototype", Value(prototype), dont_enum | dont_delete);
    prototype->define("constructor", Value(constructor), dont_enum | dont_delete);
    vm.global().define("TextFormat", Value(constructor), dont_enum);
    prototype->define(
        "getTextExtent",
        Value(vm.new_function("getTextExtent",
                              [](NativeCall& call) {
                                  Object* self = call.this_object();
                                  if (!self || call.args.empty()) return Value();
                                  TextFormat format = text_format_of(call.vm, Value(self), call.swf_version);
                                  std::string text = call.vm.to_string(call.arg(0), call.swf_version);
                                  // A width given is a wrapping field's: the text breaks to fit it.
                                  std::optional<double> box;
                                  if (call.args.size() > 1) {
                                      double width = call.vm.to_number(call.arg(1), call.swf_version);
                                      if (std::isfinite(width) && width > 0) box = width;
                                  }
                                  // The text measures as a field without embedded fonts sets it:
                                  // in the device's face, whatever fonts the movie brings.
                                  TextExtent extent =
                                      measure_text(utf16::from_utf8(text), format, MovieFonts(), box);
                                  // A bare object, without Object's prototype.
                                  Object* result = call.vm.heap().make<Object>(nullptr);
                                  result->define("ascent", Value(std::round(extent.ascent)));
                                  result->define("descent", Value(std::round(extent.descent)));
                                  result->define("width", Value(std::round(extent.width)));
                                  result->define("height", Value(std::round(extent.height)));
                                  result->define("textFieldHeight", Value(std::round(extent.height) + 4));
                                  result->define("textFieldWidth",
                                                 Value(box ? *box : std::round(extent.width) + 4));
                                  return Value(result);
                              })),
        dont_enum);
    return prototype;
}

Object* new_text_format_object(Vm& vm, const TextFormat& format) {
    Value constructor = vm.get_member(Value(&vm.global()), "TextFormat");
    Object* object = vm.construct(constructor, {}).object_or_null();
    if (!object) object = vm.new_object();
    for (std::string_view name : member_names)
        object->define(name, member_value(vm, format, name));
    return object;
}

TextFormat text_format_of(Vm& vm, const Value& object, int swf_version) {
    TextFormat f;
    if (!object.is_object()) return f;
    auto get = [&](std::string_view name) { return vm.get_member(object, name, swf_version); };
    auto number = [&](std::string_view name, std::optional<double>& member) {
        Value v = get(name);
        if (v.is_nullish()) return;
        double n = vm.to_number(v, swf_version);
        if (std::isfinite(n)) member = n;
    };
    auto flag = [&](std::string_view name, std::optional<bool>& member) {
        Value v = get(name);
        if (!v.is_nullish()) member = vm.to_boolean(v, swf_version);
    };
    auto text = [&](std::string_view name, std::optional<std::string>& member) {
        Value v = get(name);
        if (!v.is_nullish()) member = vm.to_string(v, swf_version);
    };
    text("font", f.font);
    number("size", f.size);
    if (Value c = get("color"); !c.is_nullish())
        f.color = std::uint32_t(to_int32(vm.to_number(c, swf_version))) & 0xFFFFFF;
    flag("bold", f.bold);
    flag("italic", f.italic);
    flag("underline", f.underline);
    text("url", f.url);
    text("target", f.target);
    if (Value a = get("align"); !a.is_nullish()) {
        std::string name = vm.to_string(a, swf_version);
        if (name == "left") f.align = TextAlign::left;
        if (name == "right") f.align = TextAlign::right;
        if (name == "center") f.align = TextAlign::center;
        if (name == "justify") f.align = TextAlign::justify;
    }
    number("leftMargin", f.left_margin);
    number("rightMargin", f.right_margin);
    number("indent", f.indent);
    number("leading", f.leading);
    number("blockIndent", f.block_indent);
    flag("bullet", f.bullet);
    number("letterSpacing", f.letter_spacing);
    flag("kerning", f.kerning);
    if (Value stops = get("tabStops"); stops.is_object()) {
        std::vector<double> values;
        double count = vm.to_number(vm.get_member(stops, "length", swf_version), swf_version);
        for (double i = 0; i < count && i < 1000; ++i) {
            double stop = vm.to_number(vm.get_member(stops, number_to_string(i), swf_version), swf_version);
            if (std::isfinite(stop)) values.push_back(stop);
        }
        f.tab_stops = std::move(values);
    }
    return f;
}

} // namespace mv::engine::avm1
