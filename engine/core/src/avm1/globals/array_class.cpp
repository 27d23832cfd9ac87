// Array: the constructor, the sort options, and Array.prototype's methods. Arrays themselves are
// objects with array behaviour (array_object.h); the methods reach elements through ArrayView, so they also
// work on objects that are no arrays. sort and sortOn live in array_sort.cpp.
#include "avm1/array_object.h"
#include "avm1/conversions.h"
#include "avm1/globals/array_sort.h"
#include "avm1/globals/array_view.h"
#include "avm1/globals/globals.h"
#include "avm1/globals/native_table.h"
#include "avm1/run_aborted.h"
#include "avm1/vm.h"

#include <algorithm>
#include <vector>

namespace mv::engine::avm1 {
namespace {

// An array that holds itself (directly or through others) would join forever. Joins nested deeper
// than max_join_depth give nothing, and the joins of arrays already being joined further out may convert
// at most max_cyclic_elements elements in all, so an array that holds itself once prints its nesting
// while one that holds itself twice (2^depth joins) stops the script.
constexpr std::size_t max_join_depth = 16;
constexpr std::size_t max_cyclic_elements = std::size_t{1} << 12;

// The arrays being joined on this thread, outermost first, and the elements converted by joins of an
// array that was already among them.
struct JoinState {
    std::vector<const Object*> arrays;
    std::size_t cyclic_elements = 0;
};
thread_local JoinState join_state;

class NestedJoin {
  public:
    explicit NestedJoin(const Object& array)
        : m_cyclic(std::find(join_state.arrays.begin(), join_state.arrays.end(), &array) !=
                   join_state.arrays.end()) {
        if (join_state.arrays.empty()) join_state.cyclic_elements = 0;
        join_state.arrays.push_back(&array);
    }
    ~NestedJoin() { join_state.arrays.pop_back(); }
    NestedJoin(const NestedJoin&) = delete;
    NestedJoin& operator=(const NestedJoin&) = delete;

    bool too_deep() const { return join_state.arrays.size() > max_join_depth; }
    void count_element() const {
        if (m_cyclic && ++join_state.cyclic_elements > max_cyclic_elements)
            throw RunAborted{"An array that holds itself took more than " +
                             std::to_string(max_cyclic_elements) +
                             " elements to convert to a string; the script was stopped."};
    }

  private:
    bool m_cyclic;
};

std::string join(Vm& vm, Object& self, std::string_view separator, int swf_version) {
    NestedJoin nested(self);
    if (nested.too_deep()) return {};
    ArrayView view(vm, self, swf_version);
    const std::size_t length = view.length();
    view.check_walk(length);
    const std::size_t limit = vm.limits().max_string_length;
    std::string result;
    for (std::size_t i = 0; i < length; ++i) {
        nested.count_element();
        if (i > 0) result += separator;
        result += vm.to_string(view.get(i), swf_version);
        if (result.size() > limit) return vm.checked_string(std::move(result));
    }
    return result;
}

// A position given to slice or splice: negative counts from the end; the result lies in [0, length].
std::size_t position(Vm& vm, const Value& value, std::size_t length, int swf_version) {
    double offset = to_integer(vm.to_number(value, swf_version));
    double from = offset < 0 ? std::max(static_cast<double>(length) + offset, 0.0)
                             : std::min(offset, static_cast<double>(length));
    return static_cast<std::size_t>(from);
}

Object* new_array_object(Vm& vm) {
    Object* array = vm.heap().make<Object>(vm.prototypes().array);
    array->make_array();
    return array;
}

// The elements a constructor call gives: one number is the length, anything else lists them.
void fill(ArrayView& view, std::span<const Value> args) {
    if (args.size() == 1 && args[0].is_number()) {
        view.set_length(
            static_cast<std::size_t>(std::clamp(to_integer(args[0].as_number()), 0.0, max_array_length)));
        return;
    }
    for (std::size_t i = 0; i < args.size(); ++i)
        view.set(i, args[i]);
    view.set_length(args.size());
}

Value array_constructor(NativeCall& call) {
    Vm& vm = call.vm;
    // super(...) in a subclass (or wherever a method calls it): the object it runs on becomes an
    // array, keeping its members. `new Array(...)` and Array(...) make an array.
    Object* self = call.this_object();
    if (call.constructing && self &&
        self->prototype() != vm.get_member(call.callee, "prototype").object_or_null()) {
        self->make_array();
        ArrayView view(vm, *self, call.swf_version);
        fill(view, call.args);
        return call.this_value;
    }
    Object* array = new_array_object(vm);
    if (call.constructing && self) array->set_prototype(self->prototype());
    ArrayView view(vm, *array, call.swf_version);
    fill(view, call.args);
    return Value(array);
}

Value array_push(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    ArrayView view(call.vm, *self, call.swf_version);
    const std::size_t length = view.length();
    for (std::size_t i = 0; i < call.args.size(); ++i)
        view.set(length + i, call.args[i]);
    view.set_length(length + call.args.size());
    return Value(static_cast<double>(view.length()));
}

Value array_pop(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    ArrayView view(call.vm, *self, call.swf_version);
    const std::size_t length = view.length();
    if (length == 0) return Value();
    Value last = view.get(length - 1);
    view.remove(length - 1);
    view.set_length(length - 1);
    return last;
}

Value array_shift(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    ArrayView view(call.vm, *self, call.swf_version);
    const std::size_t length = view.length();
    if (length == 0) return Value();
    view.check_walk(length);
    Value first = view.get(0);
    for (std::size_t i = 1; i < length; ++i)
        view.move(i, i - 1);
    view.remove(length - 1);
    view.set_length(length - 1);
    return first;
}

Value array_unshift(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    ArrayView view(call.vm, *self, call.swf_version);
    const std::size_t length = view.length();
    const std::size_t count = call.args.size();
    if (count > 0) {
        view.check_walk(length);
        for (std::size_t i = length; i-- > 0;)
            view.move(i, i + count);
        for (std::size_t i = 0; i < count; ++i)
            view.set(i, call.args[i]);
    }
    view.set_length(length + count);
    return Value(static_cast<double>(view.length()));
}

Value array_concat(NativeCall& call) {
    Vm& vm = call.vm;
    Object* result = new_array_object(vm);
    ArrayView out(vm, *result, call.swf_version);
    std::size_t at = 0;
    auto append_all = [&](Object& source) {
        for (Value& value : ArrayView(vm, source, call.swf_version).values())
            out.set(at++, std::move(value));
    };
    if (Object* self = call.this_object()) append_all(*self);
    // Arrays among the arguments give their elements (one level deep), anything else itself.
    for (const Value& argument : call.args) {
        if (Object* array = argument.object_or_null(); array && array->is_array())
            append_all(*array);
        else
            out.set(at++, argument);
    }
    out.set_length(at);
    return Value(result);
}

Value array_join(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    std::string separator = call.args.empty() || call.args[0].is_undefined()
                                ? ","
                                : call.vm.to_string(call.args[0], call.swf_version);
    return Value(join(call.vm, *self, separator, call.swf_version));
}

Value array_to_string(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    return Value(join(call.vm, *self, ",", call.swf_version));
}

// Elements swap pairwise from the ends in; each pair is deleted and stored again (a hole becomes an
// undefined element, a DontDelete element keeps its place among the members, a read-only one its
// value), and the middle element stays as it is.
Value array_reverse(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    ArrayView view(call.vm, *self, call.swf_version);
    const std::size_t length = view.length();
    view.check_walk(length);
    for (std::size_t i = 0; i < length / 2; ++i) {
        const std::size_t j = length - 1 - i;
        Value front = view.get(i);
        Value back = view.get(j);
        view.remove(i);
        view.remove(j);
        view.set(i, std::move(back));
        view.set(j, std::move(front));
    }
    return Value(self);
}

Value array_slice(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    Vm& vm = call.vm;
    ArrayView view(vm, *self, call.swf_version);
    const std::size_t length = view.length();
    std::size_t begin = call.args.empty() ? 0 : position(vm, call.args[0], length, call.swf_version);
    std::size_t end = call.args.size() < 2 || call.args[1].is_undefined()
                          ? length
                          : position(vm, call.args[1], length, call.swf_version);
    return Value(vm.new_array(view.values(begin, end)));
}

// splice(start, [count], items...): without a start, with an undefined or a negative count, nothing
// happens and the result is undefined.
Value array_splice(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.empty() || call.args[0].is_undefined()) return Value();
    Vm& vm = call.vm;
    ArrayView view(vm, *self, call.swf_version);
    const std::size_t length = view.length();
    const std::size_t start = position(vm, call.args[0], length, call.swf_version);
    std::size_t count = length - start;
    if (call.args.size() >= 2) {
        if (call.args[1].is_undefined()) return Value();
        double wanted = to_integer(vm.to_number(call.args[1], call.swf_version));
        if (wanted < 0) return Value();
        count = static_cast<std::size_t>(std::min(wanted, static_cast<double>(count)));
    }
    std::span<const Value> items = call.args.subspan(std::min<std::size_t>(call.args.size(), 2));
    view.check_walk(length);
    std::vector<Value> removed = view.values(start, start + count);
    const std::size_t tail = start + count;
    const std::size_t new_length = length - count + items.size();
    if (items.size() < count) {
        for (std::size_t i = tail; i < length; ++i)
            view.move(i, i - (count - items.size()));
        for (std::size_t i = length; i-- > new_length;)
            view.remove(i);
    } else if (items.size() > count) {
        for (std::size_t i = length; i-- > tail;)
            view.move(i, i + (items.size() - count));
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        view.set(start + i, items[i]);
    view.set_length(new_length);
    return Value(vm.new_array(removed));
}

} // namespace

void install_array_class(Vm& vm) {
    Object* prototype = vm.new_object();
    vm.prototypes().array = prototype;
    vm.prototypes().make_array = [](Vm& vm, std::span<const Value> elements) -> Object* {
        Object* array = new_array_object(vm);
        for (std::size_t i = 0; i < elements.size(); ++i)
            array->define(element_name(i), elements[i]);
        array->set_array_length(static_cast<double>(elements.size()));
        return array;
    };
    define_method(vm, *prototype, "push", array_push);
    define_method(vm, *prototype, "pop", array_pop);
    define_method(vm, *prototype, "concat", array_concat);
    define_method(vm, *prototype, "shift", array_shift);
    define_method(vm, *prototype, "unshift", array_unshift);
    define_method(vm, *prototype, "slice", array_slice);
    define_method(vm, *prototype, "join", array_join);
    define_method(vm, *prototype, "splice", array_splice);
    define_method(vm, *prototype, "toString", array_to_string);
    define_method(vm, *prototype, "sort", array_sort);
    define_method(vm, *prototype, "reverse", array_reverse);
    define_method(vm, *prototype, "sortOn", array_sort_on);
    NativeFunction* constructor = define_class(vm, "Array", prototype, array_constructor);
    constructor->define("CASEINSENSITIVE", static_cast<double>(case_insensitive), constant_flags);
    constructor->define("DESCENDING", static_cast<double>(descending), constant_flags);
    constructor->define("UNIQUESORT", static_cast<double>(unique_sort), constant_flags);
    constructor->define("RETURNINDEXEDARRAY", static_cast<double>(return_indexed_array), constant_flags);
    constructor->define("NUMERIC", static_cast<double>(numeric), constant_flags);
}

} // namespace mv::engine::avm1
