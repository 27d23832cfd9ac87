#include "avm1/amf0_writer.h"

#include "avm1/amf0_marker.h"
#include "avm1/array_object.h"
#include "avm1/clip_interface.h"
#include "avm1/date_object.h"
#include "avm1/native_part.h"
#include "avm1/vm.h"
#include "avm1/xml_node.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mv::engine::avm1 {
namespace {

using namespace amf0;

// Objects nested deeper than this are written as null, so a long chain cannot exhaust the stack.
constexpr int max_depth = 128;

} // namespace

bool Amf0Writer::kept(const Value& value) {
    Object* object = value.object_or_null();
    return !object || !object->as_function();
}

void Amf0Writer::write_u16(std::uint16_t value) {
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<std::uint8_t>(value));
}

void Amf0Writer::write_u32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Amf0Writer::write_short_string(std::string_view text) {
    text = text.substr(0, 0xFFFF);
    write_u16(static_cast<std::uint16_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void Amf0Writer::write_number(double number) {
    auto bits = std::bit_cast<std::uint64_t>(number);
    for (int shift = 56; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void Amf0Writer::write_member(std::string_view name, const Value& value) {
    if (!kept(value)) return;
    write_short_string(name);
    write_value(value);
}

void Amf0Writer::write_value(const Value& value) {
    if (value.is_undefined()) {
        write_u8(undefined);
    } else if (value.is_null()) {
        write_u8(null);
    } else if (value.is_boolean()) {
        write_u8(boolean);
        write_u8(value.as_boolean() ? 1 : 0);
    } else if (value.is_number()) {
        write_u8(number);
        write_number(value.as_number());
    } else if (value.is_string()) {
        const std::string& text = value.as_string();
        if (text.size() <= 0xFFFF) {
            write_u8(string);
            write_short_string(text);
        } else {
            // Script strings stay far below 4 GiB (VmLimits::max_string_length).
            write_u8(long_string);
            write_u32(static_cast<std::uint32_t>(text.size()));
            m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        }
    } else if (Object* object = value.object_or_null()) {
        write_object(*object);
    } else {
        write_u8(undefined);
    }
}

void Amf0Writer::write_object(Object& object) {
    // A function given to write_value itself goes as an object of its members; inside an object
    // there is no telling it from a method, and it is left out.
    if (object.as_clip() || object.display_path() || (object.as_function() && m_depth > 0)) {
        write_u8(undefined);
        return;
    }
    if (auto* node = native_of<XmlNode>(&object);
        node && node->type() == XmlNode::element_type && !node->name().is_string()) {
        // An XML document, as its text (far below 4 GiB, as every script string).
        std::string text = m_vm.to_string(Value(&object), m_swf_version);
        write_u8(xml_document);
        write_u32(static_cast<std::uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return;
    }
    if (auto* date = native_of<DateObject>(&object)) {
        write_u8(Marker::date);
        write_number(date->time());
        write_u16(0); // the time zone field, which readers ignore
        return;
    }
    auto seen = std::find(m_written.begin(), m_written.end(), &object);
    if (seen != m_written.end() && seen - m_written.begin() <= 0xFFFF) {
        write_u8(reference);
        write_u16(static_cast<std::uint16_t>(seen - m_written.begin()));
        return;
    }
    if (m_depth >= max_depth) {
        write_u8(null);
        return;
    }
    m_written.push_back(&object);
    if (object.is_array()) {
        write_u8(ecma_array);
        write_u32(static_cast<std::uint32_t>(object.array_length()));
    } else {
        write_u8(Marker::object);
    }
    ++m_depth;
    write_members(object);
    --m_depth;
    write_u16(0);
    write_u8(object_end);
}

void Amf0Writer::write_members(Object& object) {
    // Names first: a getter run below may change the object.
    std::vector<std::string> names;
    for (const Property& property : object.properties())
        if (!property.has(dont_enum) && property.visible_to(m_swf_version) && property.name != "__proto__")
            names.push_back(property.name);
    for (const std::string& name : names) {
        if (name.empty()) continue; // an empty name would read as the end of the object
        write_member(name, m_vm.get_member(Value(&object), name, m_swf_version));
    }
}

} // namespace mv::engine::avm1
