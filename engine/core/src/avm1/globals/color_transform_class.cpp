// flash.geom.ColorTransform: four multipliers and four offsets as plain members (a channel becomes
// value * multiplier + offset), the `rgb` property (the offsets as one colour; setting it zeroes the
// colour multipliers) and concat.
#include "avm1/conversions.h"
#include "avm1/globals/flash_package.h"
#include "avm1/globals/geom_members.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/vm.h"

#include <array>

namespace mv::engine::avm1 {
namespace {

constexpr std::array<const char*, 8> names = {"redMultiplier",   "greenMultiplier", "blueMultiplier",
                                              "alphaMultiplier", "redOffset",       "greenOffset",
                                              "blueOffset",      "alphaOffset"};

Value color_transform_constructor(NativeCall& call) {
    static const std::array<Value, 8> identity = {Value(1), Value(1), Value(1), Value(1),
                                                  Value(0), Value(0), Value(0), Value(0)};
    for (std::size_t i = 0; i < names.size(); ++i)
        call.vm.set_member(call.this_value, names[i], call.args.empty() ? identity[i] : call.arg(i),
                           call.swf_version);
    // super() gives back the object it set up.
    return call.constructing ? call.this_value : Value();
}

Value color_transform_to_string(NativeCall& call) {
    return Value(geom::described(call, call.this_value, names));
}

Value get_rgb(NativeCall& call) {
    auto channel = [&](const char* name) {
        return to_uint32(geom::number_member(call, call.this_value, name)) & 0xFF;
    };
    return Value(double(channel("redOffset") << 16 | channel("greenOffset") << 8 | channel("blueOffset")));
}

Value set_rgb(NativeCall& call) {
    std::uint32_t rgb = to_uint32(call.vm.to_number(call.arg(0), call.swf_version));
    geom::set_members(
        call, call.this_value,
        {"redMultiplier", "greenMultiplier", "blueMultiplier", "redOffset", "greenOffset", "blueOffset"},
        {Value(0), Value(0), Value(0), Value(double(rgb >> 16 & 0xFF)), Value(double(rgb >> 8 & 0xFF)),
         Value(double(rgb & 0xFF))});
    return Value();
}

// concat(second): `second` applies first, then this transform.
Value color_transform_concat(NativeCall& call) {
    std::array<double, 8> first{}, second{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        first[i] = geom::number_member(call, call.this_value, names[i]);
        second[i] = geom::number_member(call, call.arg(0), names[i]);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        call.vm.set_member(call.this_value, names[i + 4], Value(first[i + 4] + second[i + 4] * first[i]),
                           call.swf_version);
        call.vm.set_member(call.this_value, names[i], Value(first[i] * second[i]), call.swf_version);
    }
    return Value();
}

} // namespace

void install_color_transform_class(Vm& vm) {
    Object* prototype = vm.new_object();
    define_package_class(vm, flash_package(vm, "geom"), "ColorTransform", prototype,
                         color_transform_constructor);
    define_method(vm, *prototype, "toString", color_transform_to_string);
    define_method(vm, *prototype, "concat", color_transform_concat);
    prototype->define_accessor("rgb", vm.new_function("rgb", get_rgb), vm.new_function("rgb", set_rgb),
                               dont_enum);
}

} // namespace mv::engine::avm1
