// mvdemomovie OUT.swf: writes the demo movie (a glass of beer on a transparent stage).
#include "beer_movie.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mvdemomovie OUT.swf\n");
        return 2;
    }
    const std::vector<std::uint8_t> bytes = mv::demomovie::build_beer_movie();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "mvdemomovie: %s: cannot write file\n", argv[1]);
        return 1;
    }
    return 0;
}
