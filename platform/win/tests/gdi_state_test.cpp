// GDI object and DC state: layouts, handles, selection, regions, clipping, SaveDC/RestoreDC, origins.
#include "support/dib_surface.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <cstddef>

// These sizes and offsets are checked at compile time because callers pass sizeof to the API and
// read fields at fixed places. BITMAPINFO is the 40-byte header plus one 4-byte RGBQUAD. LOGFONTW
// is 28 bytes of numbers followed by 32 characters of 2 bytes, giving 92, so a build whose WCHAR
// is 4 bytes wide stops here.
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(BITMAPINFO) == 44);
static_assert(sizeof(LOGFONTW) == 92);
static_assert(sizeof(TEXTMETRICW) == 60);
static_assert(sizeof(LOGPEN) == 16);
static_assert(offsetof(LOGFONTW, lfFaceName) == 28);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);

namespace {

// Builds a header for CreateDIBSection. A negative height asks for top-down rows, which is the
// form the passing tests use. Fields not set here stay zero, including biSizeImage, which BI_RGB
// permits.
BITMAPINFO dib_info(LONG width, LONG height, WORD bits = 32, DWORD compression = BI_RGB) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = compression;
    return info;
}

RECT box_of(HRGN region, int* type = nullptr) {
    // The -1 fill makes a call that never writes the rectangle stand out. A zero fill would look
    // the same as the {0, 0, 0, 0} box expected of an empty region.
    RECT r = {-1, -1, -1, -1};
    const int t = GetRgnBox(region, &r);
    if (type) *type = t;
    return r;
}

// Same pattern as box_of, but the answer is in the logical coordinates of the DC, so it shifts
// with the window and viewport origins while box_of on a copied clip region does not.
RECT clip_box(HDC dc, int* type = nullptr) {
    RECT r = {-1, -1, -1, -1};
    const int t = GetClipBox(dc, &r);
    if (type) *type = t;
    return r;
}

} // namespace

// The constants are compared with literal numbers. The tests below use the same names for input
// and expectation, so they could still pass if a header value changed.
TEST(GdiConstants, PlatformValues) {
    EXPECT_EQ(SRCCOPY, 0x00CC0020u);
    EXPECT_EQ(PATCOPY, 0x00F00021u);
    EXPECT_EQ(NULL_BRUSH, HOLLOW_BRUSH);
    EXPECT_EQ(DEFAULT_GUI_FONT, 17);
    EXPECT_EQ(LOGPIXELSY, 90);
    EXPECT_EQ(RUSSIAN_CHARSET, 204);
    EXPECT_EQ(DT_CALCRECT, 0x400u);
    EXPECT_EQ(COMPLEXREGION, 3);
    EXPECT_EQ(RGN_COPY, 5);
}

TEST(GdiDibSection, TopDownSectionIsZeroedAndDescribed) {
    const BITMAPINFO info = dib_info(7, -3);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    const auto* px = static_cast<const uint32_t*>(bits);
    // 7 by 3 gives 21 pixels. Rows of 32-bit pixels need no padding, so one running index covers
    // the whole surface.
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(px[i], 0u);

    DIBSECTION ds = {};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidth, 7);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 28);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // The sign of the height survives only in the header part: dsBmih keeps the requested -3,
    // while dsBm.bmHeight above holds the absolute value 3.
    EXPECT_EQ(ds.dsBmih.biHeight, -3);
    BITMAP bm = {};
    // The size passed in selects the answer. The same handle fills a full DIBSECTION above and
    // just the BITMAP here, and the return value is the number of bytes written.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(GetObjectType(bitmap), OBJ_BITMAP);
    EXPECT_TRUE(DeleteObject(bitmap));
}

// Each row of the table differs from an acceptable request (4 by -4, 32 bits, BI_RGB,
// DIB_RGB_COLORS, no section) in the respect it names, so a failure points at the check that went
// missing.
TEST(GdiDibSection, UnsupportedRequestsFailAndLeaveThePointerNil) {
    struct Case {
        const char* what;
        LONG width, height;
        WORD bits;
        DWORD compression;
        UINT usage;
        HANDLE section;
    };
    // Only the address of this variable matters. It serves as a non-null section handle and as the
    // starting value of the output pointer; its content is not used.
    int mapping = 0;
    const Case cases[] = {
        {"bottom-up rows", 4, 4, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"24 bits", 4, -4, 24, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"bit fields", 4, -4, 32, BI_BITFIELDS, DIB_RGB_COLORS, nullptr},
        {"zero width", 0, -4, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"zero height", 4, 0, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"huge", 100000, -100000, 32, BI_RGB, DIB_RGB_COLORS, nullptr},
        {"bad usage", 4, -4, 32, BI_RGB, 7, nullptr},
        {"file mapping", 4, -4, 32, BI_RGB, DIB_RGB_COLORS, &mapping},
    };
    for (const Case& c : cases) {
        const BITMAPINFO info = dib_info(c.width, c.height, c.bits, c.compression);
        // Starting from a non-null pointer proves that the failing call itself stores null. With a
        // null start the second expectation would hold even if the call left the pointer alone.
        void* bits = &mapping;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, c.usage, &bits, c.section, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    void* bits = &mapping;
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(GdiDibSection, CompatibleBitmapsAreTopDown32BitSurfaces) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 4);
    BITMAP bm = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 4);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, nullptr); // not a DIB section: no pixel pointer handed out
    // The DC's pixels are those of its selected bitmap, so the selection has to come before
    // MvGetDCPixels. The stride is counted in bytes: 5 pixels of 4 bytes give 20.
    HGDIOBJ original = SelectObject(dc, bitmap);
    MvDCPixels pixels;
    ASSERT_TRUE(MvGetDCPixels(dc, &pixels));
    EXPECT_EQ(pixels.stride, 20);
    // The fresh DC's own bitmap is the platform's 1x1 monochrome one.
    ASSERT_EQ(GetObjectW(original, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 0, 3), original); // an empty request gets that same bitmap
    EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 3), nullptr);
    // The original goes back first, so that the test's bitmap is no longer selected when it is
    // deleted.
    SelectObject(dc, original);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(GdiObjects, FreshDcHoldsStockObjectsAndSelectReturnsThePrevious) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_MEMDC);

    // The DC holds one object per kind. Selecting the brush does not disturb the pen, and each
    // SelectObject returns the object of the same kind that it displaced, which is what a caller
    // keeps to put back later.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);

    LOGPEN lp = {};
    EXPECT_EQ(GetObjectW(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    LOGBRUSH lb = {};
    EXPECT_EQ(GetObjectW(brush, sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));

    // Stock objects survive deletion attempts.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    // Null is the answer both for the palette, which has no stock object here, and for an index
    // out of range, so callers of GetStockObject must allow for it.
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);

    // The brush is still selected at this point, so the DC is deleted before it. The pen was
    // already displaced by NULL_PEN above.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
}

// The helper surface starts with its bitmap selected into its own DC, and a.original is what that
// selection displaced. A second DC is therefore refused until the first one selects something
// else.
TEST(GdiObjects, ABitmapLivesInOneDcAtATime) {
    DibSurface a(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, a.bitmap), nullptr);
    // Once the first DC lets go, the second may take it.
    SelectObject(a.dc, a.original);
    EXPECT_NE(SelectObject(other, a.bitmap), nullptr);
    EXPECT_EQ(SelectObject(a.dc, a.bitmap), nullptr);
    DeleteDC(other); // deleting the DC releases the bitmap
    // Besides proving the release, this puts the bitmap back into a.dc, the state in which the
    // helper began.
    EXPECT_NE(SelectObject(a.dc, a.bitmap), nullptr);
}

// A handle and the object behind it end at different times. DeleteObject kills the handle at once,
// but a DC that has the object selected keeps it working until something else is selected.
TEST(GdiObjects, DeletingSelectedObjectsKeepsTheDcUsable) {
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = dib_info(3, -3);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ original = SelectObject(dc, bitmap);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(brush));
    // The handles are gone, but the DC still draws into the pixels it holds.
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    // PATCOPY paints with the selected brush, so this one call needs both deleted objects, the
    // brush for its colour and the bitmap for its pixels.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 3, 3, PATCOPY));
    // Index 4 is the centre of the 3 by 3 surface, row 1 times 3 plus column 1. RGB(255, 0, 0)
    // keeps red in the lowest byte, whereas a pixel has it in bits 16 to 23, and the fill sets the
    // top byte to 0xFF.
    EXPECT_EQ(static_cast<uint32_t*>(bits)[4], 0xFFFF0000u);
    // SelectObject still reports the old handle value, although that handle is dead. The next line
    // shows that it cannot be selected again, so the usual restore pattern does not bring a
    // deleted bitmap back.
    EXPECT_EQ(SelectObject(dc, original), bitmap);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
    DeleteDC(dc);
}

TEST(GdiObjects, StaleAndWrongKindHandlesFailCleanly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    HBRUSH brush = CreateSolidBrush(0);
    HDC dead_dc = CreateCompatibleDC(nullptr);
    HRGN dead_region = CreateRectRgn(0, 0, 1, 1);
    HPEN dead_pen = CreatePen(PS_SOLID, 1, 0);
    // The handles die only after the last object of this test has been created. A creation after
    // this point could be given one of the dead values and make a stale handle look live.
    ASSERT_TRUE(DeleteDC(dead_dc));
    ASSERT_TRUE(DeleteObject(dead_region));
    ASSERT_TRUE(DeleteObject(dead_pen));
    const RECT r = {0, 0, 2, 2};
    RECT out = {};

    EXPECT_FALSE(DeleteDC(dead_dc));
    EXPECT_FALSE(DeleteObject(dead_pen));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(SelectObject(dc, dead_pen), nullptr);
    EXPECT_EQ(SelectObject(dead_dc, brush), nullptr);
    EXPECT_EQ(SaveDC(dead_dc), 0);
    EXPECT_FALSE(RestoreDC(dead_dc, -1));
    EXPECT_EQ(GetClipBox(dead_dc, &out), ERROR);
    EXPECT_EQ(SelectClipRgn(dc, dead_region), ERROR);
    EXPECT_EQ(CombineRgn(region, region, dead_region, RGN_OR), ERROR);
    // The RECT serves as a plain buffer here; its four LONGs take 16 bytes, the same as the LOGPEN
    // size passed in.
    EXPECT_EQ(GetObjectW(dead_pen, sizeof(LOGPEN), &out), 0);
    EXPECT_EQ(FillRect(dead_dc, &r, brush), 0);
    // A dead source with a live destination, then a null destination with a live source, so each
    // side of the copy is checked on its own.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dead_dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(Rectangle(dead_dc, 0, 0, 2, 2));
    EXPECT_EQ(GetPixel(dead_dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(dead_dc, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dead_dc, LOGPIXELSX), 0);

    // The right handle of the wrong kind is refused too.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));
    EXPECT_EQ(FillRect(dc, &r, region), 0);
    EXPECT_EQ(CombineRgn(region, brush, region, RGN_AND), ERROR);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), brush), nullptr);
    EXPECT_FALSE(ReleaseDC(nullptr, dc)); // a memory DC is not released, it is deleted
    // The DC is still alive after the refused DeleteObject and ReleaseDC calls; the real DeleteDC
    // comes at the end.
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_MEMDC);

    DeleteObject(region);
    DeleteObject(brush);
    DeleteDC(dc);
}

TEST(GdiRegions, CombineAnswersTheResultingComplexity) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN far_away = CreateRectRgn(20, 20, 30, 30);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        HRGN second;
        int mode;
        int type;
        RECT box;
    };
    // The type describes the shape and the box only its extent, so both are checked. OR, XOR and
    // DIFF leave shapes that are not one rectangle: taking b from a leaves an L whose box is still
    // (0,0)-(10,10). RGN_COPY ignores the second source, which may then be null, and a region
    // minus itself is empty.
    const Case cases[] = {
        {b, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},    {b, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {b, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}},   {b, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {far_away, RGN_AND, NULLREGION, {0, 0, 0, 0}}, {nullptr, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
        {a, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
    };
    // The loop reads a as the first source on each pass, so the call that overwrites a has to stay
    // after it.
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, c.second, c.mode), c.type) << c.mode;
        int type = 0;
        EXPECT_EQ(box_of(out, &type), c.box) << c.mode;
        EXPECT_EQ(type, c.type);
    }
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    // The destination may be one of the sources.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(box_of(a), (RECT{5, 5, 10, 10}));
    // XOR leaves the overlap out.
    CombineRgn(out, b, far_away, RGN_OR);
    // The first call makes the union of b and far_away. XOR with b cancels the b part, so (7,7)
    // drops out and (25,25) in far_away remains.
    CombineRgn(out, out, b, RGN_XOR);
    EXPECT_FALSE(PtInRegion(out, 7, 7));
    EXPECT_TRUE(PtInRegion(out, 25, 25));
    for (HRGN r : {a, b, far_away, out})
        DeleteObject(r);
}

TEST(GdiRegions, RectanglesAreNormalisedAndHalfOpen) {
    // Corners may come in either order: x 10 and 2 become 2 to 10, y 8 and 4 become 4 to 8. The
    // left and top edges belong to the region, the right and bottom edges do not.
    HRGN r = CreateRectRgn(10, 8, 2, 4);
    EXPECT_EQ(box_of(r), (RECT{2, 4, 10, 8}));
    EXPECT_TRUE(PtInRegion(r, 2, 4));
    EXPECT_FALSE(PtInRegion(r, 10, 4));
    EXPECT_FALSE(PtInRegion(r, 2, 8));
    // A rectangle of zero width is accepted but makes the region empty. Its box is then all zeros,
    // not the (3,3)-(3,9) that was passed in.
    EXPECT_TRUE(SetRectRgn(r, 3, 3, 3, 9));
    int type = 0;
    EXPECT_EQ(box_of(r, &type), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(type, NULLREGION);
    const RECT indirect = {1, 2, 3, 4};
    HRGN s = CreateRectRgnIndirect(&indirect);
    EXPECT_EQ(OffsetRgn(s, 10, 20), SIMPLEREGION);
    EXPECT_EQ(box_of(s), (RECT{11, 22, 13, 24}));
    DeleteObject(r);
    DeleteObject(s);
}

TEST(GdiClip, SelectClipRgnTakesACopyAndNullRemovesIt) {
    DibSurface s(20, 10);
    int type = 0;
    EXPECT_EQ(clip_box(s.dc, &type), (RECT{0, 0, 20, 10}));
    EXPECT_EQ(type, SIMPLEREGION);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn answers 0 when no clip is set and 1 when it has copied the clip into the region
    // supplied, so probe has to exist beforehand. The clip box cannot tell these cases apart,
    // since without a clip it is the whole bitmap.
    EXPECT_EQ(GetClipRgn(s.dc, probe), 0);

    HRGN region = CreateRectRgn(2, 3, 6, 7);
    EXPECT_EQ(SelectClipRgn(s.dc, region), SIMPLEREGION);
    SetRectRgn(region, 0, 0, 1, 1); // the DC kept its own copy
    EXPECT_EQ(clip_box(s.dc), (RECT{2, 3, 6, 7}));
    EXPECT_EQ(GetClipRgn(s.dc, probe), 1);
    EXPECT_EQ(box_of(probe), (RECT{2, 3, 6, 7}));

    EXPECT_EQ(SelectClipRgn(s.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(clip_box(s.dc), (RECT{0, 0, 20, 10}));
    EXPECT_EQ(GetClipRgn(s.dc, probe), 0);

    // Selecting a region object with SelectObject is the same as SelectClipRgn.
    SetRectRgn(region, 1, 1, 4, 4);
    // For a region the return value is the complexity code cast to a handle, not the previous
    // object. It must not be selected back or deleted.
    EXPECT_EQ(SelectObject(s.dc, region), reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(SIMPLEREGION)));
    EXPECT_EQ(clip_box(s.dc), (RECT{1, 1, 4, 4}));
    DeleteObject(region);
    DeleteObject(probe);
}

TEST(GdiClip, ClipCallsCombineAndReportTypes) {
    DibSurface s(20, 10);
    EXPECT_EQ(IntersectClipRect(s.dc, 2, 2, 12, 8), SIMPLEREGION);
    // Removing columns 5 and 6 from (2,2)-(12,8) leaves two pieces, (2,2)-(5,8) and (7,2)-(12,8).
    // The box does not change, so the gap shows only in the type and in PtVisible.
    EXPECT_EQ(ExcludeClipRect(s.dc, 5, 0, 7, 20), COMPLEXREGION);
    int type = 0;
    EXPECT_EQ(clip_box(s.dc, &type), (RECT{2, 2, 12, 8}));
    EXPECT_EQ(type, COMPLEXREGION);
    EXPECT_FALSE(PtVisible(s.dc, 6, 4));
    EXPECT_TRUE(PtVisible(s.dc, 4, 4));

    HRGN right = CreateRectRgn(8, 0, 30, 30);
    // Columns from 8 onwards lie inside the right-hand piece, so the left piece vanishes and the
    // clip is one rectangle again.
    EXPECT_EQ(ExtSelectClipRgn(s.dc, right, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(clip_box(s.dc), (RECT{8, 2, 12, 8}));
    // Columns 0 to 3 do not meet 8 to 12. An empty clip is still a clip: nothing is visible,
    // whereas having no clip shows the whole bitmap.
    EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 3, 3), NULLREGION);
    EXPECT_EQ(clip_box(s.dc, &type), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(type, NULLREGION);
    // RGN_COPY replaces; the answer counts only what lies on the bitmap.
    EXPECT_EQ(ExtSelectClipRgn(s.dc, right, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(clip_box(s.dc), (RECT{8, 0, 20, 10}));
    // A null region is accepted with RGN_COPY alone, where it removes the clip. That also gives
    // the exclusion below its unclipped start.
    EXPECT_EQ(ExtSelectClipRgn(s.dc, nullptr, RGN_AND), ERROR);
    EXPECT_EQ(ExtSelectClipRgn(s.dc, nullptr, RGN_COPY), SIMPLEREGION);
    // Excluding from no clip at all starts from the whole bitmap.
    EXPECT_EQ(ExcludeClipRect(s.dc, 0, 0, 20, 5), SIMPLEREGION);
    EXPECT_EQ(clip_box(s.dc), (RECT{0, 5, 20, 10}));
    DeleteObject(right);
}

TEST(GdiClip, ClipRectsAreLogicalAndTheRegionIsDevice) {
    DibSurface s(40, 40);
    POINT previous = {-1, -1};
    EXPECT_TRUE(SetViewportOrgEx(s.dc, 10, 5, &previous));
    EXPECT_EQ(previous, (POINT{0, 0}));
    EXPECT_TRUE(SetWindowOrgEx(s.dc, 2, 1, nullptr));
    // logical -> device: x - 2 + 10, y - 1 + 5
    EXPECT_EQ(IntersectClipRect(s.dc, 0, 0, 4, 4), SIMPLEREGION);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(s.dc, probe), 1);
    // With x - 2 + 10 and y - 1 + 5, logical (0,0) becomes (8,4) and (4,4) becomes (12,8).
    // GetClipRgn hands out these device values, while GetClipBox converts them back.
    EXPECT_EQ(box_of(probe), (RECT{8, 4, 12, 8}));
    EXPECT_EQ(clip_box(s.dc), (RECT{0, 0, 4, 4}));

    // SelectClipRgn takes device coordinates whatever the origins.
    HRGN device = CreateRectRgn(0, 0, 5, 5);
    SelectClipRgn(s.dc, device);
    // The inverse mapping is x - 10 + 2 and y - 5 + 1, so device (0,0) reads as (-8,-4) and (5,5)
    // as (-3,1).
    EXPECT_EQ(clip_box(s.dc), (RECT{-8, -4, -3, 1}));
    // The clip stays where it is on the device when the origin moves afterwards.
    EXPECT_TRUE(OffsetViewportOrgEx(s.dc, 5, 5, &previous));
    EXPECT_EQ(previous, (POINT{10, 5}));
    // The viewport origin is now (15,10). The same device rectangle reads 5 lower on both axes,
    // because the logical coordinates moved and the clip did not.
    EXPECT_EQ(clip_box(s.dc), (RECT{-13, -9, -8, -4}));
    POINT p = {0, 0};
    EXPECT_TRUE(LPtoDP(s.dc, &p, 1));
    EXPECT_EQ(p, (POINT{13, 9}));
    DeleteObject(device);
    DeleteObject(probe);
}

TEST(GdiSaveRestore, LevelsNestAndRestoreEverything) {
    DibSurface s(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    EXPECT_EQ(SaveDC(s.dc), 1); // level 1: no clip, origin 0, black pen
    SelectObject(s.dc, red);
    SetViewportOrgEx(s.dc, 3, 4, nullptr);
    IntersectClipRect(s.dc, 0, 0, 5, 5);
    SetTextColor(s.dc, RGB(1, 2, 3));
    SetBkMode(s.dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(s.dc), 2); // level 2: clip (3,4)-(8,9)
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    // Both origins are zero again, so this rectangle is already in device units. Meeting the clip
    // (3,4)-(8,9) gives (4,4)-(8,9), the box expected after level 3 is restored.
    IntersectClipRect(s.dc, 4, 4, 20, 20);
    EXPECT_EQ(SaveDC(s.dc), 3);
    SetWindowOrgEx(s.dc, 9, 9, nullptr);

    // -1 is the most recent level.
    EXPECT_TRUE(RestoreDC(s.dc, -1));
    POINT org = {};
    GetWindowOrgEx(s.dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    EXPECT_EQ(clip_box(s.dc), (RECT{4, 4, 8, 9}));
    // Level 3 is gone now; restoring it fails and changes nothing.
    EXPECT_FALSE(RestoreDC(s.dc, 3));
    // Two levels are left here. Zero names no level, and -3 counts back past the first one, so
    // both are refused and the stack stays as it is for the restore below.
    EXPECT_FALSE(RestoreDC(s.dc, 0));
    EXPECT_FALSE(RestoreDC(s.dc, -3));

    // Absolute level 1 discards level 2 as well.
    EXPECT_TRUE(RestoreDC(s.dc, 1));
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    GetViewportOrgEx(s.dc, &org);
    EXPECT_EQ(org, (POINT{0, 0}));
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(s.dc, probe), 0);
    EXPECT_EQ(GetTextColor(s.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
    EXPECT_FALSE(RestoreDC(s.dc, -1)); // nothing left to restore
    EXPECT_EQ(SaveDC(s.dc), 1);        // numbering starts again
    EXPECT_TRUE(RestoreDC(s.dc, 1));
    DeleteObject(probe);
    // Restoring level 1 put the black pen back, so the red pen is no longer selected when it is
    // deleted.
    DeleteObject(red);
}

TEST(GdiSaveRestore, RestoredClipIsACopyNotAlias) {
    DibSurface s(10, 10);
    IntersectClipRect(s.dc, 0, 0, 6, 6);
    const int level = SaveDC(s.dc);
    // This narrows the clip after the save. If the saved level shared the region with the DC, it
    // would shrink too and the restore would bring back 2 by 2 instead of 6 by 6.
    IntersectClipRect(s.dc, 0, 0, 2, 2);
    EXPECT_EQ(clip_box(s.dc), (RECT{0, 0, 2, 2}));
    EXPECT_TRUE(RestoreDC(s.dc, level));
    EXPECT_EQ(clip_box(s.dc), (RECT{0, 0, 6, 6}));
}

TEST(GdiDevice, CapsDescribeTheScreenAndCanBeChanged) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(screen)), OBJ_DC);
    // A memory DC with a small DIB still reports the screen.
    DibSurface s(3, 3);
    EXPECT_EQ(GetDeviceCaps(s.dc, HORZRES), 1280);

    // The screen metrics are shared by the DCs rather than stored in each: both were opened before
    // this change and still report the new values. They must be set back afterwards, since the
    // clip box check below and other tests count on the defaults.
    MvSetScreenPixelsPerInch(120);
    MvSetScreenSize(800, 600);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(s.dc, VERTRES), 600);
    MvSetScreenPixelsPerInch(96);
    MvSetScreenSize(1280, 1024);

    // A display DC draws nowhere but answers like any other.
    RECT r = {0, 0, 5, 5};
    // The fill reports success although MvGetDCPixels finds no pixels behind this DC, so a return
    // value of 1 does not prove that anything was drawn.
    EXPECT_EQ(FillRect(screen, &r, GetStockObject(BLACK_BRUSH)), 1);
    EXPECT_EQ(clip_box(screen), (RECT{0, 0, 1280, 1024}));
    MvDCPixels pixels;
    EXPECT_FALSE(MvGetDCPixels(screen, &pixels));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // The first release ended the handle, so the second one finds nothing to release and answers
    // 0.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
}

TEST(GdiColors, SystemColoursAndTheirBrushes) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xF0F0F0u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0x000000u);
    // A COLORREF holds red in its lowest byte, so this colour is 0xFF9933 as a number. The greys
    // above read the same in either byte order; this one would reveal swapped channels.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(51, 153, 255));
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    LOGBRUSH lb = {};
    ASSERT_EQ(GetObjectW(face, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbColor, 0xF0F0F0u);
    // Repeated calls return the same handle, so the brush is shared and not the caller's to own.
    EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), face);
    EXPECT_TRUE(DeleteObject(face)); // a system brush is never destroyed
    EXPECT_EQ(GetObjectType(face), OBJ_BRUSH);
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
}
