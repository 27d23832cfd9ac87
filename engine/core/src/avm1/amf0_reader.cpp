#include "avm1/amf0_reader.h"

#include "avm1/amf0_marker.h"
#include "avm1/array_object.h"
#include "avm1/vm.h"

#include <bit>

namespace mv::engine::avm1 {
namespace {

using namespace amf0;

// Nesting deeper than this is refused, so crafted bytes cannot exhaust the stack.
constexpr int max_depth = 128;

// Stores a member read from the bytes as it is, with no setter or watch point run. An array keeps its
// length in step with the elements.
void store(Object& object, const std::string& name, Value value) {
    if (name == "__proto__") return; // data names no prototype
    object.define(name, std::move(value), 0);
    if (object.is_array()) {
        if (auto index = array_index(name)) object.grow_array_to_hold(*index);
    }
}

} // namespace

std::optional<std::uint8_t> Amf0Reader::read_u8() {
    if (remaining() < 1) return std::nullopt;
    return m_bytes[m_at++];
}

std::optional<std::uint16_t> Amf0Reader::read_u16() {
    if (remaining() < 2) return std::nullopt;
    auto value = static_cast<std::uint16_t>(m_bytes[m_at] << 8 | m_bytes[m_at + 1]);
    m_at += 2;
    return value;
}

std::optional<std::uint32_t> Amf0Reader::read_u32() {
    if (remaining() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | m_bytes[m_at++];
    return value;
}

std::optional<std::string> Amf0Reader::read_bytes(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(m_bytes.data() + m_at), count);
    m_at += count;
    return text;
}

std::optional<std::string> Amf0Reader::read_short_string() {
    auto length = read_u16();
    if (!length) return std::nullopt;
    return read_bytes(*length);
}

std::optional<double> Amf0Reader::read_number() {
    if (remaining() < 8) return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | m_bytes[m_at++];
    return std::bit_cast<double>(bits);
}

bool Amf0Reader::read_members(Object& object) {
    for (;;) {
        auto name = read_short_string();
        if (!name) return false;
        if (name->empty() && remaining() > 0 && m_bytes[m_at] == object_end) {
            ++m_at;
            return true;
        }
        auto value = read_value();
        if (!value) return false;
        store(object, *name, std::move(*value));
    }
}

std::optional<Value> Amf0Reader::read_strict_array() {
    auto count = read_u32();
    if (!count || *count > remaining()) return std::nullopt; // each element takes a byte at least
    Object* array = m_vm.new_array({});
    m_objects.push_back(array);
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto element = read_value();
        if (!element) return std::nullopt;
        store(*array, element_name(i), std::move(*element));
    }
    return Value(array);
}

std::optional<Value> Amf0Reader::read_value() {
    auto marker = read_u8();
    if (!marker) return std::nullopt;
    switch (*marker) {
    case number:
        if (auto value = read_number()) return Value(*value);
        return std::nullopt;
    case boolean:
        if (auto value = read_u8()) return Value(*value != 0);
        return std::nullopt;
    case string:
        if (auto text = read_short_string()) return Value(std::move(*text));
        return std::nullopt;
    case long_string:
    case xml_document: {
        auto length = read_u32();
        auto text = length ? read_bytes(*length) : std::nullopt;
        if (!text) return std::nullopt;
        Value value(std::move(*text));
        if (*marker == long_string) return value;
        return m_vm.construct(m_vm.get_member(Value(&m_vm.global()), "XML"), std::span(&value, 1));
    }
    case null:
        return Value::null();
    case undefined:
    case movie_clip:
    case unsupported:
        return Value();
    case reference: {
        auto index = read_u16();
        if (!index || *index >= m_objects.size()) return std::nullopt;
        return Value(m_objects[*index]);
    }
    case date: {
        auto time = read_number();
        if (!time || !read_u16()) return std::nullopt;
        Value argument(*time);
        return m_vm.construct(m_vm.get_member(Value(&m_vm.global()), "Date"), std::span(&argument, 1));
    }
    case object:
    case ecma_array:
    case typed_object:
    case strict_array: {
        if (m_depth >= max_depth) return std::nullopt;
        ++m_depth;
        std::optional<Value> result;
        if (*marker == strict_array) {
            result = read_strict_array();
        } else {
            std::optional<std::uint32_t> length;
            if (*marker == ecma_array && !(length = read_u32())) return std::nullopt;
            // A typed object's class name: the class need not exist here, so it reads as plain data.
            if (*marker == typed_object && !read_short_string()) return std::nullopt;
            Object* read = *marker == ecma_array ? m_vm.new_array({}) : m_vm.new_object();
            m_objects.push_back(read);
            if (read_members(*read)) result = Value(read);
            if (result && read->is_array() && *length > read->array_length()) read->set_array_length(*length);
        }
        --m_depth;
        return result;
    }
    default:
        return std::nullopt;
    }
}

} // namespace mv::engine::avm1
