// The fixture movie of both faces' tests, written with the SWF writer.
#pragma once

#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <cstdint>
#include <vector>

namespace mv::face::test {

// A movie of `frames` frames on a `width` x `height` stage at `fps`: a red 20 x 10 rectangle that moves
// 10 pixels to the right every frame, starting at (0, 0), over a blue stage. The first frame places the
// rectangle; the later ones only move it (naming no character, since naming one, even 0, would replace it).
inline std::vector<uint8_t> moving_rect_movie(int width = 100, int height = 50, int frames = 5,
                                              double fps = 10) {
    swf::MovieWriter movie(8, {0, width * 20, 0, height * 20}, fps);
    movie.set_background_color({0, 0, 255, 255});
    swf::ShapeBuilder shape(1);
    shape.rect({0, 20 * 20, 0, 10 * 20}, shape.add_solid_fill({255, 0, 0, 255}));
    movie.define_shape(shape.build());
    for (int f = 0; f < frames; ++f) {
        swf::PlaceObject place;
        place.depth = 1;
        if (f == 0) place.character = 1;
        place.move = f != 0;
        place.matrix = swf::Matrix{1, 0, 0, 1, double(f * 10 * 20), 0};
        movie.place_object(place);
        movie.show_frame();
    }
    return movie.finish();
}

} // namespace mv::face::test
