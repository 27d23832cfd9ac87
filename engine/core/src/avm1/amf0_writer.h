#pragma once
// Writes script values in AMF0, the Action Message Format SharedObject files keep data in: numbers,
// booleans, strings, undefined and null as themselves; arrays as ECMA arrays, dates as dates, XML
// documents as their text, other objects as anonymous objects with their enumerable members in the
// order they were added. An object met again is written as a reference to its first copy, so cycles
// end. Functions inside objects are left out, as are display objects (written as undefined): neither
// survives a trip through a file. A function given to write_value itself goes as an object of its
// members (what LocalConnection delivers of one).
//
//   Amf0Writer writer(vm, swf_version);
//   writer.write_member("score", Value(10));
//   std::vector<std::uint8_t> bytes = writer.take();

#include "avm1/value.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Vm;

class Amf0Writer {
  public:
    Amf0Writer(Vm& vm, int swf_version) : m_vm(vm), m_swf_version(swf_version) {}

    void write_value(const Value& value);
    // A member name (UTF-8, 16-bit length; longer names are cut) followed by its value.
    void write_member(std::string_view name, const Value& value);
    // Whether write_member would write anything for `value` (functions are left out).
    static bool kept(const Value& value);

    void write_u8(std::uint8_t value) { m_bytes.push_back(value); }
    void write_u16(std::uint16_t value);
    void write_u32(std::uint32_t value);
    // A string with a 16-bit length (cut at 65535 bytes).
    void write_short_string(std::string_view text);

    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

  private:
    void write_number(double number);
    void write_object(Object& object);
    void write_members(Object& object);

    Vm& m_vm;
    int m_swf_version;
    std::vector<std::uint8_t> m_bytes;
    std::vector<Object*> m_written; // objects in the order references count them
    int m_depth = 0;
};

} // namespace mv::engine::avm1
