#pragma once
// Measures text: in a face the movie defines with its layout, by that layout; otherwise in the font
// fontconfig picks for the format's face (bold and italic included), read with FreeType at the
// format's pixel size. textWidth, textHeight and TextFormat.getTextExtent report these figures.

#include "display/movie_fonts.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/text_format.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace mv::engine {

struct TextExtent {
    double width = 0;               // pixels: the widest line
    double height = 0;              // pixels: the lines' heights and the leading between them
    double ascent = 0, descent = 0; // pixels, of the first line
};

// `text` set in `format` (unset members as a new field's), lines broken at '\r' and '\n', and where
// a wrapping field `box_width` pixels wide would break them.
TextExtent measure_text(std::u16string_view text, const TextFormat& format, const MovieFonts& fonts,
                        std::optional<double> box_width = std::nullopt);
// A field's runs, each in its own format, lines broken where its wordWrap breaks them.
TextExtent measure_field(const EditText& field, const MovieFonts& fonts);
// The character boundary nearest to `x`, `y` (pixels from the top-left corner of the field's box)
// in the field's text, set line under line from the field's gutter, lines broken at '\r' and by
// wordWrap.
std::size_t character_at(const EditText& field, const MovieFonts& fonts, double x, double y);

// The boundary nearest to `x` on line `line` (from 0); nothing past the last line.
std::optional<std::size_t> character_on_line(const EditText& field, const MovieFonts& fonts, std::size_t line,
                                             double x);
// Where the caret before code unit `index` stands, in the same pixels: its left edge, the top of
// its line and the line's height, and which line that is.
struct CaretPlace {
    double x = 0, top = 0, height = 0;
    std::size_t line = 0;
};
CaretPlace caret_place(const EditText& field, const MovieFonts& fonts, std::size_t index);

} // namespace mv::engine
