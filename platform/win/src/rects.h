// Rectangle arithmetic shared by the window manager and GDI. Right and bottom are exclusive.
#pragma once

#include "win/types.h"

#include <algorithm>

namespace mvwin {

inline LONG rect_width(const RECT& r) {
    return r.right - r.left;
}
inline LONG rect_height(const RECT& r) {
    return r.bottom - r.top;
}
inline bool rect_empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The part a and b share; {0, 0, 0, 0} when they do not overlap.
inline RECT intersect_rects(const RECT& a, const RECT& b) {
    RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (rect_empty(r)) r = {0, 0, 0, 0};
    return r;
}

inline bool rect_contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace mvwin
