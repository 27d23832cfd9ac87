#include "avm1/object.h"

#include <algorithm>

namespace mv::engine::avm1 {
namespace {

constexpr std::string_view proto_name = "__proto__";
// Objects with more members than this keep an index by name.
constexpr std::size_t index_threshold = 12;

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view name) {
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), lower);
    return key;
}

} // namespace

bool same_name(std::string_view a, std::string_view b, int swf_version) {
    if (swf_version >= 7) return a == b;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

Object::Object(Object* prototype) {
    if (prototype) define(proto_name, prototype, dont_enum | dont_delete);
}

std::optional<std::size_t> Object::index_of(std::string_view name, int swf_version) const {
    if (!m_index.empty()) {
        auto [first, last] = m_index.equal_range(lowered(name));
        std::optional<std::size_t> found;
        for (auto it = first; it != last; ++it) {
            if (same_name(m_properties[it->second].name, name, swf_version) &&
                (!found || it->second < *found))
                found = it->second;
        }
        return found;
    }
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        if (same_name(m_properties[i].name, name, swf_version)) return i;
    }
    return std::nullopt;
}

Property* Object::find_own(std::string_view name, int swf_version) {
    auto index = index_of(name, swf_version);
    return index ? &m_properties[*index] : nullptr;
}

const Property* Object::find_own(std::string_view name, int swf_version) const {
    auto index = index_of(name, swf_version);
    return index ? &m_properties[*index] : nullptr;
}

Property& Object::define(std::string_view name, Value value, std::uint32_t flags, int swf_version) {
    Property* property = find_own(name, swf_version);
    if (!property) {
        m_properties.push_back(Property{std::string(name), {}, nullptr, nullptr, false, 0});
        if (!m_index.empty() || m_properties.size() > index_threshold) {
            if (m_index.empty())
                rebuild_index();
            else
                m_index.emplace(lowered(name), m_properties.size() - 1);
        }
        property = &m_properties.back();
    }
    property->value = std::move(value);
    property->getter = nullptr;
    property->setter = nullptr;
    property->accessor = false;
    property->flags = flags;
    name_changed(property->name);
    return *property;
}

Property& Object::define_accessor(std::string_view name, Object* getter, Object* setter,
                                  std::uint32_t flags) {
    Property& property = define(name, Value(), flags);
    property.getter = getter;
    property.setter = setter;
    property.accessor = true;
    return property;
}

bool Object::remove_own(std::string_view name, int swf_version) {
    auto index = index_of(name, swf_version);
    if (!index || m_properties[*index].has(dont_delete)) return false;
    std::string removed = std::move(m_properties[*index].name);
    m_properties.erase(m_properties.begin() + static_cast<std::ptrdiff_t>(*index));
    if (!m_index.empty()) rebuild_index();
    name_changed(removed);
    return true;
}

void Object::set_prototype(Object* prototype) {
    if (Property* property = find_own(proto_name, 7))
        property->value = Value(prototype);
    else
        define(proto_name, prototype, dont_enum | dont_delete);
    m_prototype = prototype;
}

void Object::name_changed(std::string_view name) {
    if (name != proto_name) return;
    const Property* property = find_own(proto_name, 7);
    m_prototype = property && !property->accessor ? property->value.object_or_null() : nullptr;
}

void Object::rebuild_index() {
    m_index.clear();
    if (m_properties.size() <= index_threshold) return;
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        m_index.emplace(lowered(m_properties[i].name), i);
}

Object::Watch* Object::find_watch(std::string_view name, int swf_version) {
    for (Watch& watch : m_watches) {
        if (same_name(watch.name, name, swf_version)) return &watch;
    }
    return nullptr;
}

void Object::add_watch(std::string_view name, Object* callback, Value user_data, int swf_version) {
    if (Watch* watch = find_watch(name, swf_version)) {
        watch->callback = callback;
        watch->user_data = std::move(user_data);
        return;
    }
    m_watches.push_back(Watch{std::string(name), callback, std::move(user_data)});
}

bool Object::remove_watch(std::string_view name, int swf_version) {
    auto it = std::find_if(m_watches.begin(), m_watches.end(),
                           [&](const Watch& watch) { return same_name(watch.name, name, swf_version); });
    if (it == m_watches.end()) return false;
    m_watches.erase(it);
    return true;
}

void Object::set_native_part(Object* part) {
    if (m_native_part) m_native_part->m_native_holder = nullptr;
    m_native_part = part;
    if (part) part->m_native_holder = this;
}

void Object::trace(Tracer& tracer) {
    for (const Property& property : m_properties) {
        tracer.mark(property.value);
        tracer.mark(property.getter);
        tracer.mark(property.setter);
    }
    for (const Watch& watch : m_watches) {
        tracer.mark(watch.callback);
        tracer.mark(watch.user_data);
    }
    for (Object* interface : m_interfaces)
        tracer.mark(interface);
    tracer.mark(m_native_part);
    tracer.mark(m_native_holder);
}

} // namespace mv::engine::avm1
