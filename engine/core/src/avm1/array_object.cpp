/*
 * Keeps an array's length in step with its index-named members. An ordinary write passes through
 * set_computed, which only raises the length and leaves the store to its caller. A write to length
 * ends in set_array_length, which removes the elements cut off. The cost of a cut is charged as a
 * whole before the first removal, so a run stopped there leaves the array untouched.
 */
#include "avm1/array_object.h"

#include "avm1/conversions.h"
#include "avm1/run_aborted.h"
#include "avm1/vm.h"

#include <algorithm>
#include <vector>

namespace mv::engine::avm1 {

std::optional<std::uint32_t> array_index(std::string_view name) {
    // Ten digits hold the largest index, 4294967294, and cannot overflow the 64-bit sum below.
    if (name.empty() || name.size() > 10) return std::nullopt;
    if (name.size() > 1 && name[0] == '0') return std::nullopt;
    std::uint64_t index = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        index = index * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // "4294967295" is an ordinary member name: an element there would need a length one above the
    // maximum.
    if (index >= static_cast<std::uint64_t>(max_array_length)) return std::nullopt;
    return static_cast<std::uint32_t>(index);
}

std::string element_name(std::size_t index) {
    return std::to_string(index);
}

void charge_removals(const Object& object, std::size_t count, std::size_t& work) {
    work += count * object.properties().size();
    if (work > max_removal_work)
        throw RunAborted{"An array operation would remove " + std::to_string(count) + " of " +
                         std::to_string(object.properties().size()) +
                         " members one by one, which takes too long; the script was stopped."};
}

void Object::set_array_length(double length) {
    // A NaN would pass through the clamp, so set_computed runs the value through to_integer first,
    // which makes it 0.
    length = std::clamp(length, 0.0, max_array_length);
    if (length < array_length()) {
        std::vector<std::string> cut;
        // The names are copied out first because removing members changes the list being walked.
        for (const Property& property : properties()) {
            if (auto index = array_index(property.name); index && *index >= length)
                cut.push_back(property.name);
        }
        std::size_t work = 0;
        charge_removals(*this, cut.size(), work);
        // Last member first: elements usually sit at the end of the members, in index order.
        for (auto name = cut.rbegin(); name != cut.rend(); ++name)
            remove_own(*name, 7);
    }
    m_array_length = length;
}

void Object::grow_array_to_hold(std::uint32_t index) {
    // The addition is done in double, where index 4294967294 gives 4294967295 without wrapping.
    m_array_length = std::max(array_length(), static_cast<double>(index) + 1);
}

std::optional<Value> Object::get_computed(Vm&, std::string_view name, int swf_version) {
    // A `length` member of its own (only addProperty can store one) is read before the array's length.
    if (is_array() && same_name(name, "length", swf_version) && !find_own(name, swf_version))
        return Value(array_length());
    return std::nullopt;
}

bool Object::set_computed(Vm& vm, std::string_view name, const Value& value, int swf_version) {
    if (!is_array()) return false;
    if (same_name(name, "length", swf_version)) {
        set_array_length(to_integer(vm.to_number(value, swf_version)));
        return true;
    }
    // The element itself is stored by the caller, with every rule of an ordinary member.
    if (auto index = array_index(name)) grow_array_to_hold(*index);
    // False tells the caller that the value still has to be stored.
    return false;
}

} // namespace mv::engine::avm1
