/*
 * Each alias pairs a cairo type with its matching destroy call, so the object is released on every
 * way out of a scope.
 */
#pragma once
// Owning handles for cairo objects.

#include <cairo.h>
#include <memory>

namespace mv::engine::render {

// A handle takes over one reference, so wrap only what the caller owns, such as a create or
// pop_group result, not a borrowed cairo_get_source. unique_ptr skips the deleter for null.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct PatternDeleter {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
struct FontFaceDeleter {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct RectangleListDeleter {
    void operator()(cairo_rectangle_list_t* list) const { cairo_rectangle_list_destroy(list); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;
using FontFacePtr = std::unique_ptr<cairo_font_face_t, FontFaceDeleter>;
using RectangleListPtr = std::unique_ptr<cairo_rectangle_list_t, RectangleListDeleter>;

} // namespace mv::engine::render
