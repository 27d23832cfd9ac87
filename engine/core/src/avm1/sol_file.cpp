#include "avm1/sol_file.h"

#include "avm1/amf0_reader.h"
#include "avm1/amf0_writer.h"
#include "avm1/object.h"
#include "avm1/vm.h"

#include <algorithm>
#include <string>
#include <utility>

namespace mv::engine::avm1 {
namespace {

constexpr std::uint8_t signature[] = {'T', 'C', 'S', 'O', 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};

} // namespace

std::vector<std::uint8_t> write_sol_file(Vm& vm, std::string_view name, Object& data, int swf_version) {
    Amf0Writer body(vm, swf_version);
    for (std::uint8_t byte : signature)
        body.write_u8(byte);
    body.write_short_string(name);
    body.write_u32(0); // AMF0
    std::vector<std::string> names;
    for (const Property& property : data.properties())
        if (!property.has(dont_enum) && property.visible_to(swf_version) && !property.name.empty())
            names.push_back(property.name);
    for (const std::string& member : names) {
        Value value = vm.get_member(Value(&data), member, swf_version);
        if (!Amf0Writer::kept(value)) continue;
        body.write_member(member, value);
        body.write_u8(0);
    }
    std::vector<std::uint8_t> rest = body.take();
    Amf0Writer file(vm, swf_version);
    file.write_u16(0x00BF);
    file.write_u32(static_cast<std::uint32_t>(rest.size()));
    std::vector<std::uint8_t> bytes = file.take();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

bool read_sol_file(Vm& vm, std::span<const std::uint8_t> bytes, Object& data) {
    Amf0Reader reader(vm, bytes);
    auto magic = reader.read_u16();
    auto length = reader.read_u32();
    if (!magic || *magic != 0x00BF || !length || *length != reader.remaining()) return false;
    for (std::uint8_t expected : signature) {
        auto byte = reader.read_u8();
        if (!byte || *byte != expected) return false;
    }
    auto version = reader.read_short_string() ? reader.read_u32() : std::nullopt;
    if (!version || *version != 0) return false; // AMF3 files are not read
    std::vector<std::pair<std::string, Value>> members;
    while (!reader.at_end()) {
        auto name = reader.read_short_string();
        auto value = name ? reader.read_value() : std::nullopt;
        auto end = value ? reader.read_u8() : std::nullopt;
        if (!end || *end != 0) return false;
        members.emplace_back(std::move(*name), std::move(*value));
    }
    for (auto& [name, value] : members)
        if (name != "__proto__") data.define(name, std::move(value), 0);
    return true;
}

} // namespace mv::engine::avm1
