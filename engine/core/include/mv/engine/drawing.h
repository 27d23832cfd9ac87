#pragma once
// What scripts draw into a movie clip with the drawing methods (moveTo, lineTo, curveTo, lineStyle,
// beginFill, endFill, clear...). It lies below the clip's children and is kept as a shape of the
// SWF model, so the renderer, the hit test and the bounds treat it as they treat a DefineShape.
//
// The pen works as the reference player's: every fill begins a new layer, drawn above what came
// before, and the lines drawn while it is open lie above it. A fill whose sub-path is still open is
// closed back to that sub-path's start by a moveTo, by the next fill and by endFill, the pen stroking
// that closing edge too. Lines drawn with no fill open belong to the layer of the last fill (or to a first
// layer of their own). Coordinates are twips of the clip's own space.

#include "mv/swf/shape.h"
#include "mv/swf/styles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mv::engine {

// The pixels a bitmap fill paints with (premultiplied 0xAARRGGBB, rows without padding), taken
// when the fill was begun.
struct DrawingBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

class Drawing {
  public:
    // The largest number of edges (and fills) one clip keeps; later ones are dropped, so a script
    // drawing in a loop stays bounded.
    static constexpr std::size_t max_edges = 1'000'000;
    // Coordinates are held within this many twips of the origin (what is not a number at 0), so
    // extents and their sizes stay within 32 bits.
    static constexpr double max_coordinate = double(1 << 29);
    // The most bitmap pixels one clip's fills keep (64 MB); fills past it paint nothing.
    static constexpr std::size_t max_bitmap_pixels = std::size_t{1} << 24;

    void move_to(swf::Point to);
    void line_to(swf::Point to);
    void curve_to(swf::Point control, swf::Point to);
    // A pen for the lines from here on; nothing stops drawing lines.
    void set_line_style(std::optional<swf::LineStyle> style);
    // Paints the current pen's line with `fill` instead of its colour (lineGradientStyle); nothing
    // goes back to the colour. Without a pen it does nothing.
    void set_line_fill(std::optional<swf::FillStyle> fill);
    // Ends the open fill and begins `fill` at the pen; nothing only ends it. A bitmap fill names its
    // pixels with `bitmap`; its style's bitmap id is then set by the drawing.
    void begin_fill(std::optional<swf::FillStyle> fill, std::shared_ptr<const DrawingBitmap> bitmap = {});
    void end_fill();
    // Forgets everything drawn and the pen; the pen goes back to (0, 0).
    void clear();

    bool empty() const { return m_layers.empty(); }
    // What was drawn, as a shape: its layers in drawing order and its bounds (with strokes). Its
    // bitmap fills name their pixels by index into bitmaps().
    const swf::Shape& shape() const;
    // The extent of what was drawn, with strokes unless told otherwise, or nothing when nothing was drawn.
    std::optional<swf::Rect> bounds(bool with_strokes = true) const;
    const std::vector<std::shared_ptr<const DrawingBitmap>>& bitmaps() const { return m_bitmaps; }
    // Changes on every edit; a renderer compares it to know the drawing changed.
    std::uint64_t revision() const { return m_revision; }

  private:
    struct Stroke {
        swf::LineStyle style;
        swf::Path path;
    };
    struct Layer {
        std::optional<swf::FillStyle> fill;
        swf::Path fill_path;
        std::vector<Stroke> strokes;
    };

    Layer& current_layer();
    // Closes the open fill's sub-path back to where it began; the pen ends there.
    void close_fill();
    void add_edge(const swf::PathCommand& edge);
    void changed();

    std::vector<Layer> m_layers;
    std::vector<std::shared_ptr<const DrawingBitmap>> m_bitmaps;
    std::optional<swf::LineStyle> m_line;
    bool m_filling = false;
    bool m_stroke_open = false; // the last stroke takes the pen's next edges
    swf::Point m_pen;
    swf::Point m_fill_start;
    std::size_t m_edges = 0;
    std::size_t m_bitmap_pixels = 0;
    std::uint64_t m_revision = 0;
    mutable std::optional<swf::Shape> m_shape;
};

} // namespace mv::engine
