// The speed button: pressed while held over it, clicked only when released over it.
#include "test_forms.h"
#include "vcl/buttons.h"
#include "vcl/streams.h"

#include <gtest/gtest.h>

namespace {

// One 30 by 30 button at 160, 80 on a painted form, so it covers x 160 to 189 and y 80 to 109. The
// tests send the mouse to the form in form coordinates.
class SpeedButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->CreateForm(form);
        button = new TSpeedButton(form);
        button->SetBounds(160, 80, 30, 30);
        button->SetParent(form);
        button->SetOnClick(TNotifyEvent([this](TObject*) { ++clicks; }));
        form->Show();
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    void Send(UINT msg, int x, int y) {
        // The held-button flag goes with presses and moves and is absent on release, as the
        // platform sends it.
        form->WindowMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    TfrmPaint* form = nullptr;
    TSpeedButton* button = nullptr;
    int clicks = 0;
};

TEST_F(SpeedButtonTest, ClickFiresOnlyWhenReleasedInside) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves; // after the press at (170, 90)
        std::pair<int, int> release;
        int clicks;
    };
    for (const Case& c :
         {Case{"released inside", {}, {175, 95}, 1}, Case{"released outside", {{195, 95}}, {195, 95}, 0},
          Case{"dragged out and back", {{195, 95}, {170, 100}}, {170, 100}, 1}}) {
        SCOPED_TRACE(c.name);
        // All cases share one button, so the counter starts again for each.
        clicks = 0;
        Send(WM_LBUTTONDOWN, 170, 90);
        EXPECT_TRUE(button->IsPressed());
        for (auto [x, y] : c.moves) {
            Send(WM_MOUSEMOVE, x, y);
            // Testing the right and bottom limits is enough, since no listed move goes left of or
            // above the button. At 195 the button must come up although the mouse is still held,
            // and returning must press it again.
            EXPECT_EQ(button->IsPressed(), x < 190 && y < 110);
        }
        Send(WM_LBUTTONUP, c.release.first, c.release.second);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(SpeedButtonTest, PaintsItsGlyphAndSinksWhenPressed) {
    TBitmap glyph;
    // Eight pixels centred in thirty start at (30 - 8) / 2 = 11.
    glyph.SetSize(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            glyph.ScanLine(y)[x] = 0xFF00FF00u; // lime
    glyph.ScanLine(7)[0] = 0xFFFF00FFu;         // magenta, the transparent colour
    button->SetGlyph(&glyph);
    form->Update();
    // Centred: the glyph covers 11..18 of the 30-pixel button.
    EXPECT_EQ(PixelRGB(form, 160 + 11, 80 + 11), 0x00FF00u);
    EXPECT_NE(PixelRGB(form, 160 + 10, 80 + 10), 0x00FF00u);
    // Glyph pixel (0, 7) lands on 11, 18. Being transparent, it must look like its neighbour at
    // 10, which lies just outside the glyph.
    EXPECT_EQ(PixelRGB(form, 160 + 11, 80 + 18), PixelRGB(form, 160 + 10, 80 + 18)) << "transparent pixel";
    Send(WM_LBUTTONDOWN, 170, 90);
    form->Update();
    EXPECT_NE(PixelRGB(form, 160 + 11, 80 + 11), 0x00FF00u); // moved down-right by one
    // Pressed, the glyph covers 12 to 19, so its last corner is now at 19 and the old first corner
    // at 11 is bare.
    EXPECT_EQ(PixelRGB(form, 160 + 19, 80 + 19), 0x00FF00u);
    Send(WM_LBUTTONUP, 170, 90);
}

TEST_F(SpeedButtonTest, FlatButtonShowsItsParent) {
    form->Update();
    // A button that is not flat paints its own face over the form's colour.
    EXPECT_NE(PixelRGB(form, 170, 90), 0x313131u);
    button->SetFlat(true);
    form->Update();
    EXPECT_EQ(PixelRGB(form, 170, 90), 0x313131u) << "the form's colour";
    Send(WM_LBUTTONDOWN, 170, 90);
    form->Update();
    EXPECT_NE(PixelRGB(form, 160, 80), 0x313131u) << "a frame while pressed";
    Send(WM_LBUTTONUP, 170, 90);
}

TEST_F(SpeedButtonTest, GlyphAndFlatSurviveFormData) {
    TBitmap glyph;
    glyph.SetSize(3, 2);
    // Each pixel gets a different colour, (2, 1) being 0xFF400080, so swapped rows or columns
    // would show after reading back.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            glyph.ScanLine(y)[x] = 0xFF000000u | uint32_t(x * 0x40 + y * 0x400000);
    button->SetGlyph(&glyph);
    button->SetFlat(true);
    TMemoryStream data;
    data.WriteComponent(button);

    TSpeedButton back(nullptr);
    data.SetPosition(0);
    data.ReadComponent(&back);
    EXPECT_TRUE(back.GetFlat());
    // Fatal checks, because the loop below reads scan lines that exist only if the size is right.
    ASSERT_EQ(back.GetGlyph()->GetWidth(), 3);
    ASSERT_EQ(back.GetGlyph()->GetHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.GetGlyph()->ScanLine(y)[x], glyph.ScanLine(y)[x]);
}

} // namespace
