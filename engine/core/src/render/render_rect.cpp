#include "mv/engine/render_rect.h"

#include <algorithm>
#include <cmath>

namespace mv::engine {

PixelRect PixelRect::intersected(const PixelRect& o) const {
    PixelRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    return r.empty() ? PixelRect{} : r;
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o.empty() ? PixelRect{} : o;
    if (o.empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

PixelRect pixel_rect_covering(double left, double top, double right, double bottom) {
    // Far beyond any surface, yet small enough that sums of two coordinates stay in 32 bits.
    static constexpr double limit = 1 << 28;
    auto clamp = [](double v) { return std::clamp(v, -limit, limit); };
    if (!(left < right) || !(top < bottom) || !std::isfinite(left - right) || !std::isfinite(top - bottom))
        return {};
    PixelRect r{int32_t(std::floor(clamp(left))), int32_t(std::floor(clamp(top))),
                int32_t(std::ceil(clamp(right))), int32_t(std::ceil(clamp(bottom)))};
    return r.empty() ? PixelRect{} : r;
}

void DirtyRegion::add(const PixelRect& r) {
    if (r.empty()) return;
    PixelRect pending = r;
    // Merge with every rectangle that overlaps or touches; repeat since a merge can reach further ones.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            PixelRect grown{m_rects[i].left - 1, m_rects[i].top - 1, m_rects[i].right + 1,
                            m_rects[i].bottom + 1};
            if (grown.intersects(pending)) {
                pending = pending.united(m_rects[i]);
                m_rects.erase(m_rects.begin() + ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    m_rects.push_back(pending);
    if (m_rects.size() > max_rects) {
        PixelRect all = bounds();
        m_rects.assign(1, all);
    }
}

void DirtyRegion::add(const DirtyRegion& other) {
    for (const PixelRect& r : other.m_rects)
        add(r);
}

PixelRect DirtyRegion::bounds() const {
    PixelRect all;
    for (const PixelRect& r : m_rects)
        all = all.united(r);
    return all;
}

void DirtyRegion::clip_to(const PixelRect& limit) {
    std::vector<PixelRect> kept;
    for (const PixelRect& r : m_rects) {
        PixelRect c = r.intersected(limit);
        if (!c.empty()) kept.push_back(c);
    }
    m_rects = std::move(kept);
}

} // namespace mv::engine
