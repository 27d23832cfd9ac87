// Buttons (DefineButton, DefineButton2): the characters each state shows, and the actions that run
// on pointer and key transitions.
#pragma once

#include "mv/swf/geometry.h"
#include "mv/swf/timeline.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mv::swf {

// The states a record shows in, as BUTTONRECORD flags them.
enum ButtonState : std::uint8_t {
    button_up = 0x01,
    button_over = 0x02,
    button_down = 0x04,
    button_hit = 0x08, // the area that answers the pointer, never drawn
};

struct ButtonRecord {
    std::uint8_t states = 0; // ButtonState bits
    CharacterId character = 0;
    std::uint16_t depth = 0;
    Matrix matrix;
    ColorTransform color_transform;
    BlendMode blend_mode = BlendMode::normal;
    std::vector<Filter> filters;
};

// The transitions BUTTONCONDACTION names (the low bits of its condition word).
enum ButtonTransition : std::uint16_t {
    idle_to_over_up = 0x0001,       // roll over
    over_up_to_idle = 0x0002,       // roll out
    over_up_to_over_down = 0x0004,  // press
    over_down_to_over_up = 0x0008,  // release
    over_down_to_out_down = 0x0010, // drag out
    out_down_to_over_down = 0x0020, // drag over
    out_down_to_idle = 0x0040,      // release outside
    idle_to_over_down = 0x0080,     // drag over (menu)
    over_down_to_idle = 0x0100,     // drag out (menu)
};

struct ButtonAction {
    std::uint16_t transitions = 0; // ButtonTransition bits
    std::uint8_t key_code = 0;     // a key press it waits for, or 0
    std::vector<std::uint8_t> actions;
};

struct ButtonDefinition {
    CharacterId id = 0;
    bool track_as_menu = false;
    std::vector<ButtonRecord> records; // in tag order
    std::vector<ButtonAction> actions;
};

// Reads a DefineButton (`version` 1: its one action block runs on release) or DefineButton2 body.
// Lenient like the rest of the reader: records or actions cut short end the list there; throws
// SwfError only when the body is too short for its id.
ButtonDefinition read_button(std::span<const std::uint8_t> body, int version);

// A DefineButton2 body for `button`, each record with its colour transform and, where it has them,
// its filters and blend mode. Throws std::invalid_argument for what the fields cannot hold.
std::vector<std::uint8_t> write_button2(const ButtonDefinition& button);

} // namespace mv::swf
