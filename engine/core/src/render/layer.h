#pragma once
// An offscreen picture of one display object: drawn on its own (to be filtered, or blended as a whole),
// then composited where it belongs with the object's blend mode.

#include "mv/engine/render_rect.h"
#include "mv/swf/filter.h"
#include "mv/swf/timeline.h"
#include "render/cairo_handles.h"

#include <span>

namespace mv::engine::render {

// Where a filtered object is drawn into its layer: the reference player moves the object's origin (in
// device pixels) to the centre of the pixel it falls in, so its outlines, and what the filters make of
// them, fall on the same pixels there.
swf::Matrix placed_for_filters(swf::Matrix to_device);

class Layer {
  public:
    // A transparent layer covering `area` (device pixels of the surface it is composited onto). Invalid
    // when the area is empty or too large to allocate.
    explicit Layer(const PixelRect& area);

    bool valid() const { return m_cr != nullptr; }
    const PixelRect& area() const { return m_area; }
    // Draws in the device pixels of the surface below: the layer's offset is already applied.
    cairo_t* context() const { return m_cr.get(); }

    // Runs the filters over what was drawn, in order; `scale` is device pixels per stage pixel.
    void apply_filters(std::span<const swf::Filter> filters, double scale);
    // Composites the layer onto `cr` with the mode, its opacity multiplied by `alpha`. `in_layer` says
    // whether `cr` draws into a layer of its own: alpha and erase work on that layer, and draw nothing
    // straight onto the stage.
    void composite(cairo_t* cr, swf::BlendMode mode, double alpha, bool in_layer) const;

  private:
    void subtract_from(cairo_t* cr, double alpha) const;

    PixelRect m_area;
    SurfacePtr m_surface;
    ContextPtr m_cr;
};

} // namespace mv::engine::render
