#include "display/field_scroll.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

namespace {

// Box heights are kept in twips: a line that fits to within one counts as in full view.
constexpr double tolerance = 1.0 / swf::twips_per_pixel;

std::int32_t held(double value, std::int32_t low, std::int32_t high) {
    if (!std::isfinite(value)) return low;
    return std::int32_t(std::clamp(std::trunc(value), double(low), double(high)));
}

} // namespace

FieldScroll::FieldScroll(const EditText& field, const FieldLayout& layout) : m_layout(layout) {
    const swf::Rect& box = field.bounds;
    m_view_height = double(box.y_max - box.y_min) / swf::twips_per_pixel - 2 * FieldLayout::gutter;
    std::size_t count = layout.lines.size();
    m_bottoms.reserve(count);
    for (std::size_t line = 0; line < count; ++line) {
        double before = line == 0 ? 0 : m_bottoms.back() + layout.leading;
        m_bottoms.push_back(before + layout.lines[line].ascent + layout.lines[line].descent);
    }
    if (count > 1) {
        std::size_t first = count - 1;
        while (first > 0 && fits(first - 1, count - 1))
            --first;
        m_max_scroll = std::int32_t(first + 1);
    }
    if (!field.word_wrap) {
        double widest = 0;
        for (std::size_t line = 0; line < count; ++line)
            widest = std::max(widest, layout.start(line) - layout.left + layout.lines[line].width);
        double view_width = double(box.x_max - box.x_min) / swf::twips_per_pixel - 2 * FieldLayout::gutter;
        m_max_hscroll = std::int32_t(std::max(0.0, std::ceil(widest - view_width - tolerance)));
    }
}

bool FieldScroll::fits(std::size_t first, std::size_t last) const {
    double top = first == 0 ? 0 : m_bottoms[first - 1] + m_layout.leading;
    return m_bottoms[last] - top <= m_view_height + tolerance;
}

std::int32_t FieldScroll::bottom_scroll(std::int32_t scroll) const {
    if (m_layout.lines.empty()) return 1;
    std::size_t first =
        std::size_t(std::clamp<std::int32_t>(scroll, 1, std::int32_t(m_layout.lines.size()))) - 1;
    std::size_t last = first;
    while (last + 1 < m_layout.lines.size() && fits(first, last + 1))
        ++last;
    return std::int32_t(last + 1);
}

std::int32_t FieldScroll::clamp_scroll(double scroll) const {
    return held(scroll, 1, m_max_scroll);
}

std::int32_t FieldScroll::clamp_hscroll(double hscroll) const {
    return held(hscroll, 0, m_max_hscroll);
}

std::int32_t FieldScroll::scroll_showing(std::size_t line, std::int32_t scroll) const {
    scroll = clamp_scroll(scroll);
    if (line >= m_layout.lines.size()) return scroll;
    auto wanted = std::int32_t(line + 1);
    if (wanted < scroll) return wanted;
    while (scroll < m_max_scroll && bottom_scroll(scroll) < wanted)
        ++scroll;
    return scroll;
}

} // namespace mv::engine
