// The global functions: parseInt, parseFloat, isNaN, isFinite, escape, unescape, ASSetPropFlags,
// ASnative, ASSetNative, ASSetNativeAccessor, getTimer, and the constants NaN and Infinity.
#include "avm1/conversions.h"
#include "avm1/form_data.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace mv::engine::avm1 {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// parseInt(text, radix): "0x" means hexadecimal and a leading 0 octal unless a radix says otherwise;
// digits are read as far as they go.
Value parse_int(NativeCall& call) {
    std::string text = call.vm.to_string(call.arg(0), call.swf_version);
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int radix = 0;
    if (call.args.size() >= 2 && !call.arg(1).is_undefined()) {
        double requested = call.vm.to_number(call.arg(1), call.swf_version);
        if (std::isnan(requested) || requested < 2 || requested >= 37) return Value(nan);
        radix = static_cast<int>(requested);
    }
    bool hex_prefix = i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if ((radix == 0 || radix == 16) && hex_prefix) {
        radix = 16;
        i += 2;
    } else if (radix == 0) {
        bool octal = i + 1 < text.size() && text[i] == '0' &&
                     text.find_first_not_of("01234567", i) == std::string::npos;
        radix = octal ? 8 : 10;
    }
    double result = 0;
    std::size_t digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        int value = digit_value(text[i]);
        if (value >= radix) break;
        result = result * radix + value;
    }
    if (digits == 0) return Value(nan);
    return Value(negative ? -result : result);
}

Value parse_float(NativeCall& call) {
    std::string text = call.vm.to_string(call.arg(0), call.swf_version);
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i]))
        ++i;
    std::size_t length = decimal_prefix(std::string_view(text).substr(i));
    if (length == 0) return Value(nan);
    std::size_t end = i + length;
    return Value(std::strtod(text.substr(i, end - i).c_str(), nullptr));
}

Value is_nan(NativeCall& call) {
    return Value(std::isnan(call.vm.to_number(call.arg(0), call.swf_version)));
}

Value is_finite(NativeCall& call) {
    return Value(std::isfinite(call.vm.to_number(call.arg(0), call.swf_version)));
}

Value escape(NativeCall& call) {
    return Value(call.vm.checked_string(url_escape(call.vm.to_string(call.arg(0), call.swf_version))));
}

Value unescape(NativeCall& call) {
    return Value(url_unescape(call.vm.to_string(call.arg(0), call.swf_version)));
}

// "a,b,,c" as {"a", "b", "", "c"}.
std::vector<std::string> split_at_commas(const std::string& text) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        list.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return list;
}

// ASSetPropFlags(object, names, set, clear): names are null (every member), "a,b,c" or an array.
Value as_set_prop_flags(NativeCall& call) {
    Object* object = call.arg(0).object_or_null();
    if (!object || call.args.size() < 3) return Value();
    std::uint32_t set = to_uint32(call.vm.to_number(call.arg(2), call.swf_version));
    std::uint32_t clear = to_uint32(call.vm.to_number(call.arg(3), call.swf_version));
    auto apply = [&](Property& property) { property.flags = (property.flags & ~clear) | set; };
    const Value& names = call.arg(1);
    if (names.is_null()) {
        for (Property& property : object->properties())
            apply(property);
        return Value();
    }
    std::vector<std::string> list;
    if (Object* array = names.object_or_null()) {
        double length =
            call.vm.to_number(call.vm.get_member(array, "length", call.swf_version), call.swf_version);
        for (double i = 0; i < length && i < 65536; ++i)
            list.push_back(call.vm.to_string(call.vm.get_member(array, number_to_string(i), call.swf_version),
                                             call.swf_version));
    } else {
        list = split_at_commas(call.vm.to_string(names, call.swf_version));
    }
    for (const std::string& name : list) {
        if (Property* property = object->find_own(name, call.swf_version)) apply(*property);
    }
    return Value();
}

// ASnative(group, index): the built-in registered under that number, as a new function.
Value as_native(NativeCall& call) {
    if (call.args.size() != 2) return Value();
    int group = to_int32(call.vm.to_number(call.arg(0), call.swf_version));
    int index = to_int32(call.vm.to_number(call.arg(1), call.swf_version));
    const NativeCallable* found = call.vm.natives().find(group, index);
    if (!found) return Value();
    return Value(call.vm.new_function("ASnative", *found));
}

// A name in the list ASSetNative and ASSetNativeAccessor take may start with the SWF version the
// member is for: "8h" is `h`, seen by SWF 8 scripts and later, "10j" `j` for SWF 10. A leading 1
// (no version restricts) is taken off too; other digits stay part of the name ("2b").
struct NativeMemberName {
    std::string name;
    std::uint32_t flags = 0;
};

NativeMemberName native_member_name(const std::string& entry) {
    struct Prefix {
        std::string_view text;
        std::uint32_t flags;
    };
    static constexpr std::array<Prefix, 6> prefixes = {Prefix{"10", version10}, Prefix{"1", 0},
                                                       Prefix{"6", version6},   Prefix{"7", version7},
                                                       Prefix{"8", version8},   Prefix{"9", version9}};
    for (const Prefix& prefix : prefixes)
        if (entry.starts_with(prefix.text)) return {entry.substr(prefix.text.size()), prefix.flags};
    return {entry, 0};
}

// What ASSetNative and ASSetNativeAccessor share: (object, group, "names", first index). Calls
// `install` with each name that is not empty and the index its place in the list gives (empty names
// take their place too); `step` is how many indices one name uses.
template <typename Install> void install_natives(NativeCall& call, int step, Install install) {
    Object* object = call.arg(0).object_or_null();
    if (!object || call.args.size() < 3) return;
    int group = to_int32(call.vm.to_number(call.arg(1), call.swf_version));
    std::vector<std::string> names = split_at_commas(call.vm.to_string(call.arg(2), call.swf_version));
    std::int64_t index =
        call.args.size() >= 4 ? to_int32(call.vm.to_number(call.arg(3), call.swf_version)) : 0;
    for (const std::string& entry : names) {
        NativeMemberName member = native_member_name(entry);
        // Indices past the table's range (and index + 1 for a setter) name nothing.
        bool in_range = index >= std::numeric_limits<int>::min() && index < std::numeric_limits<int>::max();
        if (!member.name.empty() && in_range) install(*object, group, static_cast<int>(index), member);
        index += step;
    }
}

// ASSetNative(object, group, "a,b", first): object.a = ASnative(group, first), object.b = ASnative(group,
// first + 1), ... A member that exists gets the function and keeps its flags; a new one gets the
// version of its name.
Value as_set_native(NativeCall& call) {
    install_natives(call, 1, [&](Object& object, int group, int index, const NativeMemberName& member) {
        const NativeCallable* found = call.vm.natives().find(group, index);
        if (!found) return;
        Value function(call.vm.new_function("ASnative", *found));
        if (Property* existing = object.find_own(member.name, call.swf_version);
            existing && !existing->accessor)
            existing->value = std::move(function);
        else
            object.define(member.name, std::move(function), member.flags, call.swf_version);
    });
    return Value();
}

// ASSetNativeAccessor(object, group, "a,b", first): `a` reads through ASnative(group, first) and writes
// through ASnative(group, first + 1), `b` through the next two, ... Each member becomes the accessor, in
// its place if it existed, with the version of its name.
Value as_set_native_accessor(NativeCall& call) {
    install_natives(call, 2, [&](Object& object, int group, int index, const NativeMemberName& member) {
        const NativeCallable* getter = call.vm.natives().find(group, index);
        if (!getter) return;
        const NativeCallable* setter = call.vm.natives().find(group, index + 1);
        object.define_accessor(member.name, call.vm.new_function("ASnative", *getter),
                               setter ? call.vm.new_function("ASnative", *setter) : nullptr, member.flags);
    });
    return Value();
}

Value get_timer(NativeCall& call) {
    return Value(std::floor(call.vm.elapsed_ms()));
}

} // namespace

void install_global_functions(Vm& vm) {
    Object& global = vm.global();
    NativeTable& natives = vm.natives();
    auto function = [&](std::string_view name, NativeCallable call, int group = -1, int index = -1) {
        if (group >= 0) natives.add(group, index, call);
        define_method(vm, global, name, std::move(call));
    };
    function("escape", escape, 100, 0);
    function("unescape", unescape, 100, 1);
    function("parseInt", parse_int, 100, 2);
    function("parseFloat", parse_float, 100, 3);
    natives.add(100, 4, [](NativeCall& call) {
        const Value& value = call.arg(0);
        call.vm.host().log.trace(value.is_undefined() ? std::string("undefined")
                                                      : call.vm.to_string(value, call.swf_version));
        return Value();
    });
    function("isNaN", is_nan, 200, 18);
    function("isFinite", is_finite, 200, 19);
    function("ASSetPropFlags", as_set_prop_flags, 1, 0);
    function("ASnative", as_native);
    function("ASSetNative", as_set_native);
    function("ASSetNativeAccessor", as_set_native_accessor);
    natives.add(2, 0, [](NativeCall& call) { return Value(call.vm.in_constructor()); });
    function("getTimer", get_timer);
    global.define("NaN", std::numeric_limits<double>::quiet_NaN(), builtin_flags);
    global.define("Infinity", std::numeric_limits<double>::infinity(), builtin_flags);
}

} // namespace mv::engine::avm1
