// A fixture movie for input through the faces, written with the SWF writer and the assembler: a button
// and a Key listener that report what they hear as fscommands.
#pragma once

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/bit_writer.h"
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
    swf::BitWriter body;
    body.u16(2);
    body.u8(0);    // a push button, not a menu
    body.u16(0);   // where the actions start, from this field; patched below
    body.u8(0x0F); // up, over, down and hit
    body.u16(1);   // the shape
    body.u16(1);   // depth
    swf::write_matrix(body, swf::Matrix{});
    body.align();
    swf::write_color_transform(body, swf::ColorTransform{}, true);
    body.align();
    body.u8(0); // end of the records
    std::vector<uint8_t> bytes = body.data();
    const std::size_t actions_offset = bytes.size() - 3;
    bytes[3] = static_cast<uint8_t>(actions_offset);
    bytes[4] = static_cast<uint8_t>(actions_offset >> 8);
    const std::pair<uint16_t, std::string> conditions[] = {
        {0x0001, R"(getUrl "FSCommand:button", "over")"},
        {0x0002, R"(getUrl "FSCommand:button", "out")"},
        {0x0004, R"(push "FSCommand:button", "press "; push "_xmouse"; getVariable; add2; push ",";
                    add2; push "_ymouse"; getVariable; add2; getUrl2 none)"},
        {0x0008, R"(getUrl "FSCommand:button", "release")"},
        {0x0040, R"(getUrl "FSCommand:button", "releaseOutside")"},
    };
    for (std::size_t i = 0; i < std::size(conditions); ++i) {
        const std::vector<uint8_t> code = swf::assemble_avm1(conditions[i].second);
        const std::size_t size = i + 1 == std::size(conditions) ? 0 : code.size() + 4;
        for (uint8_t b :
             {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
              static_cast<uint8_t>(conditions[i].first), static_cast<uint8_t>(conditions[i].first >> 8)})
            bytes.push_back(b);
        bytes.insert(bytes.end(), code.begin(), code.end());
    }
    movie.raw_tag(static_cast<uint16_t>(swf::TagCode::define_button2), bytes);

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
