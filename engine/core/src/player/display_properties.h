#pragma once
// The display properties every script object of a display object shows: _x, _y, _xscale, _yscale,
// _rotation, _alpha, _visible and _name, read from and written to the object's placement.

#include "avm1/value.h"
#include "mv/engine/display_object.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace mv::engine::avm1 {
class Vm;
}

namespace mv::engine {

// Whether `name` names the display property `property`: in any case, whatever the movie's version.
bool same_property_name(std::string_view name, std::string_view property);

// The property's value, or nothing when `name` is none of these.
std::optional<avm1::Value> get_display_property(const DisplayObject& object, std::string_view name,
                                                int swf_version);
// Writes the property; false when `name` is none of these.
bool set_display_property(avm1::Vm& vm, DisplayObject& object, std::string_view name,
                          const avm1::Value& value, int swf_version);

// The number a display property takes from `value`: NaN (the write is dropped) for undefined and
// null, in every version, else the value as a number.
double display_property_number(avm1::Vm& vm, const avm1::Value& value, int swf_version);
// A number as the player's 32-bit integer conversion leaves it: truncated, and anything out of range
// (the infinities included) the smallest integer.
std::int32_t to_int32_or_min(double value);

// The x and y scale factors of `object`'s matrix.
double x_scale_of(const DisplayObject& object);
double y_scale_of(const DisplayObject& object);

} // namespace mv::engine
