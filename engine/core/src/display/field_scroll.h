#pragma once
// How far a text field's lines scroll: down by whole lines (scroll counts from 1, the first line
// shown) and across by pixels (hscroll). The limits follow the field's box and its laid-out text;
// any change of either moves them, so they are worked out afresh when asked.

#include "display/text_metrics.h"
#include "mv/engine/edit_text.h"

#include <cstdint>
#include <vector>

namespace mv::engine {

class FieldScroll {
  public:
    FieldScroll(const EditText& field, const FieldLayout& layout);

    // The first line shown when the last line is in full view; 1 when every line fits.
    std::int32_t max_scroll() const { return m_max_scroll; }
    // The last line in full view with `scroll` the first one shown (at least `scroll` itself).
    std::int32_t bottom_scroll(std::int32_t scroll) const;
    // Pixels the longest line runs past the box; 0 for a wrapping field.
    std::int32_t max_hscroll() const { return m_max_hscroll; }
    // `scroll` and `hscroll` held inside these limits.
    std::int32_t clamp_scroll(double scroll) const;
    std::int32_t clamp_hscroll(double hscroll) const;
    // The scroll that brings `line` (0-based) into full view with the least movement from `scroll`.
    std::int32_t scroll_showing(std::size_t line, std::int32_t scroll) const;

  private:
    // Whether lines [first, last] (0-based) fit in the box at once.
    bool fits(std::size_t first, std::size_t last) const;

    const FieldLayout& m_layout;
    std::vector<double> m_bottoms; // of each line, from the top of the first
    double m_view_height = 0;
    std::int32_t m_max_scroll = 1, m_max_hscroll = 0;
};

} // namespace mv::engine
