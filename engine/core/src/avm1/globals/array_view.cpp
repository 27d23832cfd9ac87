#include "avm1/globals/array_view.h"

#include "avm1/array_object.h"
#include "avm1/conversions.h"
#include "avm1/run_aborted.h"
#include "avm1/vm.h"

#include <algorithm>

namespace mv::engine::avm1 {
namespace {

// Indices a method may walk beyond the elements an array stores.
constexpr std::size_t max_missing_elements_walked = std::size_t{1} << 18;

std::size_t length_of(double length) {
    if (!(length > 0)) return 0;
    return static_cast<std::size_t>(std::min(length, max_array_length));
}

} // namespace

ArrayView::ArrayView(Vm& vm, Object& object, int swf_version)
    : m_vm(vm), m_object(object), m_array(object.is_array()), m_swf_version(swf_version) {
    if (m_array)
        m_length = length_of(object.array_length());
    else
        m_length =
            length_of(to_integer(vm.to_number(vm.get_member(&object, "length", swf_version), swf_version)));
}

void ArrayView::set_length(std::size_t length) {
    if (m_array) {
        m_object.set_array_length(static_cast<double>(length));
        m_length = length_of(m_object.array_length());
    } else {
        m_length = length;
        m_vm.set_member(&m_object, "length", Value(static_cast<double>(length)), m_swf_version);
    }
}

bool ArrayView::has(std::size_t index) const {
    const Property* property = m_object.find_own(element_name(index), m_swf_version);
    return property && property->visible_to(m_swf_version);
}

Value ArrayView::get(std::size_t index) const {
    const Property* property = m_object.find_own(element_name(index), m_swf_version);
    if (!property || !property->visible_to(m_swf_version)) return Value();
    return property->value;
}

void ArrayView::set(std::size_t index, Value value) {
    std::string name = element_name(index);
    if (Property* property = m_object.find_own(name, m_swf_version)) {
        if (!property->accessor && !property->has(read_only)) property->value = std::move(value);
    } else {
        m_object.define(name, std::move(value), 0, m_swf_version);
    }
    if (m_array && index < static_cast<std::size_t>(max_array_length)) {
        m_object.grow_array_to_hold(static_cast<std::uint32_t>(index));
        m_length = std::max(m_length, index + 1);
    }
}

void ArrayView::remove(std::size_t index) {
    std::string name = element_name(index);
    if (!m_object.find_own(name, m_swf_version)) return;
    charge_removals(m_object, 1, m_removal_work);
    m_object.remove_own(name, m_swf_version);
}

void ArrayView::move(std::size_t from, std::size_t to) {
    if (has(from))
        set(to, get(from));
    else
        remove(to);
}

std::vector<Value> ArrayView::values(std::size_t begin, std::size_t end) const {
    std::vector<Value> result;
    if (begin >= end) return result;
    check_walk(end - begin);
    result.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
        result.push_back(get(i));
    return result;
}

std::vector<std::size_t> ArrayView::stored_indices() const {
    std::vector<std::size_t> indices;
    for (const Property& property : m_object.properties()) {
        auto index = array_index(property.name);
        if (index && *index < m_length && property.visible_to(m_swf_version)) indices.push_back(*index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

void ArrayView::check_walk(std::size_t count) const {
    if (count <= m_object.properties().size() + max_missing_elements_walked) return;
    throw RunAborted{"An Array method was asked to walk " + std::to_string(count) +
                     " elements of an array that holds far fewer; the script was stopped."};
}

} // namespace mv::engine::avm1
