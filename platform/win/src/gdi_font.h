// Internals of GDI fonts: a logical font resolved to a cairo scaled font, its metrics, and text runs.
#pragma once

#include "gdi_internal.h"

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

namespace mv::gdi {

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0; // ascent + descent: one line's cell
    int internal_leading = 0;
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    double em = 0; // the font size in pixels
};

struct FontFace {
    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* scaled = nullptr;
    FontMetrics metrics;
};

// The resolved face of a font object, matched through fontconfig on first use.
FontFace& face_of(FontObject& font);

// Glyphs of one line of text laid out from x = 0 on the baseline.
struct TextRun {
    std::vector<cairo_glyph_t> glyphs;
    int width = 0; // the advance of the whole run, in pixels
};
TextRun layout_text(FontFace& face, std::u16string_view text);

std::string utf8_from_utf16(std::u16string_view text);

} // namespace mv::gdi
