#include "avm1/globals/filter_members.h"

#include "avm1/array_object.h"
#include "avm1/conversions.h"
#include "avm1/globals/array_view.h"
#include "avm1/globals/flash_package.h"
#include "avm1/globals/native_table.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace mv::engine::avm1 {

namespace {

constexpr double pi = 3.14159265358979323846;

// The class names, in the order of swf::Filter's alternatives.
constexpr std::array<std::string_view, 8> class_names = {
    "BlurFilter",         "DropShadowFilter",    "GlowFilter",        "BevelFilter",
    "GradientGlowFilter", "GradientBevelFilter", "ColorMatrixFilter", "ConvolutionFilter"};

FilterObject* filter_object_of(const Value& value) {
    return native_of<FilterObject>(value);
}

double clamped(double v, double low, double high) {
    return std::isnan(v) ? low : std::clamp(v, low, high);
}

} // namespace

double number_of(NativeCall& call, const Value& value) {
    return call.vm.to_number(value, call.swf_version);
}
bool flag_of(NativeCall& call, const Value& value) {
    return call.vm.to_boolean(value, call.swf_version);
}
std::string text_of(NativeCall& call, const Value& value) {
    return call.vm.to_string(value, call.swf_version);
}

double blur_size(double v) {
    return clamped(v, 0, 255);
}
int quality_of(double v) {
    return int(clamped(to_integer(v), 0, 15));
}
double strength_of(double v) {
    return clamped(v, 0, 255);
}
double alpha_of(double v) {
    return clamped(v, 0, 1);
}
std::uint8_t alpha_byte(double v) {
    return std::uint8_t(std::lround(alpha_of(v) * 255));
}
double degrees_of(double radians) {
    return radians * 180 / pi;
}
double radians_of(double degrees) {
    return std::isfinite(degrees) ? std::fmod(degrees, 360.0) * pi / 180 : 0.0;
}
void set_rgb(swf::Rgba& color, double v) {
    std::uint32_t rgb = to_uint32(v);
    color.r = std::uint8_t(rgb >> 16);
    color.g = std::uint8_t(rgb >> 8);
    color.b = std::uint8_t(rgb);
}
double rgb_of(const swf::Rgba& color) {
    return double(std::uint32_t(color.r) << 16 | std::uint32_t(color.g) << 8 | color.b);
}

void define_filter_class(Vm& vm, std::string_view name, swf::Filter initial,
                         std::vector<FilterMember> members, int native_group) {
    auto shared = std::make_shared<std::vector<FilterMember>>(std::move(members));
    // Accessors answer only for objects of their own class: another class's object borrowing them
    // through its prototype chain reads undefined.
    std::size_t kind = initial.index();
    Object* prototype = vm.new_object();
    NativeCallable construct = [initial, shared](NativeCall& call) {
        // `new` made a filter object; super(...) from a script class gives its
        // object a filter as its native part.
        FilterObject* object = native_target<FilterObject>(
            call, [&](Object* proto) { return call.vm.heap().make<FilterObject>(proto, initial); });
        object->filter() = initial;
        // Arguments set the properties in order, each as its setter takes it.
        for (std::size_t i = 0; i < call.args.size() && i < shared->size(); ++i)
            (*shared)[i].set(call, object->filter(), call.args[i]);
        return constructor_result(call, object);
    };
    if (native_group) vm.natives().add(native_group, 0, construct);
    define_package_class(vm, flash_package(vm, "filters"), name, prototype, std::move(construct));
    vm.prototypes().instance_kinds.emplace_back(
        prototype, [initial](Vm& vm, Object* instance_prototype) -> Object* {
            return vm.heap().make<FilterObject>(instance_prototype, initial);
        });
    for (std::size_t i = 0; i < shared->size(); ++i) {
        NativeCallable get = [shared, i, kind](NativeCall& call) {
            FilterObject* self = filter_object_of(call.this_value);
            if (!self || self->filter().index() != kind) return Value();
            return (*shared)[i].get(call, self->filter());
        };
        NativeCallable set = [shared, i, kind](NativeCall& call) {
            FilterObject* self = filter_object_of(call.this_value);
            if (self && self->filter().index() == kind) (*shared)[i].set(call, self->filter(), call.arg(0));
            return Value();
        };
        // The reference numbers each property's getter and setter after the constructor, in the
        // constructor's order.
        if (native_group) {
            vm.natives().add(native_group, int(1 + 2 * i), get);
            vm.natives().add(native_group, int(2 + 2 * i), set);
        }
        prototype->define_accessor((*shared)[i].name, vm.new_function((*shared)[i].name, std::move(get)),
                                   vm.new_function((*shared)[i].name, std::move(set)), dont_enum);
    }
    define_method(vm, *prototype, "clone", [](NativeCall& call) {
        FilterObject* self = filter_object_of(call.this_value);
        return self ? filter_value(call, self->filter()) : Value();
    });
}

std::vector<double> numbers_of(NativeCall& call, const Value& array) {
    std::vector<double> numbers;
    Object* object = array.object_or_null();
    if (!object) return numbers;
    ArrayView view(call.vm, *object, call.swf_version);
    for (std::size_t i = 0; i < view.length() && i < 65536; ++i)
        numbers.push_back(number_of(call, view.get(i)));
    return numbers;
}

Value numbers_array(NativeCall& call, const std::vector<double>& numbers) {
    std::vector<Value> elements(numbers.begin(), numbers.end());
    return Value(call.vm.new_array(elements));
}

Value filter_value(NativeCall& call, const swf::Filter& filter) {
    Value made =
        construct_package_class(call.vm, "filters", class_names[filter.index()], {}, call.swf_version);
    FilterObject* object = filter_object_of(made);
    if (!object) return Value();
    object->filter() = filter;
    return made;
}

std::optional<swf::Filter> filter_of(const Value& value) {
    if (FilterObject* object = filter_object_of(value)) return object->filter();
    return std::nullopt;
}

Value filters_array(NativeCall& call, const std::vector<swf::Filter>& filters) {
    std::vector<Value> elements;
    for (const swf::Filter& filter : filters)
        elements.push_back(filter_value(call, filter));
    return Value(call.vm.new_array(elements));
}

std::vector<swf::Filter> filters_from(NativeCall& call, const Value& array) {
    std::vector<swf::Filter> filters;
    Object* object = array.object_or_null();
    if (!object) return filters;
    ArrayView view(call.vm, *object, call.swf_version);
    for (std::size_t i = 0; i < view.length() && i < 255; ++i)
        if (auto filter = filter_of(view.get(i))) filters.push_back(*filter);
    return filters;
}

} // namespace mv::engine::avm1
