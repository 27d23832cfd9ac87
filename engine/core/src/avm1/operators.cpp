#include "avm1/operators.h"

#include "avm1/clip_interface.h"
#include "avm1/conversions.h"
#include "avm1/object.h"
#include "avm1/vm.h"

#include <cmath>

namespace mv::engine::avm1 {

Value add_values(Vm& vm, const Value& a, const Value& b, int swf_version) {
    Value left = vm.to_primitive(a, swf_version);
    Value right = vm.to_primitive(b, swf_version);
    if (left.is_string() || right.is_string())
        return Value(vm.checked_string(vm.to_string(left, swf_version) + vm.to_string(right, swf_version)));
    return Value(vm.to_number(left, swf_version) + vm.to_number(right, swf_version));
}

bool strictly_equal(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number()) return a.as_number() == b.as_number();
    if (a.is_object() && a.as_object() != b.as_object()) {
        // References to clips compare by the clips they reach now.
        Object* left = referent(a.as_object());
        return left && left == referent(b.as_object());
    }
    return a == b;
}

bool loosely_equal(Vm& vm, const Value& a, const Value& b, int swf_version) {
    if (a.is_object() && b.is_object() && swf_version <= 5) {
        // SWF 5 compares two objects by what their valueOf gives.
        Value left = vm.to_primitive(a, swf_version);
        Value right = vm.to_primitive(b, swf_version);
        if (left.is_object() || right.is_object())
            return left.is_object() && right.is_object() && left.as_object() == right.as_object();
        return loosely_equal(vm, left, right, swf_version);
    }
    if (a.type() == b.type()) {
        // Unlike ECMA-262, NaN equals NaN here.
        if (a.is_number() && std::isnan(a.as_number()) && std::isnan(b.as_number())) return true;
        return strictly_equal(a, b);
    }
    if (a.is_nullish() && b.is_nullish()) return true;
    // An object meets a primitive through its valueOf (none: undefined).
    if (a.is_object()) {
        Value primitive = vm.to_primitive(a, swf_version);
        return !primitive.is_object() && loosely_equal(vm, primitive, b, swf_version);
    }
    if (b.is_object()) {
        Value primitive = vm.to_primitive(b, swf_version);
        return !primitive.is_object() && loosely_equal(vm, a, primitive, swf_version);
    }
    if (a.is_nullish() || b.is_nullish()) return false;
    if (a.is_boolean()) return loosely_equal(vm, Value(a.as_boolean() ? 1.0 : 0.0), b, swf_version);
    if (b.is_boolean()) return loosely_equal(vm, a, Value(b.as_boolean() ? 1.0 : 0.0), swf_version);
    // A number and a string: compared as numbers.
    double x = a.is_number() ? a.as_number() : string_to_number(a.as_string(), swf_version);
    double y = b.is_number() ? b.as_number() : string_to_number(b.as_string(), swf_version);
    return x == y;
}

Value less_than(Vm& vm, const Value& a, const Value& b, int swf_version) {
    // An object whose valueOf gives no primitive makes the comparison false at once; a clip counts
    // as NaN instead.
    auto unordered = [](const Value& primitive) {
        return primitive.is_object() && !primitive.as_object()->as_clip();
    };
    Value left = vm.to_primitive(a, swf_version);
    if (unordered(left)) return Value(false);
    Value right = vm.to_primitive(b, swf_version);
    if (unordered(right)) return Value(false);
    if (left.is_string() && right.is_string()) return Value(left.as_string() < right.as_string());
    double x = vm.to_number(left, swf_version);
    double y = vm.to_number(right, swf_version);
    if (std::isnan(x) || std::isnan(y)) return Value();
    return Value(x < y);
}

} // namespace mv::engine::avm1
