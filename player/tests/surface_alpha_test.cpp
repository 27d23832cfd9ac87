// The alpha pass against the formula written out plainly, over every red pair and colour byte, in rows
// long enough for the vector paths and with tails and offsets they leave to the plain path.
#include "mv_surface_alpha.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint32_t Expected(uint32_t B, uint32_t W) {
    const uint32_t a = (255u - (((W >> 16) - (B >> 16)) & 0xFFu)) & 0xFFu;
    if (a == 0) return 0;
    auto scale = [a](uint32_t c) { return (2 * c * a + 255) / 510; }; // MulDiv(c, a, 255)
    return (a << 24) | (scale((B >> 16) & 0xFF) << 16) | (scale((B >> 8) & 0xFF) << 8) | scale(B & 0xFF);
}

TEST(SurfaceAlpha, EveryRedPairAndColourByteGivesTheFormulasPixel) {
    // One row per B.red: W.red runs through all 256 values; green and blue run through their bytes too.
    constexpr int32_t width = 256 + 7;
    for (uint32_t br = 0; br < 256; ++br) {
        std::vector<uint32_t> main(width), alpha(width), expected(width);
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t wr = static_cast<uint32_t>(x) & 0xFF;
            main[x] = 0xFF000000u | (br << 16) | ((wr * 7 & 0xFF) << 8) | (255 - wr);
            alpha[x] = 0xFF000000u | (wr << 16) | 0x7F7F;
            expected[x] = x >= 3 && x < width - 2 ? Expected(main[x], alpha[x]) : main[x];
        }
        DeriveTransparentAlpha(main.data(), alpha.data(), width, TRect{3, 0, width - 2, 1});
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(main[x], expected[x]) << "B.red " << br << ", x " << x;
    }
}

TEST(SurfaceAlpha, OnlyTheRectangleOfEachRowChanges) {
    constexpr int32_t width = 40, height = 4;
    std::vector<uint32_t> main(width * height, 0xFF102030u), alpha(width * height, 0xFFFFFFFFu);
    DeriveTransparentAlpha(main.data(), alpha.data(), width, TRect{1, 1, 39, 3});
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= 1 && x < 39;
            // W.red 255 over B.red 0x10: a = 0x10, each byte scaled by 16 / 255.
            EXPECT_EQ(main[y * width + x], inside ? 0x10010203u : 0xFF102030u) << x << "," << y;
        }
}

} // namespace
