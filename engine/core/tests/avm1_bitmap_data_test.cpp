// flash.display.BitmapData: the size limits by SWF version, premultiplied pixel storage as scripts see
// it through getPixel32, argument and disposal answers, fillRect clipping, compare's codes and
// difference bitmap, hitTest against points, rectangles and bitmaps, copyPixels and threshold.
#include "avm1_test_support.h"

#include <cstdint>
#include <vector>

namespace mv::engine::avm1::testing {
namespace {

class BitmapDataTest : public VmTest {
  protected:
    BitmapDataTest() { vm.set_swf_version(8); }
    Value flash_class(std::string_view package, std::string_view name) {
        Value flash = vm.get_member(Value(&vm.global()), "flash");
        return vm.get_member(vm.get_member(flash, package), name);
    }
    Value make(std::vector<Value> args) { return vm.construct(flash_class("display", "BitmapData"), args); }
    Value point(double x, double y) {
        return vm.construct(flash_class("geom", "Point"), std::vector<Value>{x, y});
    }
    Value rectangle(double x, double y, double w, double h) {
        return vm.construct(flash_class("geom", "Rectangle"), std::vector<Value>{x, y, w, h});
    }
    Value call(const Value& object, std::string_view method, std::vector<Value> args = {}) {
        return vm.call_method(*object.as_object(), method, args);
    }
    double number(const Value& value) { return vm.to_number(value); }
    // getPixel32 as the unsigned 0xAARRGGBB.
    std::uint32_t pixel(const Value& bitmap, int x, int y) {
        return std::uint32_t(std::int32_t(number(call(bitmap, "getPixel32", {x, y}))));
    }
};

TEST_F(BitmapDataTest, SizeLimitsDependOnTheVersion) {
    struct Case {
        int version;
        double width, height;
        bool made;
    };
    const Case cases[] = {
        {8, 2880, 2880, true}, {8, 2881, 1, false},    {8, 0, 5, false},       {8, -1, 5, false},
        {10, 8191, 1, true},   {10, 8192, 1, false},   {10, 4095, 4096, true}, {10, 4096, 4096, false},
        {10, 1.9, 1.9, true},  {9, 2880, 2881, false},
    };
    for (const Case& c : cases) {
        vm.set_swf_version(c.version);
        Value made = make({c.width, c.height});
        EXPECT_EQ(made.is_object(), c.made) << c.version << " " << c.width << "x" << c.height;
    }
}

TEST_F(BitmapDataTest, PixelsAreStoredPremultiplied) {
    Value transparent = make({3, 3, true, 0});
    Value opaque = make({3, 3, false});
    EXPECT_EQ(pixel(opaque, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(transparent, 0, 0), 0u);
    call(transparent, "setPixel32", {1, 2, double(0xAABBCCDDu)});
    call(opaque, "setPixel32", {1, 2, double(0xAABBCCDDu)});
    EXPECT_EQ(pixel(transparent, 1, 2), 0xAABBCCDCu);
    EXPECT_EQ(pixel(opaque, 1, 2), 0xFFBBCCDDu);
    EXPECT_EQ(number(call(transparent, "getPixel", {1, 2})), double(0xBBCCDC));
    // setPixel keeps the alpha that was there.
    call(transparent, "setPixel", {1, 2, double(0x112233)});
    EXPECT_EQ(pixel(transparent, 1, 2) >> 24, 0xAAu);
    call(transparent, "setPixel32", {2, 2, double(0x12395571u)});
    EXPECT_EQ(pixel(transparent, 2, 2), 0x12395571u);
    // A pixel with no alpha keeps no colour.
    call(transparent, "setPixel32", {0, 0, double(0x00FF0000u)});
    EXPECT_EQ(pixel(transparent, 0, 0), 0u);
}

TEST_F(BitmapDataTest, BadCallsAndDisposedBitmapsAnswerMinusOne) {
    Value bitmap = make({3, 3});
    EXPECT_EQ(number(call(bitmap, "getPixel32", {1})), -1);
    EXPECT_EQ(number(call(bitmap, "getPixel32", {3, 0})), 0);
    EXPECT_EQ(number(call(bitmap, "getPixel32", {Value(), 0})), -1); // (0, 0) is white
    EXPECT_EQ(number(vm.get_member(bitmap, "width")), 3);
    EXPECT_EQ(vm.to_string(vm.get_member(bitmap, "rectangle")), "(x=0, y=0, w=3, h=3)");
    call(bitmap, "dispose");
    for (const char* property : {"width", "height", "transparent", "rectangle"})
        EXPECT_EQ(number(vm.get_member(bitmap, property)), -1) << property;
    EXPECT_EQ(number(call(bitmap, "getPixel", {0, 0})), -1);
    EXPECT_EQ(number(call(bitmap, "compare", {make({3, 3})})), -1);
}

TEST_F(BitmapDataTest, FillRectClipsToTheBitmap) {
    Value bitmap = make({4, 4, true, 0});
    call(bitmap, "fillRect", {rectangle(-2, 2, 4, 10), double(0xFF00FF00u)});
    EXPECT_EQ(pixel(bitmap, 0, 3), 0xFF00FF00u);
    EXPECT_EQ(pixel(bitmap, 1, 2), 0xFF00FF00u);
    EXPECT_EQ(pixel(bitmap, 2, 2), 0u);
    EXPECT_EQ(pixel(bitmap, 0, 1), 0u);
}

TEST_F(BitmapDataTest, CompareReportsSizesAndDifferences) {
    Value a = make({2, 2});
    EXPECT_EQ(number(call(a, "compare")), -1);
    EXPECT_EQ(number(call(a, "compare", {Value::null()})), -2);
    EXPECT_EQ(number(call(a, "compare", {make({3, 2})})), -3);
    EXPECT_EQ(number(call(a, "compare", {make({2, 3})})), -4);
    EXPECT_EQ(number(call(a, "compare", {make({2, 2})})), 0);
    Value b = make({2, 2});
    call(b, "setPixel32", {0, 0, double(0xFF333333u)});
    call(b, "setPixel32", {1, 0, double(0x80FFFFFFu)});
    Value difference = call(a, "compare", {b});
    ASSERT_TRUE(difference.is_object());
    EXPECT_EQ(pixel(difference, 0, 0), 0xFFCCCCCCu);
    EXPECT_EQ(pixel(difference, 1, 0) >> 24, 0x7Fu);
    EXPECT_EQ(pixel(difference, 1, 1), 0u);
}

TEST_F(BitmapDataTest, HitTestAgainstPointsRectanglesAndBitmaps) {
    // Transparent but for an opaque pixel at (1, 1) and a half-transparent one at (2, 1).
    Value bitmap = make({3, 3, true, 0});
    call(bitmap, "setPixel32", {1, 1, double(0xFF000000u)});
    call(bitmap, "setPixel32", {2, 1, double(0x80000000u)});
    struct Case {
        Value first;
        double threshold;
        Value second;
        bool hit;
    };
    const Case cases[] = {
        {point(0, 0), 255, point(1, 1), true},
        {point(0, 0), 255, point(2, 1), false},
        {point(0, 0), 128, point(2, 1), true},
        {point(10, 10), 255, point(11, 11), true},
        {point(0, 0), 0, point(0, 0), false}, // fully transparent pixels never hit
        {point(0, 0), 255, rectangle(1, 0, 1, 1), false},
        {point(0, 0), 255, rectangle(1, 0, 2, 2), true},
        {point(-1, 0), 255, rectangle(0, 0, 1, 2), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vm.to_boolean(call(bitmap, "hitTest", {c.first, c.threshold, c.second})), c.hit)
            << vm.to_string(c.second);
    Value other = make({1, 1, true, double(0xFF000000u)});
    EXPECT_TRUE(vm.to_boolean(call(bitmap, "hitTest", {point(0, 0), 255, other, point(1, 1), 255})));
    EXPECT_FALSE(vm.to_boolean(call(bitmap, "hitTest", {point(0, 0), 255, other, point(2, 1), 255})));
    EXPECT_TRUE(vm.to_boolean(call(bitmap, "hitTest", {point(0, 0), 128, other, point(2, 1), 255})));
    EXPECT_EQ(number(call(bitmap, "hitTest", {Value::null(), 0, point(0, 0)})), -2);
    EXPECT_EQ(number(call(bitmap, "hitTest", {point(0, 0), 0, Value(vm.new_object())})), -3);
    EXPECT_EQ(number(call(bitmap, "hitTest", {point(0, 0), 0, other})), -4);
}

TEST_F(BitmapDataTest, CopyPixelsReplacesOrMerges) {
    Value source = make({2, 2, true, double(0x80FF0000u)});
    Value target = make({3, 3, true, double(0xFF0000FFu)});
    call(target, "copyPixels", {source, rectangle(0, 0, 5, 5), point(2, 2)});
    EXPECT_EQ(pixel(target, 2, 2) >> 24, 0x80u);
    EXPECT_EQ(pixel(target, 1, 1), 0xFF0000FFu);
    call(target, "copyPixels", {source, rectangle(0, 0, 1, 1), point(0, 0), Value(), Value(), true});
    std::uint32_t merged = pixel(target, 0, 0);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(double(merged >> 16 & 0xFF), 128, 1);
    EXPECT_NEAR(double(merged & 0xFF), 127, 1);
    // The copy of a bitmap onto itself reads the pixels as they were.
    Value strip = make({3, 1, true, 0});
    call(strip, "setPixel32", {0, 0, double(0xFF112233u)});
    call(strip, "copyPixels", {strip, rectangle(0, 0, 2, 1), point(1, 0)});
    EXPECT_EQ(pixel(strip, 1, 0), 0xFF112233u);
    EXPECT_EQ(pixel(strip, 2, 0), 0u);
}

// A transparent alpha bitmap multiplies the source's alpha by its own from alphaPoint on and limits the
// copy to its pixels; an opaque one is ignored. An opaque target always gets the source laid over it.
TEST_F(BitmapDataTest, CopyPixelsThroughAnAlphaBitmapAndOntoAnOpaqueBitmap) {
    Value grey = make({4, 1, true, double(0xFF808080u)});
    Value half = make({2, 1, true, double(0x80000000u)}); // the alpha bitmap: two pixels wide
    call(half, "setPixel32", {1, 0, double(0x40000000u)});
    Value opaque_alpha = make({1, 1, false});
    struct Case {
        const char* what;
        bool transparent_target;
        Value alpha;
        bool merge;
        std::uint32_t expected[4]; // the target's row after the copy, from (0, 0) on
    };
    const Case cases[] = {
        {"alpha bitmap, replaced", true, half, false, {0xFF0000FFu, 0x80808080u, 0x40808080u, 0xFF0000FFu}},
        {"alpha bitmap, merged", true, half, true, {0xFF0000FFu, 0xFF4040C0u, 0xFF2020DFu, 0xFF0000FFu}},
        {"opaque alpha bitmap",
         true,
         opaque_alpha,
         false,
         {0xFF0000FFu, 0xFF808080u, 0xFF808080u, 0xFF808080u}},
        {"opaque target", false, half, false, {0xFF0000FFu, 0xFF4040C0u, 0xFF2020DFu, 0xFF0000FFu}},
    };
    for (const Case& c : cases) {
        Value target = make({4, 1, c.transparent_target, double(0xFF0000FFu)});
        // The source's pixels 1..3 go to 1..3, the alpha bitmap's (1, 0) lining up with source pixel 0.
        call(target, "copyPixels", {grey, rectangle(0, 0, 4, 1), point(1, 0), c.alpha, point(0, 0), c.merge});
        for (int x = 0; x < 4; ++x)
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(double(pixel(target, x, 0) >> shift & 0xFF),
                            double(c.expected[x] >> shift & 0xFF), 2)
                    << c.what << ", pixel " << x << ", bits from " << shift;
    }
}

// pixelDissolve changes exactly numPixels pixels of the rectangle; the seed it answers continues the
// same order, so two halves cover the rectangle. From the bitmap itself it sets the fill colour.
TEST_F(BitmapDataTest, PixelDissolveChangesAsManyPixelsAsAskedAndItsSeedContinues) {
    Value red = make({6, 5, true, double(0xFFFF0000u)});
    Value target = make({8, 6, true, 0});
    auto changed = [&] {
        int count = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint32_t p = pixel(target, x, y);
                EXPECT_TRUE(p == 0 || (p == 0xFFFF0000u && x >= 1 && x < 5 && y >= 2 && y < 5))
                    << x << "," << y;
                count += p != 0;
            }
        return count;
    };
    // A 4 by 3 rectangle of the source lands at (1, 2).
    Value seed = call(target, "pixelDissolve", {red, rectangle(0, 0, 4, 3), point(1, 2), 7, 5});
    EXPECT_EQ(changed(), 5);
    call(target, "pixelDissolve", {red, rectangle(0, 0, 4, 3), point(1, 2), seed, 7});
    EXPECT_EQ(changed(), 12);
    // The same seed picks the same pixels.
    Value again = make({8, 6, true, 0});
    EXPECT_EQ(number(call(again, "pixelDissolve", {red, rectangle(0, 0, 4, 3), point(1, 2), 7, 5})),
              number(seed));
    call(target, "fillRect", {rectangle(0, 0, 8, 6), 0});
    call(target, "pixelDissolve", {again, rectangle(0, 0, 8, 6), point(0, 0), 0, 48});
    EXPECT_EQ(changed(), 5);

    Value self = make({3, 3, true, double(0xFF00FF00u)});
    call(self, "pixelDissolve", {self, rectangle(0, 0, 3, 3), point(0, 0), 0, 9, double(0x80112233u)});
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pixel(self, i % 3, i / 3) >> 24, 0x80u);
    EXPECT_EQ(number(call(self, "pixelDissolve", {self})), -1);
}

TEST_F(BitmapDataTest, ThresholdSetsPassingPixelsAndCopiesTheRest) {
    Value source = make({2, 1, true, 0});
    call(source, "setPixel32", {0, 0, double(0xFF336699u)});
    call(source, "setPixel32", {1, 0, double(0x80000000u)});
    Value target = make({3, 1, true, 0});
    Value area = rectangle(0, 0, 2, 1);
    EXPECT_EQ(number(call(target, "threshold", {source, area, point(1, 0), ">="})), -1);
    EXPECT_EQ(number(call(target, "threshold", {Value::null(), area, point(1, 0), ">=", 0})), -2);
    EXPECT_EQ(number(call(target, "threshold", {source, Value(), point(1, 0), ">=", 0})), -4);
    EXPECT_EQ(number(call(target, "threshold",
                          {source, area, point(1, 0), ">=", double(0xFF000000u), double(0xFF00FF00u),
                           double(0xFF000000u), true})),
              1);
    EXPECT_EQ(pixel(target, 0, 0), 0u);
    EXPECT_EQ(pixel(target, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(pixel(target, 2, 0) >> 24, 0x80u);
    EXPECT_EQ(number(call(target, "threshold", {source, area, point(0, 0), "<>", 0})), 0);
}

// An operation threshold does not know counts as "<". An opaque bitmap takes the colour and the copied
// pixels as stored, premultiplied with their alpha, and getPixel32 hands them back that way.
TEST_F(BitmapDataTest, ThresholdStoresPixelsAsTheyAreEvenInOpaqueBitmaps) {
    Value source = make({2, 1, true, 0});
    call(source, "setPixel32", {0, 0, double(0x12395571u)});
    call(source, "setPixel32", {1, 0, double(0xFFFFFFFFu)});
    Value area = rectangle(0, 0, 2, 1);
    for (Value operation : {Value::null(), Value(">=("), Value("<")}) {
        Value target = make({2, 1, false, double(0xFFBBCCDDu)});
        EXPECT_EQ(number(call(target, "threshold",
                              {source, area, point(0, 0), operation, double(0x33333333u), double(0xAAAAAAAAu),
                               double(0x00FF0000u), true})),
                  1);
        EXPECT_EQ(pixel(target, 0, 0), 0xAA717171u);
        EXPECT_EQ(pixel(target, 1, 0), 0xFFFFFFFFu);
    }
    Value target = make({2, 1, false, double(0xFFBBCCDDu)});
    call(target, "threshold", {source, area, point(0, 0), "!=", 0, 0, 0, true});
    EXPECT_EQ(pixel(target, 0, 0), 0x12040608u);
}

} // namespace
} // namespace mv::engine::avm1::testing
