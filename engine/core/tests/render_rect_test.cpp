// Pixel rectangles and the dirty region's merging rules.

#include "mv/engine/render_rect.h"
#include "mv/engine/stage_placement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mv::engine {
namespace {

TEST(RenderRect, CoveringRectanglesRoundOutwardAndRejectNonsense) {
    EXPECT_EQ(pixel_rect_covering(1.2, 2.8, 3.0, 4.1), (PixelRect{1, 2, 3, 5}));
    EXPECT_TRUE(pixel_rect_covering(5, 5, 5, 9).empty());
    EXPECT_TRUE(pixel_rect_covering(std::nan(""), 0, 1, 1).empty());
    PixelRect huge = pixel_rect_covering(-1e30, -1e30, 1e30, 1e30);
    EXPECT_FALSE(huge.empty());
    EXPECT_GT(huge.width(), 0); // no overflow
}

TEST(RenderRect, DirtyRegionMergesNeighboursAndCapsItsLength) {
    DirtyRegion region;
    region.add({0, 0, 10, 10});
    region.add({10, 0, 20, 10}); // touching: merged
    region.add({50, 50, 60, 60});
    region.add(PixelRect{});
    ASSERT_EQ(region.rects().size(), 2u);
    EXPECT_EQ(region.rects()[0], (PixelRect{0, 0, 20, 10}));
    region.add({15, 5, 55, 55}); // bridges both
    ASSERT_EQ(region.rects().size(), 1u);
    EXPECT_EQ(region.bounds(), (PixelRect{0, 0, 60, 60}));

    DirtyRegion many;
    for (int i = 0; i < 20; ++i)
        many.add({i * 10, 0, i * 10 + 5, 5});
    EXPECT_LE(many.rects().size(), DirtyRegion::max_rects);
    EXPECT_EQ(many.bounds(), (PixelRect{0, 0, 195, 5}));
    many.clip_to({0, 0, 50, 3});
    EXPECT_EQ(many.bounds(), (PixelRect{0, 0, 50, 3}));
}

TEST(RenderStage, ShowAllFitsAndCentres) {
    StagePlacement wide = StagePlacement::show_all({10, 20, 410, 120}, 200 * 20, 100 * 20);
    EXPECT_DOUBLE_EQ(wide.scale, 1.0);
    EXPECT_DOUBLE_EQ(wide.offset_x, 110.0);
    EXPECT_DOUBLE_EQ(wide.offset_y, 20.0);
    EXPECT_DOUBLE_EQ(wide.twips_to_x(200 * 20), 310.0);
    EXPECT_EQ(StagePlacement::show_all({0, 0, 0, 10}, 2000, 2000).scale, 0.0);
    EXPECT_EQ(StagePlacement::show_all({0, 0, 10, 10}, 0, 2000).scale, 0.0);
}

} // namespace
} // namespace mv::engine
