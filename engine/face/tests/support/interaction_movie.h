// A fixture movie of what users meet in real movies, written with the SWF writer: a button whose
// states show in their own colours, with a drop shadow, and a line of text in an embedded font.
#pragma once

#include "mv/swf/filter.h"
#include "mv/swf/shape_builder.h"
#include "mv/swf/static_text.h"
#include "mv/swf/tag_writer.h"

#include <cstdint>
#include <vector>

namespace mv::face::test {

// Where the parts lie on the stage, in stage pixels (right and bottom exclusive), and their colours.
struct InteractionLayout {
    int width = 200, height = 150;                      // the stage
    int left = 40, top = 40, right = 80, bottom = 60;   // the button
    int text_left = 40, text_top = 100, text_size = 20; // two squares side by side on one baseline
    swf::Rgba up{128, 128, 128, 255}, over{0, 200, 0, 255}, down{200, 0, 0, 255}, text{0, 0, 255, 255};
    double shadow_distance = 6; // down and right, at 45 degrees; black
};

// A SWF 8 movie of one frame with no background colour of its own (so a transparent stage shows what
// lies behind it around the parts): the button (DefineButton2, a push button) shows `up`, `over` and
// `down` over its area and is placed with a drop shadow of 2-pixel blur; the text (DefineText) shows
// "ab" in a font whose glyphs fill their em square, `text_size` pixels high, the squares' top-left
// corner at (text_left, text_top).
inline std::vector<uint8_t> interaction_movie(const InteractionLayout& at = {}) {
    swf::MovieWriter movie(8, {0, at.width * 20, 0, at.height * 20}, 12.0);
    const swf::Rect area{at.left * 20, at.right * 20, at.top * 20, at.bottom * 20};
    for (swf::CharacterId id = 1; const swf::Rgba& color : {at.up, at.over, at.down}) {
        swf::ShapeBuilder shape(id++);
        shape.rect(area, shape.add_solid_fill(color));
        movie.define_shape(shape.build());
    }

    // DefineButton2 (id 4): shape 1 up and hit, 2 over, 3 down; no actions.
    swf::ButtonDefinition button;
    button.id = 4;
    for (auto [states, shape] :
         {std::pair{swf::button_up | swf::button_hit, 1}, {swf::button_over, 2}, {swf::button_down, 3}}) {
        swf::ButtonRecord record;
        record.states = std::uint8_t(states);
        record.character = swf::CharacterId(shape);
        record.depth = 1;
        button.records.push_back(record);
    }
    movie.define_button2(button);

    // The font (id 5): 'a' and 'b', each a square filling its em, standing on the baseline.
    swf::Font font;
    font.id = 5;
    font.name = "Squares";
    font.units_per_em = 1024;
    font.has_layout = true;
    font.ascent = 1024;
    for (char32_t code : {U'a', U'b'}) {
        swf::ShapeBuilder glyph(0, 1);
        glyph.rect({0, 1024, -1024, 0}, glyph.add_solid_fill({0, 0, 0}));
        font.glyphs.push_back({glyph.build().records, {}, code, 1024});
    }
    movie.define_font(font, swf::TagCode::define_font2);
    const swf::Twips em = at.text_size * 20;
    swf::StaticTextDefinition text;
    text.id = 6;
    text.bounds = {0, 2 * em, -em, 0};
    text.records.push_back({5, at.text, std::uint16_t(em), 0, {{0, 0, em}, {1, em, em}}});
    movie.define_text(text, swf::TagCode::define_text);

    swf::PlaceObject placed;
    placed.version = 3;
    placed.depth = 1;
    placed.character = 4;
    swf::DropShadowFilter shadow;
    shadow.style.blur_x = shadow.style.blur_y = 2;
    shadow.style.distance = at.shadow_distance;
    placed.filters.push_back(shadow);
    movie.place_object(placed);
    swf::PlaceObject label;
    label.depth = 2;
    label.character = 6;
    label.matrix =
        swf::Matrix{1, 0, 0, 1, double(at.text_left * 20), double((at.text_top + at.text_size) * 20)};
    movie.place_object(label);
    movie.show_frame();
    return movie.finish();
}

} // namespace mv::face::test
