#pragma once
// Reads AMF0 values (see amf0_writer.h) back into script values: anonymous and typed objects become
// plain objects, ECMA and strict arrays Arrays, dates Dates, XML documents their text. References
// point back at objects read before. The bytes come from files a movie's user may have edited, so
// every count and length is checked against what is left; bad bytes make read_value() fail rather
// than guess.
//
//   Amf0Reader reader(vm, bytes);
//   while (!reader.at_end()) { auto name = reader.read_short_string(); auto value = reader.read_value(); }

#include "avm1/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Vm;

class Amf0Reader {
  public:
    Amf0Reader(Vm& vm, std::span<const std::uint8_t> bytes) : m_vm(vm), m_bytes(bytes) {}

    // The next value, or nothing when the bytes are no valid AMF0 value.
    std::optional<Value> read_value();
    std::optional<std::uint8_t> read_u8();
    std::optional<std::uint16_t> read_u16();
    std::optional<std::uint32_t> read_u32();
    // A string with a 16-bit length.
    std::optional<std::string> read_short_string();

    bool at_end() const { return m_at >= m_bytes.size(); }
    std::size_t remaining() const { return m_bytes.size() - m_at; }

  private:
    std::optional<std::string> read_bytes(std::size_t count);
    std::optional<double> read_number();
    // Members up to the end mark (an empty name, then 0x09) into `object`.
    bool read_members(Object& object);
    std::optional<Value> read_strict_array();

    Vm& m_vm;
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    std::vector<Object*> m_objects; // what references point at, in the order read
    int m_depth = 0;
};

} // namespace mv::engine::avm1
