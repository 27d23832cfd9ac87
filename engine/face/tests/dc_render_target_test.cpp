// A DC as a render target: the pixels of its DIB section, its visible rectangles and its origin.
#include "mv/face/dc_render_target.h"

#include <gtest/gtest.h>

namespace mv::face {
namespace {

struct DibDc {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;

    DibDc(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~DibDc() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST(DcRenderTarget, DescribesTheSelectedBitmapItsClipAndOrigin) {
    DibDc surface(40, 30);
    IntersectClipRect(surface.dc, 5, 6, 25, 16);
    SetViewportOrgEx(surface.dc, 3, 4, nullptr);
    auto target = dc_render_target(surface.dc);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->pixels, static_cast<uint32_t*>(surface.bits));
    EXPECT_EQ(target->width, 40);
    EXPECT_EQ(target->height, 30);
    EXPECT_EQ(target->stride, 160);
    EXPECT_EQ(target->origin_x, 3);
    EXPECT_EQ(target->origin_y, 4);
    ASSERT_EQ(target->clip.size(), 1u);
    EXPECT_EQ(target->clip[0], (engine::PixelRect{5, 6, 25, 16}));
}

TEST(DcRenderTarget, NothingToDrawWithoutPixelsOrWithAnEmptyClip) {
    EXPECT_FALSE(dc_render_target(nullptr));
    HDC bare = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(dc_render_target(bare));
    DeleteDC(bare);

    DibDc surface(10, 10);
    IntersectClipRect(surface.dc, 20, 20, 30, 30); // outside the bitmap
    EXPECT_FALSE(dc_render_target(surface.dc));
}

} // namespace
} // namespace mv::face
