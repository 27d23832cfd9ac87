#include "avm1/globals/array_sort.h"

#include "avm1/array_object.h"
#include "avm1/conversions.h"
#include "avm1/function.h"
#include "avm1/globals/array_view.h"
#include "avm1/letter_case.h"
#include "avm1/vm.h"

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace mv::engine::avm1 {
namespace {

// Comparisons after which a sort that compares natively (no script comparator, whose calls count
// toward the run's action limit) finishes with a merge sort: the quicksort needs n² comparisons for
// sorted input and would hang the player on a large array.
constexpr std::uint64_t max_quicksort_comparisons = std::uint64_t{1} << 22;

// Sorts `order` stably by `compare` whatever `compare` answers (a comparison that is no order cannot
// make it read out of bounds).
template <class Compare> void merge_sort(std::vector<std::size_t>& order, Compare& compare) {
    const std::size_t n = order.size();
    std::vector<std::size_t> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t low = 0; low < n; low += 2 * width) {
            std::size_t middle = std::min(low + width, n);
            std::size_t high = std::min(low + 2 * width, n);
            std::size_t a = low, b = middle, out = low;
            while (a < middle && b < high)
                merged[out++] = compare(order[b], order[a]) < 0 ? order[b++] : order[a++];
            while (a < middle)
                merged[out++] = order[a++];
            while (b < high)
                merged[out++] = order[b++];
        }
        order.swap(merged);
    }
}

// Orders `order` (positions of the elements) as the reference player's quicksort does. Each range's
// first element is the pivot and is compared as compare(pivot, other): the scan from the left passes
// elements the pivot is greater than, the scan from the right passes the others, out-of-place pairs
// swap, and the pivot finally swaps with where the right scan stopped. The left part is sorted before
// the right one.
template <class Compare>
void reference_sort(std::vector<std::size_t>& order, Compare& compare, bool bounded) {
    using Index = std::ptrdiff_t;
    std::vector<std::pair<Index, Index>> ranges;
    if (order.size() > 1) ranges.emplace_back(0, static_cast<Index>(order.size()) - 1);
    std::uint64_t comparisons = 0;
    auto counted = [&](std::size_t a, std::size_t b) {
        ++comparisons;
        return compare(a, b);
    };
    while (!ranges.empty()) {
        auto [low, high] = ranges.back();
        ranges.pop_back();
        if (high <= low) continue;
        if (bounded && comparisons > max_quicksort_comparisons) {
            merge_sort(order, compare);
            return;
        }
        const std::size_t pivot = order[static_cast<std::size_t>(low)];
        Index i = low + 1;
        Index j = high;
        for (;;) {
            while (i < j && counted(pivot, order[static_cast<std::size_t>(i)]) > 0)
                ++i;
            while (j > low && counted(pivot, order[static_cast<std::size_t>(j)]) <= 0)
                --j;
            if (i >= j) break;
            std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
        }
        std::swap(order[static_cast<std::size_t>(low)], order[static_cast<std::size_t>(j)]);
        ranges.emplace_back(j + 1, high);
        ranges.emplace_back(low, j - 1);
    }
}

int sign_of(double number) {
    return number > 0 ? 1 : number < 0 ? -1 : 0;
}

// What one element (or one field of it) is compared by.
struct SortKey {
    Value value;
    std::string text; // the string form, lower case under case_insensitive
};

SortKey make_key(Vm& vm, Value value, std::uint32_t options, int swf_version) {
    SortKey key{std::move(value), {}};
    key.text = vm.to_string(key.value, swf_version);
    if (options & case_insensitive) key.text = to_lower_case(key.text);
    return key;
}

// The value sortOn compares an element by: the field as the element holds it (stored, or computed as
// an array's length), never inherited nor read through a getter. An element that is no object, or has
// no such field, is compared as itself.
Value field_of(Vm& vm, const Value& element, const std::string& field, int swf_version) {
    Object* object = element.object_or_null();
    if (!object) return element;
    if (auto computed = object->get_computed(vm, field, swf_version)) return *computed;
    const Property* property = object->find_own(field, swf_version);
    if (property && property->visible_to(swf_version) && !property->accessor) return property->value;
    return element;
}

// Under `numeric`, two numbers compare by value (NaN above every number); anything else compares as
// strings.
int compare_keys(const SortKey& a, const SortKey& b, std::uint32_t options) {
    int result;
    if ((options & numeric) && a.value.is_number() && b.value.is_number()) {
        double x = a.value.as_number();
        double y = b.value.as_number();
        if (std::isnan(x) || std::isnan(y))
            result = std::isnan(x) - std::isnan(y);
        else
            result = x < y ? -1 : x > y ? 1 : 0;
    } else {
        result = sign_of(a.text.compare(b.text));
    }
    return (options & descending) ? -result : result;
}

std::uint32_t options_of(const Value& value) {
    return to_uint32(value.as_number());
}

// Sorts the elements of the array `view` by `compare` and gives what sort and sortOn return: the
// array, the sorted positions (return_indexed_array), or 0 when unique_sort met two equal elements.
template <class Compare>
Value sort_elements(Vm& vm, ArrayView& view, std::vector<Value>& values, std::uint32_t options,
                    Compare compare, bool native) {
    bool tie = false;
    auto noting_ties = [&](std::size_t a, std::size_t b) {
        int result = compare(a, b);
        if (result == 0) tie = true;
        return result;
    };
    std::vector<std::size_t> order(values.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    reference_sort(order, noting_ties, native);
    if ((options & unique_sort) && tie) return Value(0);
    if (options & return_indexed_array) {
        std::vector<Value> positions;
        positions.reserve(order.size());
        for (std::size_t position : order)
            positions.emplace_back(static_cast<double>(position));
        return Value(vm.new_array(positions));
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        view.set(i, values[order[i]]);
    return Value(&view.object());
}

} // namespace

Value array_sort(NativeCall& call) {
    Object* self = call.this_object();
    if (!self) return Value();
    // sort(), sort(options), sort(compare), sort(compare, options); a later number overrides the
    // options, and a first argument that is neither leaves the array alone.
    Value comparator;
    std::uint32_t options = 0;
    if (!call.args.empty()) {
        const Value& first = call.args[0];
        if (first.is_object())
            comparator = first;
        else if (first.is_number())
            options = options_of(first);
        else
            return Value();
        for (std::size_t i = 1; i < call.args.size(); ++i) {
            if (call.args[i].is_number()) options = options_of(call.args[i]);
        }
    }
    Vm& vm = call.vm;
    ArrayView view(vm, *self, call.swf_version);
    std::vector<Value> values = view.values();
    if (comparator.is_object()) {
        auto compare = [&](std::size_t a, std::size_t b) {
            Value args[] = {values[a], values[b]};
            int result = sign_of(vm.to_number(vm.call(comparator, Value(), args), call.swf_version));
            return (options & descending) ? -result : result;
        };
        return sort_elements(vm, view, values, options, compare, false);
    }
    std::vector<SortKey> keys;
    keys.reserve(values.size());
    for (const Value& value : values)
        keys.push_back(make_key(vm, value, options, call.swf_version));
    auto compare = [&](std::size_t a, std::size_t b) { return compare_keys(keys[a], keys[b], options); };
    return sort_elements(vm, view, values, options, compare, true);
}

Value array_sort_on(NativeCall& call) {
    Object* self = call.this_object();
    if (!self || call.args.empty()) return Value();
    Vm& vm = call.vm;
    const int version = call.swf_version;

    std::vector<std::string> fields;
    if (Object* list = call.args[0].object_or_null(); list && list->is_array()) {
        for (const Value& name : ArrayView(vm, *list, version).values())
            fields.push_back(vm.to_string(name, version));
        if (fields.empty()) return Value(self);
    } else {
        fields.push_back(vm.to_string(call.args[0], version));
    }

    // Options: one number for every field (the last number given), or a list with one entry per field
    // (a list of another length is ignored). unique_sort and return_indexed_array are read from the
    // first field's options.
    std::vector<std::uint32_t> field_options(fields.size(), 0);
    if (call.args.size() > 1) {
        Object* list = call.args[1].object_or_null();
        if (list && list->is_array()) {
            std::vector<Value> entries = ArrayView(vm, *list, version).values();
            if (entries.size() == fields.size()) {
                for (std::size_t f = 0; f < fields.size(); ++f)
                    field_options[f] = to_uint32(vm.to_number(entries[f], version));
            }
        } else {
            for (std::size_t i = 1; i < call.args.size(); ++i) {
                if (call.args[i].is_number()) field_options.assign(fields.size(), options_of(call.args[i]));
            }
        }
    }

    ArrayView view(vm, *self, version);
    std::vector<Value> values = view.values();
    std::vector<std::vector<SortKey>> keys(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        keys[f].reserve(values.size());
        for (const Value& value : values) {
            keys[f].push_back(
                make_key(vm, field_of(vm, value, fields[f], version), field_options[f], version));
        }
    }
    auto compare = [&](std::size_t a, std::size_t b) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (int result = compare_keys(keys[f][a], keys[f][b], field_options[f])) return result;
        }
        return 0;
    };
    return sort_elements(vm, view, values, field_options[0], compare, true);
}

} // namespace mv::engine::avm1
