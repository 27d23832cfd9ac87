#pragma once
// The TextFormat class: plain objects whose members (font, size, color, bold...) are null until set,
// and the conversions between them and the engine's TextFormat that TextField's methods use.

#include "mv/engine/text_format.h"

namespace mv::engine::avm1 {

class Object;
class Value;
class Vm;

} // namespace mv::engine::avm1

namespace mv::engine {
class MovieFonts;
}

namespace mv::engine::avm1 {

// Installs `TextFormat` in the global object; returns TextFormat.prototype. getTextExtent measures
// in `fonts` where they hold the face.
Object* install_text_format_class(Vm& vm, const MovieFonts& fonts);

// A new TextFormat object showing `format` (unset members read null).
Object* new_text_format_object(Vm& vm, const TextFormat& format);

// What a script's TextFormat object sets: members that are undefined or null stay unset.
TextFormat text_format_of(Vm& vm, const Value& object, int swf_version);

} // namespace mv::engine::avm1
