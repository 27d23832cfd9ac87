// The bitmap filters on small premultiplied images, each checked against values worked out here from
// the filter's definition: the box blur's weights, the colour matrix's sums, the convolution's
// neighbourhood, where shadows, glows and bevels fall and how they combine with the object.
#include "filters/box_blur.h"
#include "filters/filter.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mv::engine::filters {
namespace {

using test::hex;
using test::near;

constexpr std::uint32_t opaque_white = 0xFFFFFFFF;

ImagePtr image_of(int w, int h, std::uint32_t fill = 0) {
    ImagePtr image = make_image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image_row(image.get(), y)[x] = fill;
    return image;
}

std::uint32_t at(const ImagePtr& image, int x, int y) {
    return image_row(image.get(), y)[x];
}

void fill_rect(const ImagePtr& image, int x0, int y0, int x1, int y1, std::uint32_t pixel) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            image_row(image.get(), y)[x] = pixel;
}

// The weights of `passes` boxes 2r+1 wide, convolved one after another, by offset from the centre.
std::vector<double> box_weights(int radius, int passes) {
    std::vector<double> weights{1.0};
    for (int p = 0; p < passes; ++p) {
        std::vector<double> next(weights.size() + 2 * radius, 0.0);
        for (std::size_t i = 0; i < weights.size(); ++i)
            for (int k = 0; k <= 2 * radius; ++k)
                next[i + k] += weights[i] / (2 * radius + 1);
        weights = next;
    }
    return weights;
}

TEST(BoxBlur, RadiusFollowsTheBlurSize) {
    EXPECT_EQ(box_radius(0), 0);
    EXPECT_EQ(box_radius(1.9), 0); // under two pixels: no blur
    EXPECT_EQ(box_radius(2), 1);
    EXPECT_EQ(box_radius(5), 2);
    EXPECT_EQ(box_radius(NAN), 0);
    EXPECT_EQ(box_radius(1e9), 127);
}

TEST(BoxBlur, SinglePixelSpreadsAsTheBoxesConvolved) {
    for (int passes : {1, 2, 3}) {
        const int size = 25, c = 12, radius = 2;
        ImagePtr image = image_of(size, size);
        image_row(image.get(), c)[c] = opaque_white;
        apply(swf::BlurFilter{5, 5, passes}, image.get(), 1.0);
        std::vector<double> w = box_weights(radius, passes);
        int reach = radius * passes;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                int dx = x - c + reach, dy = y - c + reach;
                double expected = 0;
                if (dx >= 0 && dy >= 0 && dx < int(w.size()) && dy < int(w.size()))
                    expected = 255 * w[dx] * w[dy];
                int got = int(at(image, x, y) >> 24);
                ASSERT_NEAR(got, expected, 0.51) << "passes " << passes << " at " << x << "," << y;
                // The colour stays white: premultiplied channels equal the alpha.
                ASSERT_EQ(at(image, x, y) & 0xFF, std::uint32_t(got));
            }
        }
    }
}

TEST(BoxBlur, BlursEachAxisOnItsOwn) {
    ImagePtr image = image_of(9, 9);
    image_row(image.get(), 4)[4] = opaque_white;
    apply(swf::BlurFilter{3, 0, 1}, image.get(), 1.0); // radius 1 across, none down
    EXPECT_EQ(at(image, 3, 4) >> 24, 85u);
    EXPECT_EQ(at(image, 5, 4) >> 24, 85u);
    EXPECT_EQ(at(image, 4, 3), 0u);
    EXPECT_EQ(at(image, 6, 4), 0u);
}

TEST(ColorMatrix, SumsStraightChannelsWithOffsets) {
    ImagePtr image = image_of(3, 1);
    image_row(image.get(), 0)[0] = 0xFFFF8000; // opaque orange
    image_row(image.get(), 0)[1] = 0x80400000; // half-transparent red, premultiplied: straight 0x80FF...
    swf::ColorMatrixFilter swap;
    // Red takes blue, green halves and gains 10, blue takes red, alpha halves.
    swap.matrix = {0, 0, 1, 0, 0, 0, 0.5f, 0, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0};
    apply(swap, image.get(), 1.0);
    // (255, 128, 0, 255) -> (0, 74, 255, 128 rounded from 127.5): premultiplied by 128/255.
    EXPECT_TRUE(near(at(image, 0, 0), 0x80002580, 1)) << hex(at(image, 0, 0));
    // Straight (127, 0, 0, 128) -> (0, 10, 127, 64).
    EXPECT_TRUE(near(at(image, 1, 0), 0x40000320, 1)) << hex(at(image, 1, 0));
    // Transparent pixels read as transparent black: only the offsets reach them, and alpha stays 0.
    EXPECT_EQ(at(image, 2, 0), 0u);
}

TEST(Convolution, WeighsTheNeighbourhoodWithDivisorBiasAndEdges) {
    ImagePtr image = image_of(3, 3, 0xFF000000);
    image_row(image.get(), 1)[1] = 0xFF643200; // (100, 50, 0) in the middle
    swf::ConvolutionFilter f;
    f.columns = f.rows = 3;
    f.matrix = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    f.divisor = 5;
    f.bias = 10;
    ImagePtr plus = image_of(3, 3, 0xFF000000);
    image_row(plus.get(), 1)[1] = 0xFF643200;
    apply(f, plus.get(), 1.0);
    EXPECT_TRUE(near(at(plus, 1, 1), 0xFF1E140A, 1)) << hex(at(plus, 1, 1)); // 100/5+10, 50/5+10, 0+10
    EXPECT_TRUE(near(at(plus, 0, 1), 0xFF1E140A, 1)) << hex(at(plus, 0, 1)); // clamped edge: black
    // Not clamped: outside is the default colour, and without preserveAlpha alpha is summed too.
    f.clamp = false;
    f.default_color = swf::Rgba{0, 0, 0, 0};
    f.preserve_alpha = false;
    f.bias = 0;
    apply(f, image.get(), 1.0);
    // Corner: itself and two neighbours inside, two outside: alpha 3 * 255 / 5.
    EXPECT_EQ(at(image, 0, 0) >> 24, 153u) << hex(at(image, 0, 0));
}

// A 10 x 10 opaque white square in the middle of a 30 x 30 image.
ImagePtr square() {
    ImagePtr image = image_of(30, 30);
    fill_rect(image, 10, 10, 20, 20, opaque_white);
    return image;
}

swf::ShadowStyle sharp(double distance, double angle_degrees) {
    swf::ShadowStyle s;
    s.blur_x = s.blur_y = 0;
    s.distance = distance;
    s.angle = angle_degrees * 3.14159265358979323846 / 180;
    return s;
}

TEST(DropShadow, FallsBehindTheObjectAtItsOffset) {
    struct Case {
        const char* name;
        bool inner, knockout, hide;
        std::uint32_t object_centre, shadow_only, inner_edge;
    };
    // Shadow 4 px right: (22, 15) is shadow only; (10, 15) is the object's left edge, where an inner
    // shadow (the object seen as a hole) falls.
    const Case cases[] = {
        {"outer", false, false, false, opaque_white, 0xFF000000, opaque_white},
        {"outer knockout", false, true, false, 0, 0xFF000000, 0},
        {"hidden object", false, false, true, 0xFF000000, 0xFF000000, 0},
        {"inner", true, false, false, opaque_white, 0, 0xFF000000},
        {"inner knockout", true, true, false, 0, 0, 0xFF000000},
    };
    for (const Case& c : cases) {
        ImagePtr image = square();
        swf::DropShadowFilter f;
        f.style = sharp(4, 0);
        f.style.inner = c.inner;
        f.style.knockout = c.knockout;
        f.style.composite_source = !c.hide;
        apply(f, image.get(), 1.0);
        EXPECT_EQ(at(image, 15, 15), c.object_centre) << c.name << ": " << hex(at(image, 15, 15));
        EXPECT_EQ(at(image, 22, 15), c.shadow_only) << c.name << ": " << hex(at(image, 22, 15));
        EXPECT_EQ(at(image, 10, 15), c.inner_edge) << c.name << ": " << hex(at(image, 10, 15));
        EXPECT_EQ(at(image, 5, 5), 0u) << c.name;
    }
}

TEST(DropShadow, StrengthAndColourAlphaScaleTheShadow) {
    ImagePtr image = image_of(20, 1);
    fill_rect(image, 5, 0, 10, 1, 0x80808080); // half-covered white
    swf::DropShadowFilter f;
    f.color = swf::Rgba{0, 0, 255, 128};
    f.style = sharp(8, 0);
    f.style.strength = 1.5;
    f.style.knockout = true;
    apply(f, image.get(), 1.0);
    // 0.5 coverage * 1.5 strength = 0.75 of a half-transparent blue.
    EXPECT_TRUE(near(at(image, 14, 0), 0x60000060, 1)) << hex(at(image, 14, 0));
}

TEST(Glow, SurroundsTheObjectWithItsBlurredAlpha) {
    const int size = 21, c = 10;
    ImagePtr image = image_of(size, size);
    image_row(image.get(), c)[c] = opaque_white;
    swf::GlowFilter f;
    f.color = swf::Rgba{255, 0, 0, 255};
    f.style.blur_x = f.style.blur_y = 3; // radius 1: a 3 x 3 box
    f.style.strength = 2;
    f.style.knockout = true;
    apply(f, image.get(), 1.0);
    // Beside the pixel: 1/9 coverage, doubled; on the pixel itself the knockout leaves nothing.
    EXPECT_TRUE(near(at(image, c + 1, c), 0x39390000, 1)) << hex(at(image, c + 1, c));
    EXPECT_EQ(at(image, c, c), 0u);
    EXPECT_EQ(at(image, c + 2, c), 0u);
}

TEST(Glow, InnerGlowKeepsInsideTheObject) {
    ImagePtr image = square();
    swf::GlowFilter f;
    f.color = swf::Rgba{0, 0, 255, 255};
    f.style.blur_x = f.style.blur_y = 5; // radius 2
    f.style.inner = true;
    f.style.knockout = true;
    apply(f, image.get(), 1.0);
    // On the edge 2 of 5 columns of the box lie outside: 0.4 of full blue; the middle gets none.
    EXPECT_TRUE(near(at(image, 10, 15), 0x66000066, 1)) << hex(at(image, 10, 15));
    EXPECT_EQ(at(image, 15, 15), 0u);
    EXPECT_EQ(at(image, 8, 15), 0u);
}

TEST(Bevel, LightsTheEdgesFacingAwayFromTheAngle) {
    for (bool knockout : {false, true}) {
        ImagePtr image = square();
        swf::BevelFilter f;
        f.highlight = swf::Rgba{255, 0, 0, 255};
        f.shadow = swf::Rgba{0, 0, 255, 255};
        f.style = sharp(2, 45);
        f.style.inner = true;
        f.style.knockout = knockout;
        apply(f, image.get(), 1.0);
        // Light comes from the top left: the inner top-left corner is lit, the bottom-right shaded.
        EXPECT_EQ(at(image, 10, 10), 0xFFFF0000u) << hex(at(image, 10, 10));
        EXPECT_EQ(at(image, 19, 19), 0xFF0000FFu) << hex(at(image, 19, 19));
        EXPECT_EQ(at(image, 15, 15), knockout ? 0u : opaque_white) << hex(at(image, 15, 15));
        EXPECT_EQ(at(image, 8, 8), 0u); // inner: nothing outside
    }
}

TEST(Bevel, OuterAndFullReachOutside) {
    for (bool full : {false, true}) {
        ImagePtr image = square();
        swf::BevelFilter f;
        f.highlight = swf::Rgba{255, 0, 0, 255};
        f.shadow = swf::Rgba{0, 0, 255, 255};
        f.style = sharp(2, 0);
        f.style.on_top = full;
        apply(f, image.get(), 1.0);
        EXPECT_EQ(at(image, 21, 15), 0xFF0000FFu) << hex(at(image, 21, 15)); // shaded outside on the right
        EXPECT_EQ(at(image, 8, 15), 0xFFFF0000u) << hex(at(image, 8, 15));   // lit outside on the left
        // Over the object's own shaded edge only when full; outer leaves the object as it is.
        EXPECT_EQ(at(image, 19, 15), full ? 0xFF0000FFu : opaque_white) << hex(at(image, 19, 15));
    }
}

TEST(GradientFilters, ColourTheirStrengthThroughTheStops) {
    // A gradient glow from transparent to opaque green: half coverage picks the middle of the ramp.
    ImagePtr image = image_of(8, 1);
    fill_rect(image, 0, 0, 2, 1, 0x80808080);
    swf::GradientGlowFilter glow;
    glow.stops = {{0, {0, 255, 0, 0}}, {255, {0, 255, 0, 255}}};
    glow.style = sharp(4, 0);
    glow.style.knockout = true;
    apply(glow, image.get(), 1.0);
    EXPECT_TRUE(near(at(image, 4, 0), 0x80008000, 1)) << hex(at(image, 4, 0));
    // A gradient bevel with its highlight stop at 0 and its shadow stop at 255 bevels like a bevel.
    ImagePtr bevelled = square();
    swf::GradientBevelFilter bevel;
    bevel.stops = {{0, {255, 0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {0, 0, 255, 255}}};
    bevel.style = sharp(2, 45);
    bevel.style.inner = true;
    apply(bevel, bevelled.get(), 1.0);
    EXPECT_EQ(at(bevelled, 10, 10), 0xFFFF0000u) << hex(at(bevelled, 10, 10));
    EXPECT_EQ(at(bevelled, 19, 19), 0xFF0000FFu) << hex(at(bevelled, 19, 19));
}

TEST(FilterMargin, CoversWhatEachFilterAdds) {
    swf::DropShadowFilter shadow;
    shadow.style = sharp(10, 90); // straight down
    shadow.style.blur_x = shadow.style.blur_y = 4;
    shadow.style.passes = 2;
    FilterMargin m = filter_margin(swf::Filter{shadow}, 1.0);
    EXPECT_EQ(m.x, 4 + 1); // two passes of radius 2, and the rounding of cos(90 degrees)
    EXPECT_EQ(m.y, 4 + 10);
    std::vector<swf::Filter> list = {swf::BlurFilter{10, 0, 3}, swf::ColorMatrixFilter{}};
    FilterMargin both = filter_margin(list, 2.0);
    EXPECT_EQ(both.x, 30); // blur 20 device pixels: radius 10, three passes
    EXPECT_EQ(both.y, 0);
}

} // namespace
} // namespace mv::engine::filters
