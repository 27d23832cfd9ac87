#pragma once
// What drawing text needs from the movies being shown, read once and kept between frames: fonts
// with their outlines (by id, and by name and style for text fields), static text definitions, the
// fonts' layouts for setting fields, and cairo faces for device fonts.

#include "display/movie_fonts.h"
#include "mv/swf/font.h"
#include "mv/swf/movie.h"
#include "mv/swf/static_text.h"
#include "render/cairo_handles.h"

#include <cairo.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace mv::engine::render {

class TextCache {
  public:
    // The font `id` of `movie` with what its DefineFontInfo says, or null.
    const swf::Font* font(const swf::Movie& movie, swf::CharacterId id);
    // The first font of `movie` so named and styled that has glyphs, or null.
    const swf::Font* font_named(const swf::Movie& movie, const std::string& name, bool bold, bool italic);
    // The DefineText or DefineText2 `id` of `movie`, or null when there is none or it is malformed.
    const swf::StaticTextDefinition* static_text(const swf::Movie& movie, swf::CharacterId id);
    // The layouts text fields of `movie` are set by.
    const MovieFonts& layouts(const swf::Movie& movie);
    // The face device text in `name` is drawn in (the file the text was measured in), or null.
    cairo_font_face_t* device_face(const std::string& name, bool bold, bool italic);

  private:
    struct MovieText {
        explicit MovieText(const swf::Movie& movie) : layouts(movie) {}
        bool read = false;
        std::map<swf::CharacterId, swf::Font> fonts;
        std::map<std::tuple<std::string, bool, bool>, const swf::Font*> named;
        std::map<swf::CharacterId, std::optional<swf::StaticTextDefinition>> texts;
        MovieFonts layouts;
    };
    MovieText& of(const swf::Movie& movie);

    std::map<const swf::Movie*, std::unique_ptr<MovieText>> m_movies;
    std::map<std::tuple<std::string, bool, bool>, FontFacePtr> m_faces;
};

} // namespace mv::engine::render
