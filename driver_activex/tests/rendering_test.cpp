// Windowless rendering: which rectangle the control draws, with which bounds and clip, over which
// background, and the alpha recovered from the two renders of a fully transparent background.
#include "driver_test_support.h"
#include "support/owner_callbacks.h"

#include <optional>

namespace {

// Checks what the driver asks of the control when it renders without a window, by comparing the
// exact list of recorded calls and the resulting pixels. Watch puts the owner's background and
// update callbacks into the same list as the control's calls, so one comparison covers their
// order. TakeCalls is used before an action to drop the lines left from creating the driver or
// from the previous case. Pixels are addressed as row times width plus column.
class Rendering : public ActiveXDriverTest {
  protected:
    // Records the owner's callbacks among the control's calls, so their order shows.
    void Watch(TmvFlashDriverActiveX& D) { RecordOwnerCallbacks(D, Record->Calls); }
};

// The clip is the requested rectangle cut to the surface, so {10,10,250,150} on 200 x 100 becomes
// (10,10,200,100). The bounds start at the origin and end at the clip's right and bottom, as
// (0,0,150,80) shows.
TEST_F(Rendering, InvalidateRectRendersAtOnceInsideTheSurface) {
    auto d = MakeDriver(200, 100);
    Watch(*d);
    struct Case {
        std::optional<RECT> Asked;
        TCalls Expected;
    };
    const Case cases[] = {
        {std::nullopt,
         {"background (0,0,200,100)", "Draw 16 -1 bounds (0,0,200,100) clip (0,0,200,100)",
          "update (0,0,200,100)"}},
        {RECT{10, 10, 250, 150},
         {"background (10,10,200,100)", "Draw 16 -1 bounds (0,0,200,100) clip (10,10,200,100)",
          "update (10,10,200,100)"}},
        {RECT{100, 50, 150, 80},
         {"background (100,50,150,80)", "Draw 16 -1 bounds (0,0,150,80) clip (100,50,150,80)",
          "update (100,50,150,80)"}},
    };
    for (const Case& c : cases) {
        TakeCalls();
        EXPECT_EQ(Record->WindowlessSite->InvalidateRect(c.Asked ? &*c.Asked : nullptr, TRUE), S_OK);
        EXPECT_EQ(TakeCalls(), c.Expected) << "case " << (&c - cases);
    }
}

TEST_F(Rendering, TheControlDrawsIntoTheSurfaceOverTheBackground) {
    auto d = MakeDriver(20, 10);
    d->FOnPaintBackground = TmvRectEvent([&](TObject*, const TRect& R) {
        FillPixels(d->FBits, d->FWidth, d->FHeight, R.left, R.top, R.right, R.bottom, 0xFF0000FFu);
    });
    Record->Paint = 0xFF00FF00u;
    Record->OnDraw = [&] { Record->Paint = 0; }; // paints once, then leaves the pixels to the background
    d->RenderRect(TRect{2, 2, 4, 4});
    EXPECT_EQ(d->FBits[2 * 20 + 2], 0xFF00FF00u);
    EXPECT_EQ(d->FBits[3 * 20 + 3], 0xFF00FF00u);
    // Right and bottom are exclusive, so pixel (4,4) lies just outside {2,2,4,4}.
    EXPECT_EQ(d->FBits[4 * 20 + 4], 0u) << "outside the rectangle nothing is touched";
    // Paint is 0 by now, so the owner's blue shows through.
    d->RenderRect(TRect{4, 4, 5, 5});
    EXPECT_EQ(d->FBits[4 * 20 + 4], 0xFF0000FFu);
}

TEST_F(Rendering, AlphaComesFromTheRendersOverBlackAndWhite) {
    struct Case {
        uint32_t OverBlack, OverWhite, Expected;
    };
    // Last case: red goes from 0x40 over black to 0xC0 over white, so a = 255 - (192 - 64) = 127.
    // Red then becomes 64 * 127 / 255, rounded to 32 or 0x20; green and blue follow to 0x10 and
    // 0x08.
    const Case cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0x00000000u}, // nothing drawn: transparent
        {0xFF336699u, 0xFF336699u, 0xFF336699u}, // opaque: unchanged
        {0xFF402010u, 0xFFC0A090u, 0x7F201008u}, // a = 127, colour scaled once more
    };
    for (const Case& c : cases) {
        auto d = MakeDriver(4, 3, 0x00000000u);
        ASSERT_NE(d->FAlphaBits, nullptr);
        Record->OverBlack = c.OverBlack;
        Record->OverWhite = c.OverWhite;
        Watch(*d);
        TakeCalls();
        d->RenderRect(TRect{1, 1, 3, 2});
        EXPECT_EQ(d->FBits[1 * 4 + 1], c.Expected) << "case " << (&c - cases);
        EXPECT_EQ(d->FBits[1 * 4 + 2], c.Expected) << "case " << (&c - cases);
        EXPECT_EQ(d->FAlphaBits[1 * 4 + 1], c.OverWhite) << "the alpha surface stays as rendered";
        // Two draws, no background from the owner.
        EXPECT_EQ(TakeCalls(), (TCalls{"Draw 16 -1 bounds (0,0,3,2) clip (1,1,3,2)",
                                       "Draw 16 -1 bounds (0,0,3,2) clip (1,1,3,2)", "update (1,1,3,2)"}));
    }
}

// With this status the control is not activated, so neither a background nor a Draw is expected.
TEST_F(Rendering, WithoutActivationOnlyTheOwnerHearsOfARender) {
    Record->MiscStatus = OLEMISC_INVISIBLEATRUNTIME;
    auto d = MakeDriver(30, 20);
    Watch(*d);
    TakeCalls();
    d->Redraw();
    EXPECT_EQ(TakeCalls(), (TCalls{"update (0,0,30,20)"}));
}

TEST_F(Rendering, SizeChangesReachTheControlAndRenderTheNewSurface) {
    auto d = MakeDriver(30, 20);
    Watch(*d);
    TakeCalls();
    d->SetSize(40, 25);
    // The control must learn its new rectangles before it draws the new surface; they are sent
    // once more after the update.
    EXPECT_EQ(TakeCalls(), (TCalls{"background (0,0,40,25)", "SetObjectRects (0,0,40,25) (0,0,40,25)",
                                   "background (0,0,40,25)", "Draw 16 -1 bounds (0,0,40,25) clip (0,0,40,25)",
                                   "update (0,0,40,25)", "SetObjectRects (0,0,40,25) (0,0,40,25)"}));
}

TEST_F(Rendering, ARenderAskedForInsideARenderWaitsForItsEnd) {
    auto d = MakeDriver(30, 20);
    bool again = true;
    d->FOnUpdateRect = TmvRectEvent([&](TObject*, const TRect&) {
        Record->Calls.push_back("update");
        // The exchange lets the first update alone ask for a redraw; otherwise each update would
        // ask for another without end.
        if (std::exchange(again, false)) d->Redraw(); // the player's first paint does this
    });
    TakeCalls();
    d->RenderRect(TRect{0, 0, 5, 5});
    EXPECT_EQ(TakeCalls(), (TCalls{"Draw 16 -1 bounds (0,0,5,5) clip (0,0,5,5)", "update",
                                   "Draw 16 -1 bounds (0,0,30,20) clip (0,0,30,20)", "update"}));
}

TEST_F(Rendering, AnOwnerThatFreesTheDriverInsideARenderEndsIt) {
    auto d = MakeDriver(30, 20);
    TmvFlashDriverActiveX* raw = d.get();
    int updates = 0;
    // This callback comes before Draw, so the driver disappears halfway through its own render.
    raw->FOnPaintBackground = TmvRectEvent([&](TObject*, const TRect&) { d.reset(); });
    raw->FOnUpdateRect = TmvRectEvent([&](TObject*, const TRect&) { ++updates; });
    // Called through raw because d is emptied during the call. Afterwards raw dangles, so the
    // checks use d, the counter and the record.
    raw->Redraw();
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(Record->LiveControls, 0);
}

} // namespace
