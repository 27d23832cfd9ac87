#pragma once
// The file format SharedObject keeps its data in (".sol"): a header with the object's name, then each
// member of its `data` object as a name and an AMF0 value (amf0_writer.h):
//
//   00 BF, u32 length of the rest, "TCSO", 00 04 00 00 00 00, u16 + name, u32 AMF version (0),
//   then per member: u16 + member name, AMF0 value, 00
//
// Numbers are big-endian.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Vm;

std::vector<std::uint8_t> write_sol_file(Vm& vm, std::string_view name, Object& data, int swf_version);
// Adds the members the file holds to `data`. False, with `data` untouched, when the bytes are no
// such file.
bool read_sol_file(Vm& vm, std::span<const std::uint8_t> bytes, Object& data);

} // namespace mv::engine::avm1
