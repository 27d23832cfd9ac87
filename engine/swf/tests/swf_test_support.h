// Small helpers shared by the SWF tests: writing a movie and reading it back.
#pragma once

#include "mv/swf/reader.h"
#include "mv/swf/tag_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace mv::swf::test {

inline MovieWriter new_movie(std::uint8_t version = 10) {
    return MovieWriter(version, {0, 11000, 0, 8000}, 12.0);
}

inline ReadOptions strict() {
    ReadOptions options;
    options.strict = true;
    return options;
}

inline Movie read_back(MovieWriter& writer, Compression compression = Compression::none) {
    return read_movie(writer.finish(compression), strict());
}

// A movie of one frame whose tags `build` writes, read back.
inline Movie written_movie(const std::function<void(MovieWriter&)>& build) {
    MovieWriter writer = new_movie(8);
    build(writer);
    writer.show_frame();
    return read_back(writer);
}

// The definition `id` kept as its bytes; throws when the movie has none.
inline const OpaqueDefinition& opaque_definition(const Movie& movie, CharacterId id) {
    const auto* definition = movie.find<OpaqueDefinition>(id);
    if (!definition) throw std::runtime_error("no definition " + std::to_string(id));
    return *definition;
}

inline PlaceObject place(std::uint16_t depth, CharacterId character) {
    PlaceObject p;
    p.depth = depth;
    p.character = character;
    return p;
}

inline RemoveObject remove(std::uint16_t depth, int version = 2, std::optional<CharacterId> character = {}) {
    RemoveObject r;
    r.version = version;
    r.depth = depth;
    r.character = character;
    return r;
}

template <class T> const T& only_tag(const Frame& frame) {
    EXPECT_EQ(frame.tags.size(), 1u);
    return std::get<T>(frame.tags.at(0));
}

} // namespace mv::swf::test
