#pragma once
// Measures text: in a face the movie defines with its layout, by that layout; otherwise in the font
// fontconfig picks for the format's face (bold and italic included), read with FreeType at the
// format's pixel size. textWidth, textHeight and TextFormat.getTextExtent report these figures.

#include "display/movie_fonts.h"
#include "mv/engine/edit_text.h"
#include "mv/engine/text_format.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A field's text set line under line, as it is shown: the lines, and where each code unit of the
// field's text (a password field's as asterisks) lies. Pixels from the box's top-left corner.
struct FieldLayout {
    struct Line {
        double width = 0, ascent = 0, descent = 0;
        std::optional<TextAlign> align; // of the paragraph, from the first text on the line
        std::optional<double> indent;   // of the paragraph: how far its first line starts further in
        bool paragraph_start = true;    // the first line of its paragraph
        std::optional<double> bullet;   // of the paragraph: how far a bulleted one's lines start further in
    };
    struct Placed {
        std::size_t line = 0;
        double left = 0, right = 0;     // across the line, from where it starts
        double ascent = 0, descent = 0; // of the font it is set in
        bool line_break = false, space = false;
        bool pair_tail = false; // the second half of a surrogate pair
        std::size_t run = 0;    // the field's run it belongs to
    };
    static constexpr double gutter = 2; // pixels between the box and the text, on every side
    std::vector<Line> lines;
    std::vector<Placed> placed;
    double leading = 0, left = gutter; // the gap between lines; where lines start across the box
    double room = 0;                   // the width lines are aligned in
    // Where `line` starts across the box: right or centre aligned lines move into the room they leave.
    double start(std::size_t line) const;
    // The top of `line`, below the gutter and the lines before it.
    double top(std::size_t line) const;
};
FieldLayout lay_out_field(const EditText& field, const MovieFonts& fonts);
// The family fontconfig is asked for a device font: the player's standard names (_sans, _serif,
// _typewriter) become fontconfig's generic families, any other name stands for itself.
std::string device_font_family(const std::string& name);
// The font file and face index fontconfig picks for a device font, as text is measured in it; nothing
// when there is none.
struct DeviceFontFile {
    std::string path;
    int index = 0;
};
std::optional<DeviceFontFile> device_font_file(const std::string& name, bool bold, bool italic);

} // namespace mv::engine
