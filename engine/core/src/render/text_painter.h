#pragma once
// Draws text: static text (DefineText records in the glyph outlines of the movie's fonts) and text
// fields (their box, border and background, and their text set by the field layout, in embedded
// glyphs or in device fonts through cairo), clipped to the field's box and scrolled as the field is.

#include "mv/engine/edit_text.h"
#include "mv/swf/geometry.h"
#include "mv/swf/movie.h"
#include "render/text_cache.h"

#include <cairo.h>

namespace mv::engine::render {

struct TextPaint {
    cairo_t* cr = nullptr;
    swf::Matrix to_device; // the object's twips -> device pixels
    swf::ColorTransform cx;
    bool coverage_only = false; // masks: every glyph and box opaque
};

void paint_static_text(const TextPaint& paint, TextCache& cache, const swf::Movie& movie,
                       swf::CharacterId id);

// `focused`: the field has keyboard focus, so an input field shows its caret and its selection.
void paint_edit_text(const TextPaint& paint, TextCache& cache, const swf::Movie& movie, const EditText& field,
                     bool focused);

} // namespace mv::engine::render
