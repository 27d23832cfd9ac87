#pragma once
// The type markers of AMF0 values, shared by Amf0Writer and Amf0Reader.

#include <cstdint>

namespace mv::engine::avm1::amf0 {

enum Marker : std::uint8_t {
    number = 0x00,
    boolean = 0x01,
    string = 0x02,
    object = 0x03,
    movie_clip = 0x04, // reserved: never written
    null = 0x05,
    undefined = 0x06,
    reference = 0x07,
    ecma_array = 0x08,
    object_end = 0x09,
    strict_array = 0x0A,
    date = 0x0B,
    long_string = 0x0C,
    unsupported = 0x0D,
    xml_document = 0x0F,
    typed_object = 0x10,
};

} // namespace mv::engine::avm1::amf0
