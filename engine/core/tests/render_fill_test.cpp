// Rendering of fills, strokes, colour transforms, masks, morphs and nested sprites, checked with
// pixel probes on small movies.

#include "mv/engine/movie_player.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

namespace mv::engine {
namespace {

using namespace test;

constexpr uint32_t white = 0xFFFFFFFF, red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF,
                   black = 0xFF000000;

swf::FillStyle gradient(swf::FillKind kind, swf::Matrix m, std::vector<swf::GradientStop> stops,
                        swf::SpreadMode spread = swf::SpreadMode::pad,
                        swf::InterpolationMode mode = swf::InterpolationMode::normal_rgb) {
    swf::FillStyle f;
    f.kind = kind;
    f.matrix = m;
    f.gradient.stops = std::move(stops);
    f.gradient.spread = spread;
    f.gradient.interpolation = mode;
    return f;
}

// The gradient square's x extent mapped onto [x0, x1] pixels.
swf::Matrix ramp(double x0, double x1) {
    double s = (x1 - x0) * 20 / 32768.0;
    return {s, 0, 0, s, (x0 + x1) / 2 * 20, 0};
}

TEST(RenderFill, EdgesCoverThePixelsWhoseCentresTheyEnclose) {
    // Edges are not anti-aliased: a pixel is red or white, never between, and it is red when its
    // centre lies inside the outline.
    struct Case {
        double right; // the rectangle's right edge, pixels
        int last_red; // the last column painted
    } cases[] = {{30.0, 29}, {30.4, 29}, {30.6, 30}, {31.0, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.right);
        MovieBuilder b(100, 100);
        b.define(rect_shape(1, 10.3, 10, k.right - 10.3, 20, solid(rgb(255, 0, 0)))).tag(place(1, 1));
        Canvas c = draw(b.build());
        expect_probes(c, {{10, 10, red, 0},
                          {9, 10, white, 0},
                          {10, 29, red, 0},
                          {10, 30, white, 0},
                          {k.last_red, 15, red, 0},
                          {k.last_red + 1, 15, white, 0}});
    }
}

TEST(RenderFill, GradientsFollowTheirMatrixSpreadAndInterpolation) {
    auto red_to_blue = std::vector<swf::GradientStop>{{0, rgb(255, 0, 0)}, {255, rgb(0, 0, 255)}};
    struct Case {
        const char* name;
        swf::FillStyle fill;
        std::vector<Probe> probes;
    } cases[] = {
        {"linear",
         gradient(swf::FillKind::linear_gradient, ramp(0, 100), red_to_blue),
         {{0, 50, 0xFFFD0002, 3}, {99, 50, 0xFF0200FD, 3}, {50, 50, 0xFF7F007F, 3}}},
        {"pad", gradient(swf::FillKind::linear_gradient, ramp(0, 50), red_to_blue), {{60, 50, blue, 2}}},
        {"repeat",
         gradient(swf::FillKind::linear_gradient, ramp(0, 50), red_to_blue, swf::SpreadMode::repeat),
         {{60, 50, 0xFFCC0033, 6}}},
        {"reflect",
         gradient(swf::FillKind::linear_gradient, ramp(0, 50), red_to_blue, swf::SpreadMode::reflect),
         {{60, 50, 0xFF3300CC, 6}}},
        {"radial",
         gradient(swf::FillKind::radial_gradient, {1000 / 16384.0, 0, 0, 1000 / 16384.0, 1000, 1000},
                  {{0, rgb(255, 255, 255)}, {255, rgb(0, 0, 0)}}),
         {{50, 50, white, 4}, {75, 50, 0xFF808080, 6}, {50, 99, black, 6}, {2, 2, black, 0}}},
        {"radial repeat",
         // Rings 25 pixels wide around the centre: 37 pixels out is 0.48 of the way through the second.
         gradient(swf::FillKind::radial_gradient, {500 / 16384.0, 0, 0, 500 / 16384.0, 1000, 1000},
                  red_to_blue, swf::SpreadMode::repeat),
         {{87, 50, 0xFF85007A, 6}, {50, 13, 0xFF85007A, 6}}},
        {"radial reflect",
         gradient(swf::FillKind::radial_gradient, {500 / 16384.0, 0, 0, 500 / 16384.0, 1000, 1000},
                  red_to_blue, swf::SpreadMode::reflect),
         {{87, 50, 0xFF7A0085, 6}, {50, 13, 0xFF7A0085, 6}}},
        {"focal",
         [] {
             auto f =
                 gradient(swf::FillKind::focal_gradient, {1000 / 16384.0, 0, 0, 1000 / 16384.0, 1000, 1000},
                          {{0, rgb(255, 255, 255)}, {255, rgb(0, 0, 0)}});
             f.gradient.focal_point = 0.5;
             return f;
         }(),
         // The white spot moves halfway to the right rim.
         {{75, 50, white, 6}}},
        {"linear rgb",
         gradient(swf::FillKind::linear_gradient, ramp(0, 100),
                  {{0, rgb(0, 0, 0)}, {255, rgb(255, 255, 255)}}, swf::SpreadMode::pad,
                  swf::InterpolationMode::linear_rgb),
         // Halfway in linear light is much brighter than halfway in sRGB (0x80).
         {{50, 50, 0xFFBCBCBC, 6}}},
        {"translucent linear rgb",
         gradient(swf::FillKind::linear_gradient, ramp(0, 100),
                  {{0, rgb(0, 0, 255, 128)}, {255, rgb(0, 0, 255, 128)}}, swf::SpreadMode::pad,
                  swf::InterpolationMode::linear_rgb),
         // Blended premultiplied in linear light, the colour comes out darker than the stops' blue.
         {{50, 50, 0xFF7F7FDD, 4}}},
        {"stops out of order",
         // Past green at 100 the next stop is blue at 50, then white at 200: from there on the
         // positions blend from blue at 50 to white at 200.
         gradient(
             swf::FillKind::linear_gradient, ramp(0, 100),
             {{0, rgb(255, 0, 0)}, {100, rgb(0, 255, 0)}, {50, rgb(0, 0, 255)}, {200, rgb(255, 255, 255)}}),
         {{58, 50, 0xFFA9A9FF, 6}, {90, 50, white, 2}}},
        {"alpha stops",
         gradient(swf::FillKind::linear_gradient, ramp(0, 100),
                  {{0, rgb(255, 0, 0, 0)}, {255, rgb(255, 0, 0, 0)}}),
         {{50, 50, white, 0}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        MovieBuilder b(100, 100);
        b.define(rect_shape(1, 0, 0, 100, 100, tc.fill)).tag(place(1, 1));
        Canvas c = draw(b.build());
        expect_probes(c, tc.probes);
    }
}

TEST(RenderFill, GradientTableEntriesMoveOnOneStopAtATime) {
    // A 256-pixel ramp shows one table entry a column, unblended: column x shows entry x, the colour
    // at its left edge.
    constexpr uint32_t yellow = 0xFFFFFF00, magenta = 0xFFFF00FF;
    struct Case {
        const char* name;
        std::vector<swf::GradientStop> stops;
        std::vector<Probe> probes;
    } cases[] = {
        {"stops sharing a ratio show an entry each",
         {{0, rgb(255, 0, 0)},
          {100, rgb(0, 255, 0)},
          {100, rgb(0, 0, 255)},
          {100, rgb(255, 255, 0)},
          {100, rgb(0, 0, 0)}},
         {{100, 5, green, 0},
          {101, 5, green, 0},
          {102, 5, blue, 0},
          {103, 5, yellow, 0},
          {104, 5, black, 0},
          {201, 5, black, 0}}},
        {"a stop below the one before holds it one entry longer",
         {{0, rgb(255, 0, 0)},
          {80, rgb(0, 255, 0)},
          {50, rgb(0, 0, 255)},
          {200, rgb(255, 255, 255)},
          {150, rgb(255, 0, 255)}},
         {{80, 5, green, 0},
          {81, 5, green, 0},
          {82, 5, 0xFF3636FF, 1}, // blue at 50 to white at 200, 32 ratios along
          {200, 5, white, 0},
          {201, 5, white, 0}, // magenta at 150 lies below white at 200
          {202, 5, magenta, 0},
          {255, 5, magenta, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MovieBuilder b(256, 10);
        b.define(
             rect_shape(1, 0, 0, 256, 10, gradient(swf::FillKind::linear_gradient, ramp(0, 256), k.stops)))
            .tag(place(1, 1));
        Canvas c = draw(b.build(), 256, 10);
        expect_probes(c, k.probes);
    }
}

TEST(RenderFill, DegenerateGradientsAndMissingBitmapsPaintNothing) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(1, 0, 0, 50, 100,
                        gradient(swf::FillKind::linear_gradient, {0, 0, 0, 0, 0, 0},
                                 {{0, rgb(255, 0, 0)}, {255, rgb(255, 0, 0)}})));
    b.define(rect_shape(2, 0, 0, 50, 100, gradient(swf::FillKind::radial_gradient, {}, {})));
    swf::FillStyle no_bitmap;
    no_bitmap.kind = swf::FillKind::clipped_bitmap;
    no_bitmap.bitmap_id = 77;
    b.define(rect_shape(3, 50, 0, 50, 100, no_bitmap));
    b.tag(place(1, 1)).tag(place(2, 2)).tag(place(3, 3));
    Canvas c = draw(b.build());
    expect_probes(c, {{25, 50, white, 0}, {75, 50, white, 0}});
}

TEST(RenderFill, GradientsAtExtremeScalesShowTheirEndsOrTheirMiddle) {
    auto red_to_blue = std::vector<swf::GradientStop>{{0, rgb(255, 0, 0)}, {255, rgb(0, 0, 255)}};
    struct Case {
        const char* name;
        swf::FillKind kind;
        double scale; // of the gradient square, centred on the stage
        std::vector<Probe> probes;
    } cases[] = {
        {"linear squeezed to a line",
         swf::FillKind::linear_gradient,
         1e-9,
         {{20, 50, red, 0}, {80, 50, blue, 0}}},
        {"radial squeezed to a point",
         swf::FillKind::radial_gradient,
         1e-9,
         {{20, 50, blue, 0}, {80, 80, blue, 0}}},
        {"linear stretched far past the stage",
         swf::FillKind::linear_gradient,
         1e6,
         {{50, 50, 0xFF7F0080, 2}}},
        {"radial stretched far past the stage", swf::FillKind::radial_gradient, 1e6, {{50, 50, red, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieBuilder b(100, 100);
        b.define(rect_shape(1, 0, 0, 100, 100,
                            gradient(c.kind, {c.scale, 0, 0, c.scale, 1000, 1000}, red_to_blue)));
        b.tag(place(1, 1));
        Canvas canvas = draw(b.build());
        expect_probes(canvas, c.probes);
    }
}

swf::Bitmap quad_bitmap(swf::CharacterId id) {
    swf::Bitmap bm;
    bm.id = id;
    bm.width = 2;
    bm.height = 2;
    bm.pixels = {red, green, blue, 0x80000080}; // the last one: half-transparent blue, premultiplied
    return bm;
}

swf::FillStyle bitmap_fill(swf::FillKind kind, swf::CharacterId id) {
    swf::FillStyle f;
    f.kind = kind;
    f.bitmap_id = id;
    f.matrix = {200, 0, 0, 200, 0, 0}; // one bitmap pixel = 10 stage pixels
    return f;
}

TEST(RenderFill, BitmapFillsRepeatOrClampAndSmoothOrNot) {
    struct Case {
        swf::FillKind kind;
        std::vector<Probe> probes;
    } cases[] = {
        {swf::FillKind::clipped_bitmap_hard,
         {{5, 5, red, 0},
          {15, 5, green, 0},
          {5, 15, blue, 0},
          {15, 15, 0xFF7F7FFF, 1},
          // Past the bitmap a clipped fill keeps the edge pixels.
          {35, 5, green, 0},
          {5, 35, blue, 0}}},
        {swf::FillKind::repeating_bitmap_hard, {{25, 5, red, 0}, {35, 25, green, 0}, {25, 35, blue, 0}}},
        // Smoothing blends neighbours across the pixel boundary, leaving the middles as they are.
        {swf::FillKind::clipped_bitmap, {{2, 2, red, 4}, {10, 2, 0xFF808000, 40}}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(int(tc.kind));
        MovieBuilder b(100, 100);
        b.define(quad_bitmap(7))
            .define(rect_shape(1, 0, 0, 40, 40, bitmap_fill(tc.kind, 7)))
            .tag(place(1, 1));
        Canvas c = draw(b.build());
        expect_probes(c, tc.probes);
    }
}

TEST(RenderFill, ColourTransformsApplyToSolidsGradientsBitmapsAndNestedSprites) {
    swf::ColorTransform to_blue; // whatever the colour, opaque blue
    to_blue.r_mult = to_blue.g_mult = to_blue.b_mult = 0;
    to_blue.b_add = 255;
    swf::ColorTransform half_alpha;
    half_alpha.a_mult = 128;
    swf::ColorTransform red_to_green; // red channel off, green full
    red_to_green.r_mult = 0;
    red_to_green.g_add = 255;

    MovieBuilder b(100, 100);
    b.define(rect_shape(1, 0, 0, 20, 20, solid(rgb(255, 0, 0))));
    b.define(rect_shape(
        2, 0, 0, 20, 20,
        gradient(swf::FillKind::linear_gradient, ramp(0, 20), {{0, rgb(255, 0, 0)}, {255, rgb(0, 255, 0)}})));
    b.define(quad_bitmap(7))
        .define(rect_shape(3, 0, 0, 20, 20, bitmap_fill(swf::FillKind::clipped_bitmap_hard, 7)));
    swf::PlaceObject faded = place(1, 1, translate(0, 0));
    faded.color_transform = half_alpha;
    swf::PlaceObject blue_gradient = place(2, 2, translate(30, 0));
    blue_gradient.color_transform = to_blue;
    swf::PlaceObject blue_bitmap = place(3, 3, translate(60, 0));
    blue_bitmap.color_transform = to_blue;
    // A sprite's transform applies over its child's own.
    swf::PlaceObject faded_child = place(1, 1);
    faded_child.color_transform = half_alpha;
    b.define(sprite(20, {{faded_child}}));
    swf::PlaceObject greened = place(4, 20, translate(0, 50));
    greened.color_transform = red_to_green;
    b.tag(faded).tag(blue_gradient).tag(blue_bitmap).tag(greened);
    Canvas c = draw(b.build());
    expect_probes(c, {{10, 10, 0xFFFF7F7F, 2},
                      {31, 10, blue, 0},
                      {49, 10, blue, 0},
                      {65, 5, blue, 0},
                      {75, 15, 0xFF7F7FFF, 2}, // was half-transparent blue: its alpha is kept
                      {10, 60, 0xFF7FFF7F, 2}});
}

TEST(RenderFill, StrokesHaveWidthCapsAndAMinimumOfOnePixel) {
    auto line = [](uint16_t width_twips, swf::CapStyle cap) {
        swf::LineStyle l;
        l.width = width_twips;
        l.color = rgb(0, 0, 0);
        l.start_cap = l.end_cap = cap;
        return l;
    };
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{10, 10}, {90, 10}}, line(200, swf::CapStyle::none)));
    b.define(line_shape(2, {{10, 30}, {90, 30}}, line(200, swf::CapStyle::square)));
    b.define(line_shape(3, {{10, 50}, {90, 50}}, line(200, swf::CapStyle::round)));
    b.define(line_shape(4, {{10, 70.5}, {90, 70.5}}, line(0, swf::CapStyle::none)));
    // Scaled down 10 times, a 2-pixel line still shows one pixel.
    b.define(line_shape(5, {{100, 905}, {900, 905}}, line(40, swf::CapStyle::none)));
    b.tag(place(1, 1))
        .tag(place(2, 2))
        .tag(place(3, 3))
        .tag(place(4, 4))
        .tag(place(5, 5, {0.1, 0, 0, 0.1, 0, 0}));
    Canvas c = draw(b.build());
    expect_probes(c, {{50, 6, black, 0},
                      {50, 16, white, 0},
                      {7, 10, white, 0}, // butt: stops at the end
                      {7, 30, black, 0},
                      {6, 26, black, 0}, // square: 5 px past the end
                      {7, 50, black, 0},
                      {5, 45, white, 40}, // round: no corner
                      {50, 70, black, 0},
                      {50, 68, white, 0},
                      {50, 72, white, 0}});
    EXPECT_LT(channel(c.at(50, 90), 0), 0x80) << hex(c.at(50, 90));
}

TEST(RenderFill, NoCloseLeavesCapsWhereAClosedPathStarts) {
    swf::LineStyle l;
    l.width = 200;
    l.color = rgb(0, 0, 0);
    l.start_cap = l.end_cap = swf::CapStyle::none;
    l.join = swf::JoinStyle::miter;
    swf::LineStyle open = l;
    open.no_close = true;
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}}, l, true));
    b.define(line_shape(2, {{60, 10}, {90, 10}, {90, 40}, {60, 40}, {60, 10}}, open, true));
    b.tag(place(1, 1)).tag(place(2, 2));
    Canvas c = draw(b.build());
    // The outer corner at the start: mitred when joined, notched between two butt caps when not.
    expect_probes(c, {{6, 6, black, 0}, {56, 6, white, 0}, {86, 6, black, 0}});
}

TEST(RenderFill, StartAndEndCapsMayDiffer) {
    swf::LineStyle l;
    l.width = 200;
    l.color = rgb(0, 0, 0, 128);
    l.start_cap = swf::CapStyle::round;
    l.end_cap = swf::CapStyle::none;
    swf::LineStyle square_end = l;
    square_end.start_cap = swf::CapStyle::none;
    square_end.end_cap = swf::CapStyle::square;
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{20, 20}, {80, 20}}, l));
    // Scaled by 2 about its own origin: caps follow the device pen.
    b.define(line_shape(2, {{10, 30}, {40, 30}}, square_end));
    b.tag(place(1, 1)).tag(place(2, 2, scale_translate(2, 0, 0)));
    Canvas c = draw(b.build());
    const uint32_t half_black = 0xFF7F7F7F;
    expect_probes(c, {{17, 20, half_black, 2}, // round start
                      {19, 20, half_black, 2}, // where cap and body meet: the pen is not doubled
                      {50, 20, half_black, 2},
                      {83, 20, white, 0},      // flat end
                      {16, 60, white, 0},      // flat start (the line begins at x = 20)
                      {85, 60, half_black, 2}, // square end: 10 px past x = 80
                      {91, 60, white, 0}});
}

TEST(RenderFill, NonScalingStrokesKeepTheirWidth) {
    swf::LineStyle normal;
    normal.width = 40; // 2 pixels
    normal.color = rgb(0, 0, 0);
    normal.start_cap = normal.end_cap = swf::CapStyle::none;
    swf::LineStyle fixed = normal;
    fixed.no_hscale = fixed.no_vscale = true;
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{2, 4}, {18, 4}}, normal)).define(line_shape(2, {{2, 14}, {18, 14}}, fixed));
    b.tag(place(1, 1, scale_translate(5, 0, 0))).tag(place(2, 2, scale_translate(5, 0, 0)));
    Canvas c = draw(b.build());
    // Both centred on y = 20 and 70: 10 pixels wide when scaled, 2 when not.
    expect_probes(c, {{50, 20, black, 0}, {50, 16, black, 0}, {50, 70, black, 0}, {50, 67, white, 0}});
}

TEST(RenderFill, StrokesWithAFillStyleUseIt) {
    swf::LineStyle l;
    l.width = 400;
    l.start_cap = l.end_cap = swf::CapStyle::none;
    l.fill =
        gradient(swf::FillKind::linear_gradient, ramp(0, 100), {{0, rgb(255, 0, 0)}, {255, rgb(0, 0, 255)}});
    MovieBuilder b(100, 100);
    b.define(line_shape(1, {{0, 50}, {100, 50}}, l)).tag(place(1, 1));
    Canvas c = draw(b.build());
    expect_probes(c, {{2, 50, red, 8}, {97, 50, blue, 8}, {50, 30, white, 0}});

    // A radial fill, white at the line's middle to black 50 pixels out.
    l.fill = gradient(swf::FillKind::radial_gradient, {1000 / 16384.0, 0, 0, 1000 / 16384.0, 1000, 1000},
                      {{0, rgb(255, 255, 255)}, {255, rgb(0, 0, 0)}});
    MovieBuilder radial(100, 100);
    radial.define(line_shape(1, {{0, 50}, {100, 50}}, l)).tag(place(1, 1));
    Canvas r = draw(radial.build());
    expect_probes(r, {{50, 50, white, 4}, {75, 50, 0xFF808080, 6}, {1, 41, black, 8}, {50, 30, white, 0}});
}

TEST(RenderFill, MasksShowTheLayersAboveOnlyWhereTheyCover) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(1, 0, 0, 50, 100, solid(rgb(0, 255, 0))));  // mask: left half
    b.define(rect_shape(2, 0, 0, 100, 100, solid(rgb(255, 0, 0)))); // masked
    b.define(rect_shape(3, 60, 40, 10, 10, solid(rgb(0, 0, 255)))); // above the clip depth
    b.define(rect_shape(4, 0, 0, 100, 10, solid(rgb(0, 0, 0))));    // masked by a mask inside a sprite
    swf::PlaceObject mask = place(1, 1);
    mask.clip_depth = 2;
    // A sprite as mask: its own child gives the coverage (top-left 30x30 corner only).
    b.define(sprite(20, {{place(1, 5)}}));
    b.define(rect_shape(5, 0, 0, 30, 30, solid(rgb(0, 0, 0))));
    swf::PlaceObject sprite_mask = place(4, 20, translate(0, 80));
    sprite_mask.clip_depth = 6;
    b.tag(mask).tag(place(2, 2)).tag(place(3, 3)).tag(sprite_mask).tag(place(5, 4, translate(0, 85)));
    Canvas c = draw(b.build());
    expect_probes(c, {{25, 50, red, 0},   // masked, inside the mask: shown (and the mask itself is not)
                      {75, 50, white, 0}, // masked, outside: nothing
                      {65, 45, blue, 0},  // not masked
                      {20, 90, black, 0},
                      {40, 90, red, 0}});
}

TEST(RenderFill, BlendModesCompositeTheObjectAsAWhole) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(1, 0, 0, 50, 40, solid(rgb(255, 0, 0))));
    b.define(rect_shape(2, 25, 0, 50, 40, solid(rgb(0, 0, 255))));
    b.define(rect_shape(3, 0, 50, 60, 40, solid(rgb(255, 0, 0))));
    b.define(rect_shape(4, 40, 50, 60, 40, solid(rgb(255, 0, 0))));
    b.define(sprite(20, {{place(1, 3), place(2, 4)}}));
    swf::PlaceObject multiply = place(2, 2);
    multiply.version = 3;
    multiply.blend_mode = swf::BlendMode::multiply;
    // A translucent layer: its overlapping parts do not show through each other.
    swf::PlaceObject layer = place(3, 20);
    layer.version = 3;
    layer.blend_mode = swf::BlendMode::layer;
    layer.color_transform = swf::ColorTransform{};
    layer.color_transform->a_mult = 128;
    b.tag(place(1, 1)).tag(multiply).tag(layer);
    Canvas c = draw(b.build());
    expect_probes(c, {{10, 20, red, 0},
                      {40, 20, black, 0}, // red times blue
                      {60, 20, blue, 0},  // blue times white
                      {20, 70, 0xFFFF7F7F, 2},
                      {50, 70, 0xFFFF7F7F, 2}});
}

TEST(RenderFill, NestedSpritesComposeMatrices) {
    MovieBuilder b(100, 100);
    b.define(rect_shape(1, 5, 5, 10, 10, solid(rgb(255, 0, 0))));
    b.define(sprite(20, {{place(1, 1)}}));
    b.define(sprite(21, {{place(1, 20, scale_translate(2, 0, 0))}}));
    b.tag(place(1, 21, translate(20, 10)));
    Canvas c = draw(b.build());
    // (5..15) scaled twice is 10..30, then moved by (20, 10).
    expect_probes(
        c, {{30, 20, red, 0}, {49, 39, red, 0}, {29, 25, white, 0}, {50, 39, white, 0}, {45, 19, white, 0}});
}

swf::MorphShape growing_bar() {
    auto rect_records = [](double w, bool styles) {
        std::vector<swf::ShapeRecord> r;
        swf::StyleChangeRecord start;
        start.move_to = swf::Point{0, 0};
        if (styles) start.fill1 = 1;
        r.push_back(start);
        swf::Twips tw = swf::Twips(w * 20);
        r.push_back(swf::StraightEdgeRecord{tw, 0});
        r.push_back(swf::StraightEdgeRecord{0, 200});
        r.push_back(swf::StraightEdgeRecord{-tw, 0});
        r.push_back(swf::StraightEdgeRecord{0, -200});
        return r;
    };
    swf::MorphShape m;
    m.id = 1;
    m.start_bounds = {0, 200, 0, 200};
    m.end_bounds = {0, 1800, 0, 200};
    m.start_edge_bounds = m.start_bounds;
    m.end_edge_bounds = m.end_bounds;
    m.fills.push_back({solid(rgb(255, 0, 0)), solid(rgb(0, 0, 255))});
    m.start_records = rect_records(10, true);
    m.end_records = rect_records(90, false);
    return m;
}

TEST(RenderFill, MorphShapesInterpolateEdgesAndStyles) {
    for (auto [ratio, edge, colour] : {std::tuple{0, 10, red}, {65535, 90, blue}, {32768, 50, 0xFF7F0080u}}) {
        SCOPED_TRACE(ratio);
        MovieBuilder b(100, 100);
        swf::PlaceObject p = place(1, 1);
        p.ratio = uint16_t(ratio);
        b.define(growing_bar()).tag(p);
        Canvas c = draw(b.build());
        expect_probes(c, {{edge - 2, 5, colour, 3}, {edge + 1, 5, white, 0}});
    }
}

} // namespace
} // namespace mv::engine
