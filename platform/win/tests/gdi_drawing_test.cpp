// GDI drawing into DIB sections: blits, fills, rectangles, lines, pixels, text and pixel access.
#include "support/dib_surface.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Surface pixels are 0xAARRGGBB, while the RGB macro used for pens and brushes puts red in the
// lowest byte. RGB(255, 0, 0) is therefore 0x000000FF as a COLORREF but is expected in the bitmap
// as 0xFFFF0000.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
// Zero in the alpha byte too, so an untouched pixel differs from one drawn in black, which GDI
// output here stores as 0xFF000000.
constexpr uint32_t kBlank = 0x00000000u;

// Turns pixels into letters so that a whole surface can be compared as rows of text. Black is K
// and blank is a dot; mixing them up would hide a fill that ran in the wrong colour.
const std::map<uint32_t, char> kLegend = {
    {kBlank, '.'}, {kRed, 'R'}, {kBlue, 'B'}, {0xFF000000u, 'K'}, {0xFFFFFFFFu, 'W'}};

} // namespace

TEST(GdiFill, FillsAreOpaqueAndClipped) {
    DibSurface s(6, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom edges are exclusive: the clip (1,1)-(4,3) leaves columns 1 to 3 and rows 1
    // to 2, the block of R in the picture below.
    IntersectClipRect(s.dc, 1, 1, 4, 3);
    const RECT all = {0, 0, 6, 4};
    EXPECT_EQ(FillRect(s.dc, &all, red), 1);
    EXPECT_EQ(s.picture(kLegend), (std::vector<std::string>{"......", ".RRR..", ".RRR..", "......"}));
    // An inverted rectangle is empty for FillRect, and a system colour index + 1 is a brush.
    SelectClipRgn(s.dc, nullptr);
    // Left 5 is beyond right 4 and top 3 beyond bottom 0. Were the corners swapped into order,
    // column 4 of rows 0 to 2 would be filled, so (4,0) is the pixel to look at. The call still
    // returns 1.
    const RECT inverted = {5, 3, 4, 0};
    EXPECT_EQ(FillRect(s.dc, &inverted, red), 1);
    EXPECT_EQ(s.at(4, 0), kBlank);
    const RECT corner = {5, 3, 6, 4};
    EXPECT_EQ(FillRect(s.dc, &corner, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1))), 1);
    EXPECT_EQ(s.at(5, 3), 0xFFFFFFFFu);
    DeleteObject(red);
}

TEST(GdiFill, PatBltUsesTheBrushAndRefusesUnsupportedOperations) {
    DibSurface s(4, 2);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(s.dc, blue);
    // From the corner (3,2), an extent of -2 both ways covers columns 1 to 2 and rows 0 to 1.
    EXPECT_TRUE(PatBlt(s.dc, 3, 2, -2, -2, PATCOPY)); // negative extents count back from the corner
    // BLACKNESS ignores the selected brush, so this one pixel turns black although blue is
    // selected.
    EXPECT_TRUE(PatBlt(s.dc, 0, 0, 1, 1, BLACKNESS));
    EXPECT_EQ(s.picture(kLegend), (std::vector<std::string>{"KBB.", ".BB."}));
    // Both operations are refused as a whole; the pixel at (0,0) is checked afterwards to show
    // that the failed calls wrote nothing.
    EXPECT_FALSE(PatBlt(s.dc, 0, 0, 4, 2, PATINVERT));
    EXPECT_FALSE(BitBlt(s.dc, 0, 0, 4, 2, s.dc, 0, 0, SRCAND));
    EXPECT_EQ(s.at(0, 0), 0xFF000000u);
    // Selecting a stock brush takes blue out of the DC first, since a GDI object must not be
    // deleted while it is selected. The pens and brushes in the tests below are put back for the
    // same reason.
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(GdiRectangle, OutlineOnTheBorderPixelsWithBrushInside) {
    struct Case {
        const char* what;
        int pen;   // stock pen, or -1 for a red 1-pixel pen
        int brush; // stock brush, or -1 for a blue brush
        std::vector<std::string> expected;
    };
    // The rectangle drawn is (0,0)-(4,3) with exclusive right and bottom, so the outline runs over
    // columns 0 and 3 and rows 0 and 2. That leaves two pixels for the brush, (1,1) and (2,1).
    // With the null pen the fill covers columns 0 to 2 and rows 0 to 1.
    const Case cases[] = {
        {"pen and brush", -1, -1, {"RRRR..", "RBBR..", "RRRR..", "......"}},
        {"hollow brush", -1, HOLLOW_BRUSH, {"RRRR..", "R..R..", "RRRR..", "......"}},
        // Without an outline the fill stops one pixel short on the right and at the bottom.
        {"null pen", NULL_PEN, -1, {"BBB...", "BBB...", "......", "......"}},
        {"null pen, hollow brush", NULL_PEN, HOLLOW_BRUSH, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases) {
        // A new surface for each case, as the picture compares every pixel and leftovers of the
        // previous case would show.
        DibSurface s(6, 4);
        HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        SelectObject(s.dc, c.pen < 0 ? red : GetStockObject(c.pen));
        SelectObject(s.dc, c.brush < 0 ? blue : GetStockObject(c.brush));
        EXPECT_TRUE(Rectangle(s.dc, 0, 0, 4, 3)) << c.what;
        EXPECT_EQ(s.picture(kLegend), c.expected) << c.what;
        SelectObject(s.dc, GetStockObject(BLACK_PEN));
        SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(red);
        DeleteObject(blue);
    }
}

TEST(GdiRectangle, FollowsTheOriginAndTheClip) {
    DibSurface s(6, 5);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(s.dc, red);
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    SetViewportOrgEx(s.dc, 2, 1, nullptr);
    IntersectClipRect(s.dc, -2, -1, 2, 10);    // device columns 0..3
    // Put in order, the corners are (-1,0) and (3,3), which the origin (2,1) moves to device
    // (1,1)-(5,4). The right edge falls on column 4, outside the clip, so the outline stays open
    // on that side.
    EXPECT_TRUE(Rectangle(s.dc, 3, 3, -1, 0)); // corners in any order
    EXPECT_EQ(s.picture(kLegend),
              (std::vector<std::string>{"......", ".RRR..", ".R....", ".RRR..", "......"}));
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST(GdiBitBlt, CopiesAllFourBytesUnchanged) {
    DibSurface src(2, 1);
    DibSurface dst(2, 1, 0xFFFFFFFFu);
    // The alpha byte has to survive the copy as it is, neither blended with the destination nor
    // forced to opaque.
    src.px[0] = 0x80402010u; // a premultiplied, half-transparent pixel
    // A pixel of all zeros must also overwrite the white destination and not be taken as
    // transparent.
    src.px[1] = 0x00000000u;
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY | NOMIRRORBITMAP));
    EXPECT_EQ(dst.px[0], 0x80402010u);
    EXPECT_EQ(dst.px[1], 0x00000000u);
}

TEST(GdiBitBlt, HonoursDestinationClipBothOriginsAndSourceBounds) {
    DibSurface src(4, 4);
    // Each source pixel carries its index plus one in the low bits, so a wrong offset shows up as
    // a wrong number instead of a colour that happens to match.
    for (int i = 0; i < 16; ++i)
        src.px[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    DibSurface dst(8, 6, 0xFFFFFFFFu);
    SetViewportOrgEx(dst.dc, 1, 1, nullptr); // logical (0,0) is device (1,1)
    SetWindowOrgEx(src.dc, -2, 0, nullptr);  // logical (0,0) is source device (2,0)
    IntersectClipRect(dst.dc, 0, 0, 6, 3);   // device (1,1)-(7,4)
    // The source clip must not matter.
    IntersectClipRect(src.dc, 0, 0, 1, 1);
    // 6x4 from source logical (0,1) = device (2,1): only columns 2..3 of the source exist.
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 6, 4, src.dc, 0, 1, SRCCOPY));
    auto expect = [&](int x, int y, uint32_t v) { EXPECT_EQ(dst.at(x, y), v) << x << "," << y; };
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Source columns 2 to 3 land on destination columns 1 to 2. Rows 1 to 3 are all that
            // the source has left below its first row, and the destination clip ends after row 3
            // as well.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 3;
            // dst device (x,y) <- src device (x - 1 + 2, y - 1 + 1)
            expect(x, y, inside ? 0xFF000000u | static_cast<uint32_t>(y * 4 + (x + 1) + 1) : 0xFFFFFFFFu);
        }
    }
}

TEST(GdiBitBlt, OverlappingCopiesWithinOneBitmap) {
    // Both directions are needed because a plain loop gets one of them right by luck. Copying down
    // and to the right from the top-left pixel on would read pixels it has already overwritten;
    // copying up and to the left has that trouble when it starts at the other end.
    for (int direction : {+1, -1}) {
        DibSurface s(6, 6);
        for (int i = 0; i < 36; ++i)
            s.px[i] = static_cast<uint32_t>(i);
        // The expected values come from this snapshot, since the copy destroys part of its own
        // source.
        std::vector<uint32_t> before(s.px, s.px + 36);
        // Shift a 4x4 block by one pixel diagonally, onto itself.
        const int from = direction > 0 ? 0 : 1;
        const int to = direction > 0 ? 1 : 0;
        EXPECT_TRUE(BitBlt(s.dc, to, to, 4, 4, s.dc, from, from, SRCCOPY));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                EXPECT_EQ(s.at(to + x, to + y), before[(from + y) * 6 + from + x])
                    << direction << ":" << x << "," << y;
            }
        }
    }
}

TEST(GdiBitBlt, MissingPixelsOnEitherSideDrawNothing) {
    DibSurface dst(2, 2, kRed);
    // A DC without a DIB section has no pixels to reach. Drawing to it or from it still reports
    // success, while GetPixel and MvGetDCPixels, which have to deliver something, report failure.
    HDC empty = CreateCompatibleDC(nullptr); // only the 1x1 default bitmap
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 2, 2, empty, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(empty, 0, 0, 2, 2, dst.dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(Rectangle(empty, 0, 0, 5, 5));
    EXPECT_TRUE(TextOutW(empty, 0, 0, u"x", 1));
    EXPECT_EQ(GetPixel(empty, 0, 0), CLR_INVALID);
    // The blit from the empty DC must leave the destination red, not clear it.
    EXPECT_EQ(dst.count_not(kRed), 0);
    MvDCPixels pixels;
    EXPECT_FALSE(MvGetDCPixels(empty, &pixels));
    DeleteDC(empty);
}

TEST(GdiStretchBlt, NearestNeighbourScaling) {
    DibSurface src(2, 1);
    src.px[0] = kRed;
    src.px[1] = kBlue;
    DibSurface dst(4, 2);
    // Twice the width and twice the height: each source pixel becomes a 2x2 block.
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.picture(kLegend), (std::vector<std::string>{"RRBB", "RRBB"}));
    // Shrinking samples source pixels 1 and 3; pixel 3 lies outside the source and leaves red in place.
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.picture(kLegend), (std::vector<std::string>{"BRBB", "RRBB"}));
}

TEST(GdiLines, OnePixelLinesLeaveOutTheirLastPixel) {
    DibSurface s(5, 5);
    // A pen width of 0 means one pixel.
    HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    SelectObject(s.dc, red);
    POINT previous = {-1, -1};
    EXPECT_TRUE(MoveToEx(s.dc, 0, 0, &previous));
    EXPECT_TRUE(LineTo(s.dc, 4, 0));
    EXPECT_TRUE(LineTo(s.dc, 4, 4));
    EXPECT_TRUE(MoveToEx(s.dc, 0, 1, nullptr));
    // Draws (0,1), (1,2) and (2,3) and leaves out (3,4), so the last row of the picture stays
    // blank.
    EXPECT_TRUE(LineTo(s.dc, 3, 4));
    POINT now = {};
    GetCurrentPositionEx(s.dc, &now);
    // The current position moves to the end point even though that pixel was not drawn.
    EXPECT_EQ(now, (POINT{3, 4}));
    // (4,0) is left out by the first line but drawn as the start of the second.
    EXPECT_EQ(s.picture(kLegend), (std::vector<std::string>{"RRRRR", "R...R", ".R..R", "..R.R", "....."}));
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    // Would run along row 4 from (3,4) through (1,4) if the null pen drew anything.
    EXPECT_TRUE(LineTo(s.dc, 0, 4));
    EXPECT_EQ(s.at(1, 4), kBlank);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST(GdiLines, PolylineAndPolygonOutline) {
    DibSurface s(5, 4);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(s.dc, red);
    SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    // The four corners without a repeat of the first: Polygon adds the closing line from (0,3) to
    // (0,0). No corner is missing, because the end pixel left out by one side is the start of the
    // next.
    const POINT box[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    EXPECT_TRUE(Polygon(s.dc, box, 4));
    EXPECT_EQ(s.picture(kLegend), (std::vector<std::string>{"RRRR.", "R..R.", "R..R.", "RRRR."}));
    // One point makes no line, and a null array is refused whatever the count says.
    EXPECT_FALSE(Polyline(s.dc, box, 1));
    EXPECT_FALSE(Polygon(s.dc, nullptr, 3));
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

TEST(GdiShapes, EllipseStaysInsideItsBox) {
    DibSurface s(12, 10);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(s.dc, blue);
    EXPECT_TRUE(Ellipse(s.dc, 1, 1, 11, 9));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The box (1,1)-(11,9) has exclusive right and bottom, so column 10 and row 8 are the
            // last that the ellipse may touch.
            if (x < 1 || x > 10 || y < 1 || y > 8) {
                EXPECT_EQ(s.at(x, y), kBlank) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(s.at(6, 5), kBlue);       // the middle is filled
    EXPECT_EQ(s.at(1, 1), kBlank);      // corners of the box stay clear
    EXPECT_EQ(s.at(1, 5), 0xFF000000u); // the black outline touches the box's left edge
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(blue);
}

TEST(GdiPixels, SetAndGetFollowOriginAndClip) {
    DibSurface s(4, 4);
    SetViewportOrgEx(s.dc, 1, 1, nullptr);
    IntersectClipRect(s.dc, 0, 0, 2, 2);
    // Logical (1,0) with the viewport origin (1,1) is device (2,1). The return value is the colour
    // that was set.
    EXPECT_EQ(SetPixel(s.dc, 1, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
    EXPECT_EQ(s.at(2, 1), kRed);
    EXPECT_EQ(GetPixel(s.dc, 1, 0), RGB(255, 0, 0));
    // Logical (2,0) is device (3,1), which the bitmap has but the clip (1,1)-(3,3) does not.
    // Reading it fails in the same way as writing.
    EXPECT_EQ(SetPixel(s.dc, 2, 0, RGB(255, 0, 0)), CLR_INVALID); // outside the clip
    EXPECT_EQ(GetPixel(s.dc, 2, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(s.dc, -5, 0), CLR_INVALID); // outside the bitmap
    // Exactly one pixel differs, so the refused SetPixel did not write anywhere else.
    EXPECT_EQ(s.count_not(kBlank), 1);
}

TEST(GdiPixelAccess, ReportsBitsClipAndOrigin) {
    DibSurface s(10, 8);
    MvDCPixels p;
    ASSERT_TRUE(MvGetDCPixels(s.dc, &p));
    // The bits are the surface's own memory and not a copy, so whatever is written through them
    // appears in the bitmap.
    EXPECT_EQ(p.bits, reinterpret_cast<BYTE*>(s.px));
    EXPECT_EQ(p.width, 10);
    EXPECT_EQ(p.height, 8);
    // The stride is in bytes: 10 pixels of 4 bytes each.
    EXPECT_EQ(p.stride, 40);
    // With no clip set, the list still holds one rectangle, the whole bitmap.
    ASSERT_EQ(p.clip.size(), 1u);
    EXPECT_EQ(p.clip[0], (RECT{0, 0, 10, 8}));
    EXPECT_EQ(p.origin, (POINT{0, 0}));

    SetViewportOrgEx(s.dc, 5, 2, nullptr);
    SetWindowOrgEx(s.dc, 1, 1, nullptr);
    IntersectClipRect(s.dc, -10, -10, 3, 3); // device (-6,-9)-(7,4), cut to the bitmap
    ExcludeClipRect(s.dc, 0, 0, 1, 1);       // device (4,1)-(5,2)
    ASSERT_TRUE(MvGetDCPixels(s.dc, &p));
    // Viewport origin minus window origin: 5 - 1 and 2 - 1.
    EXPECT_EQ(p.origin, (POINT{4, 1}));
    // A region with a hole can be cut into rectangles in several ways. The test therefore adds up
    // the area and checks bounds instead of expecting a certain list, and any valid split passes.
    int area = 0;
    for (const RECT& r : p.clip) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, 7);
        EXPECT_LE(r.bottom, 4);
        // Device pixel (4,1) is the one excluded, so no rectangle may contain it.
        EXPECT_FALSE(r.left <= 4 && 4 < r.right && r.top <= 1 && 1 < r.bottom);
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    // Columns 0 to 6 and rows 0 to 3 make 28 pixels, less the hole. Given the bounds and the hole
    // checked above, a total of 27 also speaks against overlapping rectangles.
    EXPECT_EQ(area, 7 * 4 - 1);
    EXPECT_FALSE(MvGetDCPixels(nullptr, &p));
}

TEST(GdiRobustness, ExtremeCoordinatesAreHarmless) {
    DibSurface s(8, 8);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 0x7FFFFFFF, RGB(0, 0, 255));
    SelectObject(s.dc, red);
    // The lowest int is written as a subtraction because 0x80000000 on its own is an unsigned
    // literal.
    constexpr int kMin = -0x7FFFFFFF - 1, kMax = 0x7FFFFFFF;
    // Lines that reach far off the bitmap still land on the right pixels.
    EXPECT_TRUE(MoveToEx(s.dc, kMin, 3, nullptr));
    EXPECT_TRUE(LineTo(s.dc, kMax, 3));
    // The slope is exactly 1 and the line passes through (0,0), so it crosses the surface on its
    // diagonal. Cutting the ends off at the bitmap's edge with rounding would shift it.
    EXPECT_TRUE(MoveToEx(s.dc, -1000000, -1000000, nullptr));
    EXPECT_TRUE(LineTo(s.dc, 1000000, 1000000));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(s.at(x, y), (y == 3 || x == y) ? kRed : kBlank) << x << "," << y;
    }

    // Nothing below may crash or overflow (the sanitizer build watches); each call answers as usual.
    const POINT far[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}};
    const RECT huge = {kMin, kMin, kMax, kMax};
    for (POINT origin : {POINT{kMax, kMax}, POINT{kMin, kMax}}) {
        SetViewportOrgEx(s.dc, origin.x, origin.y, nullptr);
        // Adds the same extreme again on top of the origin just set; kMax + kMax does not fit in
        // an int.
        OffsetViewportOrgEx(s.dc, origin.x, origin.y, nullptr);
        SetWindowOrgEx(s.dc, origin.y, kMin, nullptr);
        // The widest possible pen, so that growing a shape by half the pen width also goes past
        // the range of int.
        SelectObject(s.dc, wide);
        EXPECT_TRUE(Rectangle(s.dc, kMin, kMin, kMax, kMax));
        EXPECT_TRUE(Ellipse(s.dc, kMin, kMin, kMax, kMax));
        EXPECT_TRUE(Polygon(s.dc, far, 3));
        EXPECT_TRUE(LineTo(s.dc, kMin, kMax));
        SelectObject(s.dc, red);
        EXPECT_TRUE(Polyline(s.dc, far, 3));
        EXPECT_EQ(FillRect(s.dc, &huge, GetStockObject(BLACK_BRUSH)), 1);
        EXPECT_TRUE(BitBlt(s.dc, kMin, kMin, kMax, kMax, s.dc, kMax, kMax, SRCCOPY));
        EXPECT_TRUE(StretchBlt(s.dc, kMin, 0, kMax, 5, s.dc, 0, kMin, 3, kMax, SRCCOPY));
        EXPECT_TRUE(PatBlt(s.dc, kMax, kMax, kMax, kMax, WHITENESS));
        EXPECT_TRUE(TextOutW(s.dc, kMax, kMin, u"x", 1));
        // Far outside the surface, so this one is expected to answer with CLR_INVALID while the
        // drawing calls report success.
        EXPECT_EQ(SetPixel(s.dc, kMin, kMax, 0), CLR_INVALID);
        IntersectClipRect(s.dc, kMin, kMin, kMax, kMax);
        // Done twice, because the first shift alone may still fit where the second goes beyond it.
        OffsetClipRgn(s.dc, kMax, kMax);
        OffsetClipRgn(s.dc, kMax, kMax);
        POINT p = {kMax, kMin};
        EXPECT_TRUE(LPtoDP(s.dc, &p, 1));
        EXPECT_TRUE(DPtoLP(s.dc, &p, 1));
        RECT box;
        GetClipBox(s.dc, &box);
        // Removes the clip so that the second origin starts without the first one's leftovers.
        SelectClipRgn(s.dc, nullptr);
    }
    HRGN r = CreateRectRgn(kMin, kMin, kMax, kMax);
    // Any answer but ERROR will do: what is left of a region pushed past the coordinate range is
    // not fixed here.
    EXPECT_NE(OffsetRgn(r, kMax, kMax), ERROR);
    EXPECT_NE(OffsetRgn(r, kMax, kMax), ERROR);
    DeleteObject(r);
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
    DeleteObject(wide);
}

// ---- Text --------------------------------------------------------------------------------------------

namespace {
HFONT sans(int height, LONG weight = FW_NORMAL) {
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
}
} // namespace

TEST(GdiText, DrawsInTheTextColourInsideTheClipOnly) {
    DibSurface s(80, 30, 0xFFFFFFFFu);
    HFONT font = sans(-16);
    SelectObject(s.dc, font);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkMode(s.dc, TRANSPARENT);
    // Leaves columns 0 to 19, while eight letters of this size run on well beyond that.
    IntersectClipRect(s.dc, 0, 0, 20, 30);
    EXPECT_TRUE(TextOutW(s.dc, 2, 2, u"HHHHHHHH", 8));
    int inside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            const uint32_t p = s.at(x, y);
            if (p == 0xFFFFFFFFu) continue;
            EXPECT_LT(x, 20) << "drawn outside the clip at " << x << "," << y;
            EXPECT_EQ(p >> 24, 0xFFu);          // opaque
            EXPECT_EQ((p >> 16) & 0xFF, 0xFFu); // red stays full: only green and blue drop toward red
            ++inside;
        }
    }
    // Guards against a pass by default: if no text were drawn, the loop above would find nothing
    // to object to.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(s.at(6, 10), kRed); // the first H's left stem, fully covered
    DeleteObject(font);
}

TEST(GdiText, OpaqueBackgroundsAndExtTextOutOptions) {
    DibSurface s(60, 30);
    HFONT font = sans(-12);
    SelectObject(s.dc, font);
    SetBkColor(s.dc, RGB(0, 0, 255));
    // ETO_OPAQUE fills its rectangle; ETO_CLIPPED keeps the text inside it.
    SetBkMode(s.dc, TRANSPARENT);
    const RECT box = {0, 0, 10, 10};
    EXPECT_TRUE(ExtTextOutW(s.dc, 2, 4, ETO_OPAQUE | ETO_CLIPPED, &box, u"WWWW", 4, nullptr));
    // These two pixels lie in the box but outside the text, which starts at (2,4). With the
    // background mode TRANSPARENT, just the ETO_OPAQUE fill can have coloured them.
    EXPECT_EQ(s.at(9, 1), kBlue); // above the text cell
    EXPECT_EQ(s.at(0, 9), kBlue); // left of it
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (x >= 10 || y >= 10) {
                EXPECT_EQ(s.at(x, y), kBlank) << x << "," << y;
            }
        }
    }
    // In OPAQUE mode the text cell gets the background colour.
    SetBkMode(s.dc, OPAQUE);
    // The measured extent predicts the cell that is painted next. From (20,12), its first and last
    // pixel must be blue, and the neighbours just past its width and height must be blank.
    SIZE extent = {};
    EXPECT_TRUE(GetTextExtentPoint32W(s.dc, u"ab", 2, &extent));
    EXPECT_TRUE(TextOutW(s.dc, 20, 12, u"ab", 2));
    EXPECT_EQ(s.at(20, 12), kBlue);
    EXPECT_EQ(s.at(20 + extent.cx - 1, 12 + extent.cy - 1), kBlue);
    EXPECT_EQ(s.at(20 + extent.cx, 12), kBlank);
    EXPECT_EQ(s.at(20, 12 + extent.cy), kBlank);
    DeleteObject(font);
}

TEST(GdiText, MetricsAndExtentsFollowTheFontSize) {
    HDC screen = GetDC(nullptr);
    HFONT small = sans(-10);
    HFONT large = sans(-20);
    // Kept so that the screen DC gets its own font back before it is released and the test fonts
    // are deleted.
    HGDIOBJ original = SelectObject(screen, small);
    TEXTMETRICW tm_small = {}, tm_large = {};
    SIZE s_small = {}, s_large = {}, empty = {};
    EXPECT_TRUE(GetTextMetricsW(screen, &tm_small));
    EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Hello", 5, &s_small));
    // A length of 0 measures nothing across but still gives the height of a line.
    EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Hello", 0, &empty));
    SelectObject(screen, large);
    EXPECT_TRUE(GetTextMetricsW(screen, &tm_large));
    EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Hello", 5, &s_large));

    EXPECT_EQ(tm_small.tmHeight, tm_small.tmAscent + tm_small.tmDescent);
    EXPECT_GE(tm_small.tmHeight, 10);
    EXPECT_EQ(tm_small.tmHeight - tm_small.tmInternalLeading, 10); // negative height = character height
    EXPECT_EQ(s_small.cy, tm_small.tmHeight);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, tm_small.tmHeight);
    // The large font is twice the small one. Asking for more than 1.5 times leaves room for glyph
    // widths that are rounded at each size.
    EXPECT_GT(s_large.cx, s_small.cx * 3 / 2);
    EXPECT_GT(tm_large.tmHeight, tm_small.tmHeight * 3 / 2);

    // A positive height asks for the whole cell.
    HFONT cell = sans(20);
    SelectObject(screen, cell);
    TEXTMETRICW tm_cell = {};
    EXPECT_TRUE(GetTextMetricsW(screen, &tm_cell));
    EXPECT_NEAR(tm_cell.tmHeight, 20, 1);

    SelectObject(screen, original);
    ReleaseDC(nullptr, screen);
    for (HFONT f : {small, large, cell})
        DeleteObject(f);
}

TEST(GdiText, DrawTextCalcRectMeasuresAndAligns) {
    DibSurface s(120, 60);
    HFONT font = sans(-12);
    SelectObject(s.dc, font);
    TEXTMETRICW tm = {};
    GetTextMetricsW(s.dc, &tm);
    // The size of the bare word is the yardstick for the checks that follow.
    SIZE one = {};
    GetTextExtentPoint32W(s.dc, u"Open", 4, &one);

    // An empty rectangle away from (0,0): DT_CALCRECT keeps the left and top corner and moves the
    // right and bottom edges to fit the text.
    RECT r = {5, 7, 5, 7};
    EXPECT_EQ(DrawTextW(s.dc, u"&Open", -1, &r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(r, (RECT{5, 7, 5 + one.cx, 7 + tm.tmHeight})); // the prefix mark takes no room
    r = {0, 0, 0, 0};
    DrawTextW(s.dc, u"&Open", -1, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    // With DT_NOPREFIX the ampersand is an ordinary character and adds its own width.
    EXPECT_GT(r.right, one.cx);
    r = {0, 0, 0, 0};
    // A lone line feed and a carriage return with line feed each count as one break, so there are
    // three lines and not four.
    EXPECT_EQ(DrawTextW(s.dc, u"Open\nOpen\r\nOpen", -1, &r, DT_CALCRECT), 3 * tm.tmHeight);
    EXPECT_EQ(r.right, one.cx);
    // Wide enough for one word but not for two with a space, so the text must break once.
    r = {0, 0, one.cx + 2, 0};
    EXPECT_EQ(DrawTextW(s.dc, u"Open Open", -1, &r, DT_CALCRECT | DT_WORDBREAK), 2 * tm.tmHeight);
    EXPECT_EQ(s.count_not(kBlank), 0); // measuring draws nothing

    // Right- and bottom-aligned single lines end at the box's edges.
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    RECT box = {10, 10, 110, 50};
    const int height = DrawTextW(s.dc, u"Open", 4, &box, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    // For bottom-aligned text the result is the distance from the top of the box to the end of the
    // text, 50 - 10, and not the height of the line.
    EXPECT_EQ(height, 40);
    // The text cell ends at the exclusive corner (110,50), so (109,49) is its last pixel. The next
    // check takes its first pixel, and the two after that the blank pixels just left of and above
    // it.
    EXPECT_EQ(s.at(109, 49), kBlue);
    EXPECT_EQ(s.at(110 - one.cx, 50 - tm.tmHeight), kBlue);
    EXPECT_EQ(s.at(110 - one.cx - 1, 49), kBlank);
    EXPECT_EQ(s.at(109, 50 - tm.tmHeight - 1), kBlank);
    // Null text is answered with 0, even with a length of 3 given.
    EXPECT_EQ(DrawTextW(s.dc, nullptr, 3, &box, 0), 0);
    DeleteObject(font);
}

// fontconfig 2.14 loses a few bytes while parsing its configuration files at first use; that is the
// library's, not ours, and would hide real leaks behind it in sanitizer runs.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
