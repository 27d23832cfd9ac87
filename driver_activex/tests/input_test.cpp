// Input for the windowless control: the shift-state flags, the window message each operation sends with
// its parameters, the cursor follow-up, and the keys the control consumed.
#include "driver_test_support.h"

#include "vcl/extctrls.h"

#include <functional>

namespace {

using Input = ActiveXDriverTest;

// The flags are the MK_ bits of the mouse messages plus 0x20 for Alt. Middle and double have no
// bit here, so the last row is 4 + 8 + 32 + 1 + 2 = 47, or 0x2F.
TEST_F(Input, ShiftToKeyFlags) {
    struct Case {
        TShiftState Shift;
        uint32_t Flags;
    };
    const Case cases[] = {
        {TShiftState(), 0},
        {TShiftState{ssShift}, 0x0004},
        {TShiftState{ssCtrl}, 0x0008},
        {TShiftState{ssAlt}, 0x0020},
        {TShiftState{ssLeft}, 0x0001},
        {TShiftState{ssRight}, 0x0002},
        {TShiftState{ssMiddle, ssDouble}, 0},
        {TShiftState{ssShift, ssCtrl, ssAlt, ssLeft, ssRight, ssMiddle}, 0x002F},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftToKeyFlags(c.Shift), c.Flags) << "case " << (&c - cases);
}

// This is WM_SETCURSOR with HTCLIENT (1) in the low word and WM_MOUSEMOVE (0x200) in the high
// word. The value is the same after presses, releases and wheel turns, since the follow-up names a
// move whichever message came before it.
const std::string SetCursor = "OnWindowMessage 0x20 0x0 0x2000001";

// Positions are packed with y in the high word and x in the low word, so (5,7) becomes 0x70005.
// Each coordinate is cut to 16 bits: -1 gives FFFF, and 70000, which is 0x11170, gives 1170. The
// wheel puts the distance in the high word beside the flags: 120 with Ctrl is 0x780008, and -120
// is FF88. The middle button sends nothing, not even the cursor message.
TEST_F(Input, EachOperationSendsItsMessage) {
    auto d = MakeDriver();
    struct Case {
        const char* Name;
        std::function<void()> Run;
        TCalls Expected;
    };
    const Case cases[] = {
        {"left press",
         [&] { d->MouseDown(mbLeft, TShiftState{ssLeft}, 5, 7); },
         {"OnWindowMessage 0x201 0x1 0x70005", SetCursor}},
        {"right press",
         [&] { d->MouseDown(mbRight, TShiftState{ssShift}, 1, 2); },
         {"OnWindowMessage 0x204 0x4 0x20001", SetCursor}},
        {"middle press", [&] { d->MouseDown(mbMiddle, TShiftState(), 1, 2); }, {}},
        {"move",
         [&] { d->MouseMove(TShiftState{ssCtrl}, -1, 70000); },
         {"OnWindowMessage 0x200 0x8 0x1170FFFF", SetCursor}},
        {"left release",
         [&] { d->MouseUp(mbLeft, TShiftState(), 3, 4); },
         {"OnWindowMessage 0x202 0x0 0x40003", SetCursor}},
        {"right release",
         [&] { d->MouseUp(mbRight, TShiftState(), 3, 4); },
         {"OnWindowMessage 0x205 0x0 0x40003", SetCursor}},
        {"middle release", [&] { d->MouseUp(mbMiddle, TShiftState(), 3, 4); }, {}},
        {"wheel",
         [&] {
             bool handled = true;
             d->MouseWheel(TShiftState{ssCtrl}, 300, 400, 120, handled);
         },
         {"OnWindowMessage 0x20A 0x780008 0x190012C", SetCursor}},
        {"wheel back",
         [&] {
             bool handled = false;
             d->MouseWheel(TShiftState(), 1, 1, -120, handled);
         },
         {"OnWindowMessage 0x20A 0xFF880000 0x10001", SetCursor}},
    };
    for (const Case& c : cases) {
        TakeCalls();
        c.Run();
        EXPECT_EQ(TakeCalls(), c.Expected) << c.Name;
    }
}

// A zeroed key is how the VCL marks a key as handled, so the host goes on processing a key the
// control answered with S_FALSE. The three messages are sent alike in both rounds; the answer
// alone decides what happens to the variable. The shift flags travel in the last parameter.
TEST_F(Input, KeysAreZeroedOnlyWhenTheControlTookThem) {
    auto d = MakeDriver();
    for (HRESULT answer : {S_OK, S_FALSE}) {
        Record->MessageResult = answer;
        TakeCalls();
        uint16_t down = 0x41, up = 0x41;
        char16_t typed = u'\u00E9'; // one byte in the system code page
        d->KeyDown(down, TShiftState{ssShift});
        d->KeyUp(up, TShiftState());
        d->KeyPress(typed, TShiftState{ssAlt});
        EXPECT_EQ(TakeCalls(), (TCalls{"OnWindowMessage 0x100 0x41 0x4", "OnWindowMessage 0x101 0x41 0x0",
                                       "OnWindowMessage 0x102 0xE9 0x20"}));
        const bool taken = answer == S_OK;
        EXPECT_EQ(down, taken ? 0 : 0x41);
        EXPECT_EQ(up, taken ? 0 : 0x41);
        EXPECT_EQ(typed, taken ? u'\0' : u'\u00E9');
    }
}

// Two conditions are tested one at a time: first the control declines the message, then it accepts
// but the host has turned the cursor off. The second part must set the result back to S_OK, or the
// missing follow-up would prove nothing about the flag.
TEST_F(Input, TheCursorFollowsOnlyAHandledMouseMessageTheHostAllows) {
    auto d = MakeDriver();
    TakeCalls();
    Record->MessageResult = S_FALSE;
    d->MouseMove(TShiftState(), 1, 1);
    EXPECT_EQ(TakeCalls(), (TCalls{"OnWindowMessage 0x200 0x0 0x10001"}));
    Record->MessageResult = S_OK;
    d->FDisableFlashCursor = true;
    d->MouseMove(TShiftState(), 1, 1);
    d->MouseDown(mbLeft, TShiftState(), 1, 1);
    EXPECT_EQ(TakeCalls(),
              (TCalls{"OnWindowMessage 0x200 0x0 0x10001", "OnWindowMessage 0x201 0x0 0x10001"}));
}

// The press is moved by the owner's position: 5 + 136 = 141 (0x8D) and 7 + 14 = 21 (0x15), packed
// as 0x15008D. The release keeps the driver's own coordinates, 0x70005, so the shift belongs to
// the press alone.
TEST_F(Input, AMenuPressIsInTheOwnerWindowsCoordinates) {
    auto form = std::make_unique<TForm>(nullptr);
    auto owner = std::make_unique<TPaintBox>(form.get());
    owner->SetParent(form.get());
    owner->SetBounds(136, 14, 200, 100);
    auto d = MakeDriver();
    d->FControl = owner.get();
    d->FDisableFlashMenu = false;
    TakeCalls();
    d->MouseDown(mbRight, TShiftState(), 5, 7);
    d->MouseUp(mbRight, TShiftState(), 5, 7);
    EXPECT_EQ(TakeCalls(), (TCalls{"OnWindowMessage 0x204 0x0 0x15008D", SetCursor,
                                   "OnWindowMessage 0x205 0x0 0x70005", SetCursor}));
    d->FControl = nullptr;
}

// The flag has to be cleared before construction, because activation happens there. Input needs
// the windowless object and is dropped without it, leaving the key unconsumed, while loading goes
// through another interface and still works.
TEST_F(Input, WithoutAWindowlessObjectNothingIsSent) {
    Record->Windowless = false;
    auto d = MakeDriver();
    ASSERT_FALSE(d->FWindowless);
    TakeCalls();
    uint16_t key = 0x41;
    bool handled = false;
    d->MouseDown(mbLeft, TShiftState(), 1, 1);
    d->MouseMove(TShiftState(), 1, 1);
    d->MouseWheel(TShiftState(), 1, 1, 120, handled);
    d->KeyDown(key, TShiftState());
    d->LoadMovie(u"a.swf");
    EXPECT_EQ(TakeCalls(), (TCalls{"LoadMovie 0 http://mirvanemovie/a.swf"}))
        << "and no WM_NULL after a load";
    EXPECT_EQ(key, 0x41);
}

// The handler destroys the driver from inside its own MouseDown, so the closing calls are recorded
// before that call returns. After sending a message the driver must find out whether it still
// exists before it touches a member or sends the cursor message. The raw pointer starts the call
// and dangles afterwards.
TEST_F(Input, AnEventHandlerThatFreesTheDriverEndsTheInput) {
    auto d = MakeDriver();
    Record->OnMessage = [&](UINT) { d.reset(); };
    TakeCalls();
    TmvFlashDriverActiveX* raw = d.get();
    raw->MouseDown(mbLeft, TShiftState(), 1, 1);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(TakeCalls(),
              (TCalls{"OnWindowMessage 0x201 0x0 0x10001", "Close 1", "Close 1", "SetClientSite null"}))
        << "no cursor follow-up reaches a freed driver";
}

} // namespace
