// Pixel routines shared by the control and the drivers.
#include "mv_flashplayer.h"

#include <algorithm>

void FillPixels(uint32_t* Pixels, int32_t Width, int32_t Height, int32_t Left, int32_t Top, int32_t Right,
                int32_t Bottom, uint32_t Value) {
    if (!Pixels) return;
    Left = std::max(Left, 0);
    Top = std::max(Top, 0);
    Right = std::min(Right, Width);
    Bottom = std::min(Bottom, Height);
    if (Left >= Right) return;
    for (int32_t y = Top; y < Bottom; ++y) {
        uint32_t* row = Pixels + static_cast<size_t>(y) * static_cast<size_t>(Width);
        std::fill(row + Left, row + Right, Value);
    }
}
