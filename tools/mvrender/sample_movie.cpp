// Writes a small two-frame movie for the tool's own tests: a red square that moves, on blue.
#include "mv/swf/shape_builder.h"
#include "mv/swf/tag_writer.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvrender_sample_movie OUT.swf\n");
        return 2;
    }
    mv::swf::MovieWriter movie(8, {0, 40 * 20, 0, 30 * 20}, 12.0);
    movie.set_background_color({0, 0, 255, 255});
    mv::swf::ShapeBuilder square(1);
    square.rect({0, 200, 0, 200}, square.add_solid_fill({255, 0, 0, 255}));
    movie.define_shape(square.build());
    mv::swf::PlaceObject place;
    place.depth = 1;
    place.character = 1;
    place.matrix = mv::swf::Matrix{};
    movie.place_object(place);
    movie.show_frame();
    mv::swf::PlaceObject move;
    move.depth = 1;
    move.move = true;
    move.matrix = mv::swf::Matrix{1, 0, 0, 1, 400, 0};
    movie.place_object(move);
    movie.show_frame();
    auto bytes = movie.finish(mv::swf::Compression::zlib);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
