/*
 * Paints a folder in three layers, back panel, sheet of paper and front cover, each hiding part of
 * the one before. draw_open_folder_glyph fills the background and sets the line width and join
 * once; the layer functions rely on that state and replace only the source and path. Errors are
 * checked once at the end, since a cairo context keeps its first error.
 */
#include "glyph.h"

namespace mv::demoart {

namespace {

constexpr Rgb outline{96, 62, 8};

// Lines sit on half pixels so one-pixel outlines stay crisp.
void draw_folder_back(cairo_t* cr) {
    Pattern back(cairo_pattern_create_linear(0, 5, 0, 20));
    add_stop(back.get(), 0, {226, 170, 52});
    add_stop(back.get(), 1, {176, 120, 24});
    cairo_set_source(cr, back.get());
    cairo_move_to(cr, 2.5, 5.5);
    cairo_line_to(cr, 8.5, 5.5);
    cairo_line_to(cr, 10.5, 7.5);
    cairo_line_to(cr, 19.5, 7.5);
    cairo_line_to(cr, 19.5, 19.5);
    cairo_line_to(cr, 2.5, 19.5);
    cairo_close_path(cr);
    // Keeps the path for the outline; a plain fill would clear it and leave the stroke nothing to
    // draw.
    cairo_fill_preserve(cr);
    set_source(cr, outline);
    cairo_stroke(cr);
}

void draw_paper(cairo_t* cr) {
    set_source(cr, {250, 250, 246});
    cairo_rectangle(cr, 5.5, 9.5, 12, 6);
    cairo_fill_preserve(cr);
    set_source(cr, {150, 150, 150});
    cairo_stroke(cr);
}

// The front cover, swung open: a parallelogram leaning right.
void draw_folder_front(cairo_t* cr) {
    Pattern front(cairo_pattern_create_linear(0, 11, 0, 20));
    add_stop(front.get(), 0, {255, 226, 120});
    add_stop(front.get(), 1, {232, 176, 60});
    cairo_set_source(cr, front.get());
    cairo_move_to(cr, 6.5, 11.5);
    cairo_line_to(cr, 22.5, 11.5);
    cairo_line_to(cr, 19.5, 19.5);
    cairo_line_to(cr, 2.5, 19.5);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    set_source(cr, outline);
    cairo_stroke(cr);
}

} // namespace

Surface draw_open_folder_glyph() {
    Surface surface = make_surface(glyph_size, glyph_size);
    Context cr(cairo_create(surface.get()));
    // Makes every pixel opaque, as the bitmap encoder expects.
    set_source(cr.get(), glyph_transparent_color);
    cairo_paint(cr.get());
    cairo_set_line_width(cr.get(), 1);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_MITER);
    draw_folder_back(cr.get());
    draw_paper(cr.get());
    draw_folder_front(cr.get());
    check_status(cr.get());
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace mv::demoart
