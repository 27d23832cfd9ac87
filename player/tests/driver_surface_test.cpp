// The driver's surfaces: sizes, rebuilds on size and alpha changes, the background callback, the debug
// frame, and the pixel routines.
#include "recording_driver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks a driver's pixel surfaces through a recording driver that counts rebuilds and change
// notices, then checks the two pixel helpers on plain values. The surface tests make a driver,
// call a setter or a drawing method, and compare the driver's fields with what GDI reports for the
// bitmap or with the pixels in memory. The surface made by the constructor is not counted, so an
// expected count of 1 means one rebuild by the call under test.
SIZE DibSize(HBITMAP Bitmap) {
    DIBSECTION ds{};
    // GetObjectW returns 0 for a null handle, so a missing bitmap shows up as 0 x 0 instead of
    // unset numbers.
    if (GetObjectW(Bitmap, sizeof(ds), &ds) == 0) return SIZE{0, 0};
    return SIZE{ds.dsBm.bmWidth, ds.dsBm.bmHeight};
}

std::unique_ptr<TRecordingDriver> MakeDriver(int32_t W, int32_t H, uint32_t Color = 0xFF000000) {
    return std::make_unique<TRecordingDriver>("base", W, H, Color);
}

TEST(DriverSurface, ConstructionSetsInitialSettingsAndSurface) {
    auto d = MakeDriver(7, 3);
    EXPECT_FALSE(d->FUpdateRects);
    EXPECT_FALSE(d->FDisableFlashCursor);
    EXPECT_TRUE(d->FDisableFlashMenu);
    EXPECT_EQ(d->FSkin, u"ClearOverAll");
    EXPECT_EQ(d->FVolume, 50);
    EXPECT_FALSE(d->FPause);
    EXPECT_FALSE(d->FIsFlv);
    EXPECT_EQ(d->GetOwner(), nullptr);
    ASSERT_NE(d->FBits, nullptr);
    EXPECT_EQ(d->FAlphaBits, nullptr);
    EXPECT_EQ(DibSize(d->FBitmap).cx, 7);
    EXPECT_EQ(DibSize(d->FBitmap).cy, 3);
    // Top-down, 32 bits, packed rows.
    EXPECT_EQ(d->FBitmapInfo.bmiHeader.biSize, 40u);
    // The negative height puts the top row first in memory, so pixel (x, y) lies at FBits[y *
    // width + x].
    EXPECT_EQ(d->FBitmapInfo.bmiHeader.biHeight, -3);
    EXPECT_EQ(d->FBitmapInfo.bmiHeader.biBitCount, 32);
    EXPECT_EQ(d->FBitmapInfo.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(d->FBitmapInfo.bmiHeader.biSizeImage, 0u);
    MvDCPixels px;
    ASSERT_TRUE(MvGetDCPixels(d->FDC, &px));
    // Drawing through the DC and writing through FBits must reach the same memory. A row of 7
    // pixels takes 28 bytes, already a multiple of 4, so no padding follows it.
    EXPECT_EQ(px.bits, reinterpret_cast<BYTE*>(d->FBits));
    EXPECT_EQ(px.stride, 7 * 4);
}

// The request is compared before its sides are raised to 1. A driver made as -5 x 10 stores 1 x
// 10, so asking for -5 x 10 again differs from the stored width and rebuilds.
TEST(DriverSurface, SetSizeRebuildsOnlyForANewRequest) {
    struct Case {
        int32_t initialW, initialH, w, h;
        bool rebuilt;
        int32_t expectW, expectH;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, 0, 0},     // a driver made at 0 x 0 has no surface, and (0, 0) keeps it so
        {0, 0, 0, 5, true, 1, 5},      // a side of 0 becomes 1
        {-5, 10, -5, 10, true, 1, 10}, // compared with the stored, floored size: rebuilt again
        {4, 4, 4, 4, false, 4, 4},     {4, 4, 9, 2, true, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialW << "x" << c.initialH << " -> " << c.w << "x" << c.h);
        auto d = MakeDriver(c.initialW, c.initialH);
        // Kept to show that an unchanged size leaves the very same bitmap in place, not just one
        // of equal size.
        HBITMAP before = d->FBitmap;
        d->SetSize(c.w, c.h);
        EXPECT_EQ(d->CreateSurfaceCount, c.rebuilt ? 1 : 0);
        EXPECT_EQ(d->SurfaceChangedCount, c.rebuilt ? 1 : 0);
        EXPECT_EQ(d->FWidth, c.expectW);
        EXPECT_EQ(d->FHeight, c.expectH);
        if (c.expectW == 0) {
            EXPECT_EQ(d->FBits, nullptr);
            EXPECT_EQ(d->FBitmap, nullptr);
        } else {
            ASSERT_NE(d->FBits, nullptr);
            EXPECT_EQ(DibSize(d->FBitmap).cx, c.expectW);
            EXPECT_EQ(DibSize(d->FBitmap).cy, c.expectH);
            // The handles are compared only where no rebuild is expected: GDI may hand out a freed
            // handle value again, so a new bitmap need not have a different one.
            if (!c.rebuilt) {
                EXPECT_EQ(d->FBitmap, before);
            }
        }
    }
}

// The top byte of the colour decides: 0 calls for the second, alpha surface, other values for the
// main one alone. Going from 0x80 to 0xFF rebuilds although neither has an alpha surface, while
// 0x00000000 to 0x00FFFFFF keeps the top byte and so both surfaces.
TEST(DriverSurface, SetBackColorRebuildsWhenTheAlphaByteChanges) {
    struct Case {
        uint32_t from, to;
        bool rebuilt, alphaSurface;
    };
    const Case cases[] = {
        {0xFF000000, 0xFF000000, false, false}, {0xFF102030, 0xFF405060, false, false},
        {0xFF000000, 0x00000000, true, true},   {0x00000000, 0xFF000000, true, false},
        {0x80000000, 0xFF000000, true, false},  {0x00000000, 0x00FFFFFF, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
        auto d = MakeDriver(5, 4, c.from);
        EXPECT_EQ(d->FAlphaBits != nullptr, (c.from >> 24) == 0);
        d->SetBackColor(c.to);
        EXPECT_EQ(d->FBackColor, c.to);
        EXPECT_EQ(d->CreateSurfaceCount, c.rebuilt ? 1 : 0);
        // Unlike SetSize, a colour change gives no SurfaceChanged notice, even when it rebuilds
        // the surface.
        EXPECT_EQ(d->SurfaceChangedCount, 0);
        EXPECT_NE(d->FBits, nullptr);
        EXPECT_EQ(d->FAlphaBits != nullptr, c.alphaSurface);
        EXPECT_EQ(d->FAlphaDC != nullptr, c.alphaSurface);
        if (c.alphaSurface) {
            EXPECT_EQ(DibSize(d->FAlphaBitmap).cx, 5);
            EXPECT_EQ(DibSize(d->FAlphaBitmap).cy, 4);
        }
    }
}

// Colour 0 gives the driver both surfaces, so the first call has two DCs and two bitmaps to
// release. The second call meets nothing but null fields.
TEST(DriverSurface, DestroySurfaceTwiceIsHarmless) {
    auto d = MakeDriver(3, 3, 0);
    d->DestroySurface();
    EXPECT_EQ(d->FDC, nullptr);
    EXPECT_EQ(d->FBitmap, nullptr);
    EXPECT_EQ(d->FAlphaDC, nullptr);
    EXPECT_EQ(d->FAlphaBitmap, nullptr);
    EXPECT_EQ(d->FBits, nullptr);
    EXPECT_EQ(d->FAlphaBits, nullptr);
    d->DestroySurface();
    EXPECT_EQ(d->FBits, nullptr);
}

TEST(DriverSurface, NewSurfacesAskForTheirBackground) {
    auto d = MakeDriver(6, 2);
    std::vector<RECT> asked;
    // Set after construction, so the request for the first 6 x 2 surface is not recorded.
    d->FOnPaintBackground = TmvRectEvent([&](TObject* Sender, const TRect& R) {
        EXPECT_EQ(Sender, d.get());
        asked.push_back(R);
    });
    d->SetSize(8, 3);
    // The top byte goes from 0xFF to 0, which rebuilds at the unchanged size and so asks for the
    // whole 8 x 3 background a second time.
    d->SetBackColor(0x00000000);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (RECT{0, 0, 8, 3}));
    EXPECT_EQ(asked[1], (RECT{0, 0, 8, 3}));
}

TEST(DriverSurface, UpdateRectFramesInRedOnlyWhenSwitchedOn) {
    auto d = MakeDriver(8, 6);
    FillPixels(d->FBits, 8, 6, 0, 0, 8, 6, 0xFF000000);
    const TRect r{2, 1, 6, 5};
    d->DrawUpdateRect(r);
    EXPECT_EQ(d->FBits[1 * 8 + 2], 0xFF000000u) << "frames are off by default";

    d->FUpdateRects = true;
    d->DrawUpdateRect(r);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
            // Right and bottom are exclusive: the rectangle 2, 1, 6, 5 covers columns 2 to 5 and
            // rows 1 to 4, so its frame runs through column 5 and row 4. Pixels inside the frame
            // keep their black.
            bool border = inside && (x == 2 || x == 5 || y == 1 || y == 4);
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(d->FBits[y * 8 + x], border ? 0xFFFF0000u : 0xFF000000u);
        }
}

TEST(DriverPixels, FillPixelsClipsToTheSurface) {
    struct Case {
        RECT r;
        const char* expect; // 4 x 3 surface, row by row
    };
    const Case cases[] = {
        {{1, 1, 3, 2},
         "...."
         ".##."
         "...."},
        {{2, 1, 9, 9},
         "...."
         "..##"
         "..##"}, // past the right and bottom edges
        {{-3, -3, 1, 1},
         "#..."
         "...."
         "...."}, // before the left and top edges
        {{2, 0, 2, 3},
         "...."
         "...."
         "...."}, // empty
        {{3, 2, 1, 0},
         "...."
         "...."
         "...."}, // inverted
        {{5, 5, 8, 8},
         "...."
         "...."
         "...."}, // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        uint32_t px[12] = {};
        FillPixels(px, 4, 3, c.r.left, c.r.top, c.r.right, c.r.bottom, 0xAABBCCDD);
        std::string got;
        // A question mark stands for a value that is neither the fill nor the initial zero, so a
        // half-written pixel cannot pass for either.
        for (uint32_t p : px)
            got += p == 0xAABBCCDD ? '#' : p == 0 ? '.' : '?';
        EXPECT_EQ(got, c.expect);
    }
}

// A COLORREF holds red in its lowest byte, a surface pixel holds blue there. RGB(0x12, 0x34, 0x56)
// is 0x00563412 and becomes 0xFF123456, with the top byte set to opaque.
TEST(DriverPixels, ColorToPixelSwapsRedAndBlueAndIsOpaque) {
    EXPECT_EQ(ColorToPixel(RGB(0x12, 0x34, 0x56)), 0xFF123456u);
    EXPECT_EQ(ColorToPixel(0x00000000), 0xFF000000u);
    EXPECT_EQ(ColorToPixel(RGB(255, 0, 0)), 0xFFFF0000u);
    EXPECT_EQ(ColorToPixel(RGB(0, 0, 255)), 0xFF0000FFu);
}

} // namespace
