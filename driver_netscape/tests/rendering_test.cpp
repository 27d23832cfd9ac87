// Windowless rendering and input: which rectangle the plug-in draws, over which background, the alpha of
// a transparent stage, and the events that mouse and key operations send.
#include "netscape_test_support.h"
#include "support/owner_callbacks.h"

#include "win/strings.h"

namespace {

class Rendering : public NetscapeDriverTest {
  protected:
    // Records the owner's callbacks among the plug-in's calls, so their order shows.
    void Watch(TmvFlashDriverNS& D) { RecordOwnerCallbacks(D, Record->Calls); }
    // Takes the path the plug-in itself would use, through the browser function table with the
    // driver's own instance. R is a copy, so the pointer handed over stays valid just for this
    // call.
    void Invalidate(TmvFlashDriverNS& D, NPRect R) { Browser().invalidaterect(&D.FInstance, &R); }
};

// The expected lists fix the order inside one call: background first, then the paint event (15 is
// WM_PAINT), then the owner's update. Nothing pumps messages between the invalidation and the
// check, so the drawing must happen within the call.
TEST_F(Rendering, ADirtyRectangleIsCutToTheSurfaceAndRenderedAtOnce) {
    auto d = MakeDriver(200, 100);
    Watch(*d);
    struct Case {
        NPRect Dirty; // top, left, bottom, right
        TCalls Expected;
    };
    // NPRect lists top, left, bottom, right, while the records print left, top, right, bottom. The
    // second case runs to right 400 and bottom 300 and is cut to 200 and 100. The last starts at
    // left 250, so cutting its right edge to 200 leaves (250,0,200,10), which is inverted. It and
    // the empty (5,5,5,5) draw nothing but are still reported to the owner.
    const Case cases[] = {
        {{10, 20, 50, 60}, {"background (20,10,60,50)", "NPP_HandleEvent 15 0 0", "update (20,10,60,50)"}},
        {{50, 150, 300, 400},
         {"background (150,50,200,100)", "NPP_HandleEvent 15 0 0", "update (150,50,200,100)"}},
        {{5, 5, 5, 5}, {"update (5,5,5,5)"}},
        {{0, 250, 10, 300}, {"update (250,0,200,10)"}},
    };
    for (const Case& c : cases) {
        // Drops what the previous case or the set-up left, so that the comparison sees this case
        // alone.
        TakeCalls();
        Invalidate(*d, c.Dirty);
        EXPECT_EQ(TakeCalls(), c.Expected) << "case " << (&c - cases);
    }
}

TEST_F(Rendering, ThePlugInDrawsInsideTheClipOfTheRectangle) {
    auto d = MakeDriver(20, 10);
    d->SetPluginWindow();
    // Fills the whole 20x10 surface on purpose, so that only clipping can keep pixels outside the
    // rectangle untouched.
    Record->OnPaint = [](HDC DC) {
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        RECT all{0, 0, 20, 10};
        FillRect(DC, &all, green);
        DeleteObject(green);
    };
    Invalidate(*d, NPRect{2, 2, 4, 4});
    // Pixels are indexed as row * width + column. The rectangle covers rows and columns 2 and 3;
    // its bottom and right edges are exclusive, so (4,4) is already outside.
    EXPECT_EQ(d->FBits[2 * 20 + 2], 0xFF00FF00u);
    EXPECT_EQ(d->FBits[3 * 20 + 3], 0xFF00FF00u);
    EXPECT_EQ(d->FBits[4 * 20 + 4], 0u) << "outside the rectangle nothing is touched";
}

TEST_F(Rendering, ATransparentStageGetsItsAlphaFromTwoRenderings) {
    struct Case {
        uint32_t OverBlack, OverWhite, Expected; // nullopt-like 0 for "draw nothing"
        bool Draw;
    };
    // Alpha is 255 less the difference between the two renderings. In the last case each channel
    // differs by 128 (0xC0 - 0x40), which gives 127, or 0x7F, and the colours come out at half the
    // black rendering: 0x40 becomes 0x20. Equal renderings differ by 0, hence alpha 255.
    const Case cases[] = {
        {0, 0, 0x00000000u, false},                    // untouched: transparent
        {0xFF336699u, 0xFF336699u, 0xFF336699u, true}, // opaque: unchanged
        {0xFF402010u, 0xFFC0A090u, 0x7F201008u, true}, // half covered: a = 127
    };
    for (const Case& c : cases) {
        auto d = MakeDriver(4, 3, 0x00000000u);
        // The second buffer exists for a transparent stage; the paint handler below writes through
        // it, so the test must stop here if it is null.
        ASSERT_NE(d->FAlphaBits, nullptr);
        Record->OnPaint = [&](HDC DC) {
            if (!c.Draw) return;
            // The device context tells the two passes apart: FDC is the rendering over black, the
            // other one the rendering over white.
            uint32_t* bits = DC == d->FDC ? d->FBits : d->FAlphaBits;
            bits[1 * 4 + 1] = DC == d->FDC ? c.OverBlack : c.OverWhite;
        };
        d->SetPluginWindow();
        Watch(*d);
        TakeCalls();
        // Top 1, left 1, bottom 2, right 3: one row of two pixels, which holds the pixel the
        // handler paints.
        Invalidate(*d, NPRect{1, 1, 2, 3});
        EXPECT_EQ(d->FBits[1 * 4 + 1], c.Expected);
        // Each pass sends the window first, because that is how the plug-in learns which device
        // context to draw on. The owner gets one update after both passes and, unlike on an opaque
        // stage, no background request.
        EXPECT_EQ(TakeCalls(), (TCalls{"NPP_SetWindow 2 0,0 4x3 clip 0,0,0,0", "NPP_HandleEvent 15 0 0",
                                       "NPP_SetWindow 2 0,0 4x3 clip 0,0,0,0", "NPP_HandleEvent 15 0 0",
                                       "update (1,1,3,2)"}));
        EXPECT_EQ(Record->Window.window, d->FAlphaDC);
    }
}

TEST_F(Rendering, MouseAndKeyOperationsSendWindowsEvents) {
    auto d = MakeDriver();
    const TShiftState none;
    const TShiftState shiftCtrlLeft = TShiftState{ssShift, ssCtrl, ssLeft};
    TakeCalls();
    // Coordinates are packed as y * 65536 + x: 20 * 65536 + 10 = 1310730. The flags 13 are left
    // button 1, shift 4 and control 8.
    d->MouseDown(mbLeft, shiftCtrlLeft, 10, 20);
    // Only the low 16 bits of x survive: 70000 becomes 4464, and 5 * 65536 + 4464 = 332144.
    d->MouseMove(none, 70000, 5);
    d->MouseUp(mbLeft, none, 1, 2);
    d->MouseDown(mbRight, none, 1, 2); // the menu is off by default
    d->MouseUp(mbRight, none, 1, 2);
    bool handled = false;
    // The wheel distance sits in the upper half of the first number: -120 as 16 bits is 65416, and
    // 65416 * 65536 = 4287102976.
    d->MouseWheel(none, 3, 4, -120, handled);
    uint16_t key = 65;
    d->KeyDown(key, TShiftState{ssShift});
    d->KeyUp(key, none);
    // The right button's press is missing from the list while its release (517) is sent.
    EXPECT_EQ(TakeCalls(), (TCalls{"NPP_HandleEvent 513 13 1310730", "NPP_HandleEvent 512 0 332144",
                                   "NPP_HandleEvent 514 0 131073", "NPP_HandleEvent 517 0 131073",
                                   "NPP_HandleEvent 522 4287102976 262147", "NPP_HandleEvent 256 65 4",
                                   "NPP_HandleEvent 257 65 0"}));
}

TEST_F(Rendering, AKeyPressSendsOneCharacterEventPerByte) {
    auto d = MakeDriver();
    struct Case {
        char16_t Key;
        TCalls Expected;
    };
    const Case cases[] = {
        {u'a', {"NPP_HandleEvent 258 97 0"}},
        {u'\u00E9', {"NPP_HandleEvent 258 233 0"}},
        {u'\u0416', {"NPP_HandleEvent 258 63 0"}}, // no form in code page 1252: the replacement byte
    };
    for (const Case& c : cases) {
        TakeCalls();
        char16_t key = c.Key;
        d->KeyPress(key, TShiftState());
        EXPECT_EQ(TakeCalls(), c.Expected);
    }
}

} // namespace
