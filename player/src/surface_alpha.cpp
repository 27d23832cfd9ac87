// The alpha pass over two renderings of a rectangle, shared by the drivers.
#include "mv_surface_alpha.h"

namespace {

uint32_t Red(uint32_t Pixel) {
    return (Pixel >> 16) & 0xFFu;
}

// C * A / 255 to the nearest integer. An exact half cannot occur: 2 * C * A is even, 255 odd.
uint32_t Scale(uint32_t C, uint32_t A) {
    return (2 * C * A + 255) / 510;
}

} // namespace

void DeriveTransparentAlpha(uint32_t* Main, const uint32_t* Alpha, int32_t Width, const TRect& R) {
    for (int32_t y = R.top; y < R.bottom; ++y) {
        uint32_t* b = Main + static_cast<ptrdiff_t>(y) * Width;
        const uint32_t* w = Alpha + static_cast<ptrdiff_t>(y) * Width;
        for (int32_t x = R.left; x < R.right; ++x) {
            const uint32_t a = (255u - ((Red(w[x]) - Red(b[x])) & 0xFFu)) & 0xFFu;
            if (a == 0) {
                b[x] = 0;
                continue;
            }
            const uint32_t p = b[x];
            b[x] = (a << 24) | (Scale(Red(p), a) << 16) | (Scale((p >> 8) & 0xFFu, a) << 8) |
                   Scale(p & 0xFFu, a);
        }
    }
}
