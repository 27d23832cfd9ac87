// The player control with a recording driver: the driver's lifetime across Plugin changes, form data,
// the background, input and the movie operations passed on.
#include "player_test_support.h"

#include <algorithm>
#include <memory>

namespace {

using Log = std::vector<std::string>;

// Each test gets its own pair of recording engines, both available. Building them starts the units
// and empties the driver log, and resetting them stops the units. A player has to be gone by then,
// so every test keeps its players as locals or gives them to a local form, and they die before
// TearDown runs.
class PlayerTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { StartHeadlessVcl(); }
    void SetUp() override { engines = std::make_unique<TRecordingEngines>(true, true); }
    void TearDown() override { engines.reset(); }
    std::unique_ptr<TRecordingEngines> engines;
};

// The log shows that the constructor already asks its driver for a movie, with an empty name.
// Tests that check a log therefore clear it after building the player.
TEST_F(PlayerTest, ConstructionBuildsADriverOfTheControlsSizeAndColour) {
    TmvFlashPlayer p(nullptr);
    // Both engines present: mvDefault prefers ActiveX only once the probe made it the default class.
    EXPECT_EQ(DriverLog(), (Log{"netscape: create 100x100", "netscape: LoadMovie "}));
    TRecordingDriver* d = RecordingDriverOf(p);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->FControl, &p);
    EXPECT_EQ(d->FWidth, 100);
    EXPECT_EQ(d->FHeight, 100);
    EXPECT_EQ(d->FBackColor, ColorToPixel(GetSysColor(COLOR_WINDOW)));
    EXPECT_TRUE(d->FOnUpdateRect);
    EXPECT_TRUE(d->FOnPaintBackground);
    EXPECT_TRUE(p.GetTransparent());
    EXPECT_EQ(p.GetPlugin(), mvDefault);

    ImvFlashPlayerMovie* movie = nullptr;
    // The answer must be the same pointer as a plain upcast. Release returns -1, the VCL's way of
    // saying that nothing is counted, so the pointer never owns the player, which ends with its
    // scope.
    ASSERT_EQ(p.QueryInterface(GUID_NULL, reinterpret_cast<void**>(&movie)), S_OK);
    EXPECT_EQ(movie, static_cast<ImvFlashPlayerMovie*>(&p));
    EXPECT_EQ(movie->Release(), static_cast<ULONG>(-1));

    DriverLog().clear();
    // A resize keeps the driver, so d stays valid, and rebuilds only its surface. The count was 0
    // until now, as construction isn't counted.
    p.SetBounds(5, 6, 30, 20);
    EXPECT_EQ(d->FWidth, 30);
    EXPECT_EQ(d->FHeight, 20);
    EXPECT_EQ(d->CreateSurfaceCount, 1);
    p.SetBounds(9, 9, 30, 20); // a move keeps the surface
    EXPECT_EQ(d->CreateSurfaceCount, 1);
}

// At namespace scope, so the probe lambda below can count without capturing anything.
int g_probeRuns = 0;

// Two constructions give two runs: the probe's result isn't remembered from one player to the
// next. Both players end up on ActiveX although Netscape is available too, because the probe has
// changed the default class before the driver is chosen.
TEST_F(PlayerTest, EveryConstructionRunsTheActiveXProbeBeforeChoosingTheDriver) {
    g_probeRuns = 0;
    ProbeFlashActiveXProc = [] {
        ++g_probeRuns;
        DefaultDriverClass = &RecordingActiveX; // what a probe that found the control does
    };
    {
        TmvFlashPlayer first(nullptr);
        TmvFlashPlayer second(nullptr);
        EXPECT_EQ(g_probeRuns, 2);
        EXPECT_EQ(RecordingDriverOf(first)->Engine, "activex");
        EXPECT_EQ(RecordingDriverOf(second)->Engine, "activex");
    }
    // The hook is global. Left set, it would run for players of later tests and turn their
    // expected netscape entries into activex ones.
    ProbeFlashActiveXProc = nullptr;
}

// Six of these settings live in the driver and fall back to their defaults with a new one: cursor,
// menu, skin, volume, pause and update rectangles. Transparent and the movie's name live in the
// control and survive. Each value set here differs from the default checked below, or the loss
// wouldn't show.
TEST_F(PlayerTest, PluginChangeRebuildsTheDriverWithFreshSettings) {
    TmvFlashPlayer p(nullptr);
    p.LoadMovie(u"a.swf");
    p.SetDisableFlashCursor(true);
    p.SetDisableFlashMenu(false);
    p.SetSkin("SteelOverAll");
    p.SetVolume(80);
    p.SetPause(true);
    p.SetUpdateRects(true);
    p.SetTransparent(false);
    DriverLog().clear();

    p.SetPlugin(mvActiveX);
    // The old driver is destroyed before the new one is created, so a driver pointer taken before
    // a Plugin change dangles afterwards. The movie is then reloaded from the name the control
    // kept.
    EXPECT_EQ(DriverLog(), (Log{"netscape: destroy", "activex: create 100x100", "activex: LoadMovie a.swf"}));
    EXPECT_FALSE(p.GetDisableFlashCursor());
    EXPECT_TRUE(p.GetDisableFlashMenu());
    EXPECT_EQ(p.GetSkin(), "ClearOverAll");
    EXPECT_EQ(p.GetVolume(), 50);
    EXPECT_FALSE(p.GetPause());
    EXPECT_FALSE(p.GetDriver()->FUpdateRects);
    // The control's own settings carry over.
    EXPECT_FALSE(p.GetTransparent());
    EXPECT_EQ(p.GetMovie(), u"a.swf");

    DriverLog().clear();
    p.SetPlugin(mvActiveX); // the same value: no new driver, no reload
    EXPECT_TRUE(DriverLog().empty());

    TMemoryStream s;
    // The three bytes serve only to give the stream a size, which the driver's log entry reports.
    s.WriteBuffer("FWS", 3);
    p.LoadMovieFromStream(&s);
    // A movie from a stream has no name, so loading one clears the name kept from a.swf. The next
    // Plugin change can't bring the streamed movie back and loads an empty name.
    EXPECT_EQ(p.GetMovie(), u"");
    p.SetPlugin(mvNetscape);
    EXPECT_EQ(DriverLog(), (Log{"activex: LoadMovieFromStream 3", "activex: destroy",
                                "netscape: create 100x100", "netscape: LoadMovie "}));
}

TEST_F(PlayerTest, FormDataStoresPluginBeforeMovieAndLoadsTheMovieOnceInLoaded) {
    std::string text;
    {
        TmvFlashPlayer p(nullptr);
        p.SetName("Player");
        // The size differs from the default 100x100, so the log below can tell whether a driver
        // was created before or after the bounds were read.
        p.SetBounds(136, 14, 120, 50);
        p.SetPlugin(mvActiveX);
        p.SetMovie(u"beer.swf");
        p.SetPause(true);
        p.SetVolume(70);
        p.SetTransparent(false);
        text = FormTextOf(&p);
    }
    // Publication order; DisableFlashCursor, DisableFlashMenu and Color are at their defaults.
    std::vector<size_t> order;
    // The leading spaces and the " = " make each search match a whole property name. Skin is
    // expected although it's never set here: its default text is stored all the same.
    for (const char* name : {"Left", "Plugin", "Movie", "Skin", "Pause", "Volume", "Transparent"}) {
        order.push_back(text.find(std::string("  ") + name + " = "));
        ASSERT_NE(order.back(), std::string::npos) << name << " missing from\n" << text;
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << text;
    // No " = " here, so "DisableFlash" covers both the cursor and the menu property.
    for (const char* name : {"DisableFlash", "Color", "ParentColor", "Visible", "OnFSCommand"})
        EXPECT_EQ(text.find(std::string("  ") + name), std::string::npos) << name << " stored in\n" << text;

    DriverLog().clear();
    // With no root given, the reader creates the player from the text, and the unique_ptr owns it.
    // In the log, the 120x50 driver shows that the bounds were read before Plugin, StopPlay comes
    // from Pause, and Redraw from Transparent being false.
    std::unique_ptr<TComponent> read(ReadFormText(text, nullptr));
    auto* p = dynamic_cast<TmvFlashPlayer*>(read.get());
    ASSERT_NE(p, nullptr);
    // The stored Plugin replaces the first driver before any movie is known; Pause reaches the new
    // driver before the movie, which is loaded exactly once, when loading ends.
    EXPECT_EQ(DriverLog(), (Log{"netscape: create 100x100", "netscape: LoadMovie ", "netscape: destroy",
                                "activex: create 120x50", "activex: LoadMovie ", "activex: StopPlay",
                                "activex: Redraw", "activex: LoadMovie beer.swf"}));
    EXPECT_EQ(p->GetMovie(), u"beer.swf");
    EXPECT_TRUE(p->GetPause());
    EXPECT_EQ(p->GetVolume(), 70);
    EXPECT_FALSE(p->GetTransparent());
    EXPECT_EQ(p->GetLeft(), 136);
}

TEST_F(PlayerTest, OpaqueBackgroundIsTheControlsColour) {
    TmvFlashPlayer p(nullptr);
    TRecordingDriver* d = RecordingDriverOf(p);
    const TRect all{0, 0, 100, 100};
    // Transparent without a parent window: the surface is left as it is.
    d->FOnPaintBackground(d, all);
    EXPECT_EQ(d->FBits[0], 0u);

    DriverLog().clear();
    p.SetTransparent(false);
    // The repeat must do nothing, so just one Redraw is logged. Changing transparency also leaves
    // the surface in place, hence the count of 0.
    p.SetTransparent(false);
    EXPECT_EQ(DriverLog(), (Log{"netscape: Redraw"}));
    EXPECT_EQ(d->CreateSurfaceCount, 0);
    d->FOnPaintBackground(d, TRect{10, 20, 30, 40});
    // Pixels are indexed as y * width + x, so this is (10,20), the rectangle's first pixel. The
    // last one inside is (29,39), since a TRect excludes its right and bottom edges, and (30,40)
    // must stay untouched.
    EXPECT_EQ(d->FBits[20 * 100 + 10], ColorToPixel(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(d->FBits[20 * 100 + 10] >> 24, 0xFFu);
    EXPECT_EQ(d->FBits[39 * 100 + 29], ColorToPixel(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(d->FBits[40 * 100 + 30], 0u) << "outside the rectangle";

    DriverLog().clear();
    p.SetColor(clRed);
    EXPECT_EQ(DriverLog(), (Log{"netscape: Redraw"}));
    // A COLORREF keeps red in its low byte, while the surface has alpha on top and red below it,
    // so clRed, 0x0000FF, becomes 0xFFFF0000.
    EXPECT_EQ(d->FBackColor, 0xFFFF0000u);
    d->FOnPaintBackground(d, all);
    EXPECT_EQ(d->FBits[99 * 100 + 99], 0xFFFF0000u);
}

TEST_F(PlayerTest, MouseInputReachesTheHandlersThenTheDriver) {
    TmvFlashPlayer p(nullptr);
    Log seen;
    p.SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, int x, int y) {
        seen.push_back("OnMouseDown " + std::to_string(x) + "," + std::to_string(y));
    }));
    DriverLog().clear();
    p.MouseDown(mbRight, TShiftState{ssShift}, 3, 4);
    seen.insert(seen.end(), DriverLog().begin(), DriverLog().end());
    EXPECT_EQ(seen, (Log{"OnMouseDown 3,4", "netscape: MouseDown right S 3,4"}));

    DriverLog().clear();
    p.MouseMove(TShiftState{ssCtrl}, 5, 6);
    p.MouseUp(mbLeft, TShiftState{}, 7, 8);
    // The result is the handled flag, false when no handler is set. The driver hears of the wheel
    // either way and is given the flag. The point is passed on unchanged, even when it lies
    // outside the 100x100 control.
    EXPECT_FALSE(p.DoMouseWheel(TShiftState{}, -120, TPoint(300, 400)));
    p.SetOnMouseWheel(
        TMouseWheelEvent([](TObject*, TShiftState, int, TPoint, bool& handled) { handled = true; }));
    EXPECT_TRUE(p.DoMouseWheel(TShiftState{ssAlt}, 240, TPoint(-1, 2)));
    EXPECT_EQ(DriverLog(), (Log{"netscape: MouseMove C 5,6", "netscape: MouseUp left - 7,8",
                                "netscape: MouseWheel - 300,400 -120 unhandled",
                                "netscape: MouseWheel A -1,2 240 handled"}));
}

TEST_F(PlayerTest, EventHandlersReachTheDriverOnlyWhenItIsBuiltOrLoaded) {
    TmvFlashPlayer p(nullptr);
    Log calls;
    p.SetOnFSCommand(TmvFSCommandEvent([&](TObject* s, const WideString& c, const WideString& a) {
        // The sender is the driver, not the player, so a handler can't cast it to the control.
        EXPECT_EQ(s, p.GetDriver());
        calls.push_back("fs " + Narrow(c) + " " + Narrow(a));
    }));
    p.SetOnFlashCall(TmvFlashCallEvent([&](TObject* s, const WideString& r) {
        EXPECT_EQ(s, p.GetDriver());
        calls.push_back("call " + Narrow(r));
    }));
    p.GetDriver()->DoFSCommand(u"a", u"1");
    p.GetDriver()->DoFlashCall(u"<x/>");
    EXPECT_TRUE(calls.empty()) << "assigned after the driver was built";

    p.SetPlugin(mvActiveX);
    p.GetDriver()->DoFSCommand(u"a", u"1");
    p.GetDriver()->DoFlashCall(u"<x/>");
    EXPECT_EQ(calls, (Log{"fs a 1", "call <x/>"}));

    // Loaded hands the control's handlers to the driver again.
    p.SetOnFSCommand({});
    // The two handlers are cleared on opposite sides: OnFSCommand in the control, OnFlashCall in
    // the driver. Loaded copies both from the control, so the first disappears from the driver and
    // the second returns, which leaves only the call entry.
    p.GetDriver()->FOnFlashCall = {};
    p.Loaded();
    calls.clear();
    p.GetDriver()->DoFSCommand(u"b", u"2");
    p.GetDriver()->DoFlashCall(u"<y/>");
    EXPECT_EQ(calls, (Log{"call <y/>"}));
}

// The values checked are the recording driver's fixed answers, so a match shows that the player
// returns the driver's result as it is.
TEST_F(PlayerTest, MovieOperationsPassThroughToTheDriver) {
    TmvFlashPlayer p(nullptr);
    DriverLog().clear();
    EXPECT_EQ(p.GetVariable(u"v"), u"value");
    p.SetVariable(u"v", u"1");
    p.CallFunction(u"<invoke name=\"f\"/>");
    p.SetReturnValue(u"<true/>");
    p.Play();
    p.StopPlay();
    p.Rewind();
    p.Forward();
    p.Back();
    EXPECT_TRUE(p.GetLoop());
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.CurrentFrame(), 7);
    EXPECT_EQ(p.TotalFrames(), 9);
    p.SetLoop(false);
    p.GotoFrame(12);
    EXPECT_EQ(DriverLog(),
              (Log{"netscape: GetVariable v", "netscape: SetVariable v=1",
                   "netscape: CallFunction <invoke name=\"f\"/>", "netscape: SetReturnValue <true/>",
                   "netscape: Play", "netscape: StopPlay", "netscape: Rewind", "netscape: Forward",
                   "netscape: Back", "netscape: GetLoop", "netscape: IsPlaying", "netscape: CurrentFrame",
                   "netscape: TotalFrames", "netscape: SetLoop false", "netscape: GotoFrame 12"}));
}

TEST_F(PlayerTest, DesignModePausesLoadedMoviesAndKeepsHandlersAttached) {
    TmvFlashPlayer p(nullptr);
    p.SetDesigning(true);
    DriverLog().clear();
    // In design mode a loaded movie is stopped at once, and Pause turns true without having been
    // set.
    p.LoadMovie(u"m.swf");
    EXPECT_EQ(DriverLog(), (Log{"netscape: LoadMovie m.swf", "netscape: StopPlay"}));
    EXPECT_TRUE(p.GetPause());

    TmvFlashDriver* d = p.GetDriver();
    // Both handlers are taken off the driver by hand, and must be back once the player has been
    // shown and painted on a form.
    d->FOnUpdateRect = {};
    d->FOnPaintBackground = {};
    p.Invalidate();
    auto* form = new TForm(nullptr);
    std::unique_ptr<TForm> owner(form);
    form->SetBounds(0, 0, 200, 200);
    p.SetParent(form);
    form->Show();
    form->PaintInvalid();
    // A VCL parent frees the controls it still holds when it's destroyed. The player is on the
    // stack and outlives the form, so it has to leave first.
    p.SetParent(nullptr);
    EXPECT_TRUE(d->FOnUpdateRect);
    EXPECT_TRUE(d->FOnPaintBackground);
}

TEST_F(PlayerTest, OwnerHandleAndOffsetNeverCreateAHandle) {
    std::unique_ptr<TForm> form(new TForm(nullptr));
    form->SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    auto* p = new TmvFlashPlayer(form.get());
    p->SetParent(form.get());
    p->SetBounds(136, 14, 50, 40);
    TmvFlashDriver* d = p->GetDriver();

    // The player has no window of its own, so the driver asks for the parent's. While that doesn't
    // exist the answer is null, and asking must not create it. The offset is the player's Left and
    // Top and needs no window.
    EXPECT_EQ(d->OwnerHandle(), nullptr);
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_EQ(d->OwnerOffset(), TPoint(136, 14));

    form->HandleNeeded();
    EXPECT_EQ(d->OwnerHandle(), form->GetHandle());

    // A windowed owner: its own handle when it has one, and no offset.
    TmvFlashDriver windowed(1, 1, 0xFF000000);
    // This driver was built without a player, so its control is set by hand to try a windowed one,
    // one without a window, and none at all.
    windowed.FControl = form.get();
    EXPECT_EQ(windowed.OwnerHandle(), form->GetHandle());
    EXPECT_EQ(windowed.OwnerOffset(), TPoint(0, 0));
    std::unique_ptr<TPanel> loose(new TPanel(nullptr));
    windowed.FControl = loose.get();
    EXPECT_EQ(windowed.OwnerHandle(), nullptr);
    EXPECT_FALSE(loose->HandleAllocated());
    windowed.FControl = nullptr;
    EXPECT_EQ(windowed.OwnerHandle(), nullptr);
    EXPECT_EQ(windowed.OwnerOffset(), TPoint(0, 0));
}

} // namespace
