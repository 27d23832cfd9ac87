// A fixture movie for input through the faces, written with the SWF writer and the assembler: a button
// and a Key listener that report what they hear as fscommands.
#pragma once

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mv::face::test {

// Where the button lies on the stage, in stage pixels (right and bottom exclusive).
struct ButtonArea {
    int left = 20, top = 10, right = 60, bottom = 30;
};

// A SWF 8 movie on a 100 x 50 stage that stops on its first frame, showing a grey button over `area`.
// The button sends fscommand("button", what) with what "over", "out", "press x,y" (the pointer's
// _xmouse and _ymouse), "release" and "releaseOutside". A Key listener sends fscommand("keyDown",
// "code,ascii") and fscommand("keyUp", "code").
inline std::vector<uint8_t> button_movie(ButtonArea area = {}) {
    swf::MovieWriter movie(8, {0, 100 * 20, 0, 50 * 20}, 12.0);
    swf::ShapeBuilder shape(1);
    shape.rect({area.left * 20, area.right * 20, area.top * 20, area.bottom * 20},
               shape.add_solid_fill({128, 128, 128, 255}));
    movie.define_shape(shape.build());

    // DefineButton2: one record showing the shape in every state, then condition actions.
    swf::ButtonDefinition button;
    button.id = 2;
    swf::ButtonRecord record;
    record.states = swf::button_up | swf::button_over | swf::button_down | swf::button_hit;
    record.character = 1;
    record.depth = 1;
    button.records.push_back(record);
    const std::pair<uint16_t, std::string> conditions[] = {
        {swf::idle_to_over_up, R"(getUrl "FSCommand:button", "over")"},
        {swf::over_up_to_idle, R"(getUrl "FSCommand:button", "out")"},
        {swf::over_up_to_over_down, R"(push "FSCommand:button", "press "; push "_xmouse"; getVariable; add2;
                    push ","; add2; push "_ymouse"; getVariable; add2; getUrl2 none)"},
        {swf::over_down_to_over_up, R"(getUrl "FSCommand:button", "release")"},
        {swf::out_down_to_idle, R"(getUrl "FSCommand:button", "releaseOutside")"},
    };
    for (const auto& [transitions, source] : conditions)
        button.actions.push_back({transitions, 0, swf::assemble_avm1(source)});
    movie.define_button2(button);

    swf::PlaceObject place;
    place.depth = 1;
    place.character = 2;
    movie.place_object(place);
    movie.do_action(swf::assemble_avm1(R"(
        push "listener", 0; initObject; setVariable
        push "listener"; getVariable; push "onKeyDown"
        defineFunction () {
            push "FSCommand:keyDown"
            push 0, "Key"; getVariable; push "getCode"; callMethod; push ","; add2
            push 0, "Key"; getVariable; push "getAscii"; callMethod; add2
            getUrl2 none
        }
        setMember
        push "listener"; getVariable; push "onKeyUp"
        defineFunction () {
            push "FSCommand:keyUp"
            push 0, "Key"; getVariable; push "getCode"; callMethod; push ""; add2
            getUrl2 none
        }
        setMember
        push "listener"; getVariable; push 1, "Key"; getVariable; push "addListener"; callMethod; pop
        stop
    )"));
    movie.show_frame();
    return movie.finish();
}

} // namespace mv::face::test
