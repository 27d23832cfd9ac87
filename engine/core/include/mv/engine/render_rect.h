#pragma once
// Device-pixel rectangles and the dirty region a frame step reports.
// Rectangles are half-open: right and bottom are exclusive, as on the host's surfaces.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mv::engine {

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    int64_t area() const { return empty() ? 0 : int64_t(width()) * height(); }
    bool contains(const PixelRect& o) const {
        return o.empty() || (left <= o.left && top <= o.top && right >= o.right && bottom >= o.bottom);
    }
    bool intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    PixelRect intersected(const PixelRect& o) const;
    // Smallest rectangle holding both; an empty operand adds nothing.
    PixelRect united(const PixelRect& o) const;
    PixelRect translated(int32_t dx, int32_t dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    bool operator==(const PixelRect&) const = default;
};

// Smallest pixel rectangle covering a rectangle with fractional edges (NaN or infinite edges give empty;
// huge values are clamped so later arithmetic cannot overflow).
PixelRect pixel_rect_covering(double left, double top, double right, double bottom);

// A short list of rectangles that together cover every changed pixel. Overlapping or nearly touching
// rectangles are merged, and past a few entries everything collapses into one bounding box: hosts
// redraw a handful of rectangles cheaply, while dozens of tiny ones cost more than one big one.
class DirtyRegion {
  public:
    static constexpr size_t max_rects = 8;

    void add(const PixelRect& r);
    void add(const DirtyRegion& other);
    void clear() { m_rects.clear(); }
    bool empty() const { return m_rects.empty(); }
    const std::vector<PixelRect>& rects() const { return m_rects; }
    PixelRect bounds() const;
    // Keeps only what lies inside `limit` (the viewport).
    void clip_to(const PixelRect& limit);

  private:
    std::vector<PixelRect> m_rects;
};

} // namespace mv::engine
