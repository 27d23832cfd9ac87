// Where strokes fall on screen: the rows a horizontal line covers for its width and position, how
// the scaling modes follow a scaled clip, and what pixel hinting changes. Every probe is exact:
// strokes are not anti-aliased, so a pixel is the line's colour or the background's.

#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr uint32_t white = 0xFFFFFFFF, black = 0xFF000000;

swf::LineStyle black_line(uint16_t width_twips) {
    swf::LineStyle l;
    l.width = width_twips;
    l.color = rgb(0, 0, 0);
    l.start_cap = l.end_cap = swf::CapStyle::none;
    return l;
}

// The rows column `x` shows black, as "first..last"; fails when a pixel there is neither black nor
// white or the black ones are not one run.
std::string black_rows(const Canvas& c, int x) {
    int first = -1, last = -1;
    for (int y = 0; y < c.height; ++y) {
        uint32_t px = c.at(x, y);
        EXPECT_TRUE(px == black || px == white) << "at (" << x << ", " << y << "): " << hex(px);
        if (px != black) continue;
        if (first < 0) first = y;
        EXPECT_EQ(last, first < y ? y - 1 : last) << "a gap above row " << y;
        last = y;
    }
    return first < 0 ? "none" : std::to_string(first) + ".." + std::to_string(last);
}

// A line across the stage at height `y` (shape pixels) in a clip placed with `m`.
Canvas draw_line(swf::LineStyle line, double y, swf::Matrix m = {}) {
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{5, y}, {45, y}}, line)).tag(place(1, 1, m));
    return draw(b.build());
}

TEST(RenderStroke, ALineCoversTheRowsWhoseCentresItsWidthSpans) {
    struct Case {
        const char* name;
        uint16_t width_twips;
        double y;
        const char* rows;
    } cases[] = {
        {"hairline on a pixel centre", 0, 20.5, "20..20"},
        {"hairline off the centre", 0, 20.25, "20..20"},
        {"one pixel", 20, 30.5, "30..30"},
        {"one pixel along a pixel edge", 20, 30.0, "29..29"},
        {"three pixels along a pixel edge", 60, 44.0, "42..44"},
        {"three pixels off the grid", 60, 70.2, "69..71"},
        {"thinner than a pixel shows one", 8, 60.5, "60..60"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(black_rows(draw_line(black_line(k.width_twips), k.y, scale_translate(1, 5, 0)), 30),
                  k.rows);
    }
}

TEST(RenderStroke, ScalingModesFollowOnlyTheAxesTheyKeep) {
    // The clip is stretched 2 times across and 4 times down; the 2-pixel line sits at y = 20.3.
    const swf::Matrix stretch{2, 0, 0, 4, 0, 0};
    struct Case {
        const char* name;
        bool no_hscale, no_vscale;
        const char* rows;
    } cases[] = {
        {"normal: the area's scale, 2.83", false, false, "17..22"},
        {"no horizontal scaling: the vertical 4", true, false, "16..23"},
        {"no vertical scaling: the horizontal 2", false, true, "18..21"},
        {"none: the stage's pixels", true, true, "19..20"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        swf::LineStyle line = black_line(40);
        line.no_hscale = k.no_hscale;
        line.no_vscale = k.no_vscale;
        EXPECT_EQ(black_rows(draw_line(line, 20.3 / 4, stretch), 50), k.rows);
    }
}

TEST(RenderStroke, PixelHintingMakesWidthsWholeAndEdgesFallOnPixelEdges) {
    struct Case {
        const char* name;
        uint16_t width_twips;
        double y;
        double scale;
        const char* plain_rows;
        const char* hinted_rows;
    } cases[] = {
        {"1.4 px between two rows: one", 28, 20.0, 1, "19..20", "20..20"},
        {"2.4 px on a centre: two, below the centre", 48, 20.5, 1, "19..21", "20..21"},
        {"1.1 px after scaling: one row", 10, 10.0, 2.2, "21..22", "22..22"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        swf::LineStyle line = black_line(k.width_twips);
        swf::Matrix m{k.scale, 0, 0, k.scale, 0, 0};
        EXPECT_EQ(black_rows(draw_line(line, k.y, m), 30), k.plain_rows);
        line.pixel_hinting = true;
        EXPECT_EQ(black_rows(draw_line(line, k.y, m), 30), k.hinted_rows);
    }
}

} // namespace
} // namespace mv::engine
