#pragma once
// Bitmap filters on a premultiplied ARGB32 pixman image, in place. The image must already be as large as
// the filtered picture gets: the renderer draws the object into a layer grown by `filter_margin` on each
// side. Sizes and distances in a filter are pixels of the stage; `scale` is device pixels per stage
// pixel.

#include "filters/filter_image.h"
#include "mv/swf/filter.h"

#include <span>

namespace mv::engine::filters {

struct FilterMargin {
    int x = 0; // device pixels on the left and on the right
    int y = 0; // device pixels above and below
};

FilterMargin filter_margin(const swf::Filter& filter, double scale);
// Of a list applied in turn.
FilterMargin filter_margin(std::span<const swf::Filter> filters, double scale);

void apply_filter(const swf::Filter& filter, pixman_image_t* image, double scale);

// One file each.
void apply(const swf::BlurFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::DropShadowFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::GlowFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::BevelFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::GradientGlowFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::GradientBevelFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::ColorMatrixFilter& filter, pixman_image_t* image, double scale);
void apply(const swf::ConvolutionFilter& filter, pixman_image_t* image, double scale);

} // namespace mv::engine::filters
