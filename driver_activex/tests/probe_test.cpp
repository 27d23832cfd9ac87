// The availability probe with and without the control registered, and a driver that has no control.
#include "driver_test_support.h"

namespace {

// The fixture's SetUp asks this before it writes the class key, so creating the control fails for
// want of a registration. The recording module is loaded all the same, which is how the tests can
// see that no call reached it.
class WithoutControl : public ActiveXDriverTest {
  protected:
    bool RegisterControl() override { return false; }
};

// A failed probe still counts as done. With the default class untouched, an explicit request for
// the ActiveX driver falls back to the base driver class and raises no error.
TEST_F(WithoutControl, TheProbeFindsNothingAndChangesNothing) {
    TmvFlashDriverClassRef before = DefaultDriverClass;
    ProbeFlashActiveX();
    EXPECT_TRUE(ActiveXDriverUnit::FlashProbed);
    EXPECT_FALSE(TmvFlashDriverActiveX::IsAvailable());
    EXPECT_EQ(DefaultDriverClass, before);
    EXPECT_EQ(ChooseDriverClass(mvActiveX), TmvFlashDriver::DriverClass());
}

// Construction must not throw; it records the failure, and the operations below become no-ops that
// return an empty string, false or 0. Keys stay unconsumed and the movie name stays empty. The
// recorder is not emptied along the way, so the last check covers the whole life of the driver.
TEST_F(WithoutControl, ADriverWithoutControlDoesNothing) {
    auto d = MakeDriver(30, 20);
    EXPECT_TRUE(d->FCreateFailed);
    EXPECT_FALSE(d->FOleObject);
    int updates = 0;
    d->FOnUpdateRect = TmvRectEvent([&](TObject*, const TRect&) { ++updates; });
    uint16_t key = 0x41;
    TMemoryStream stream;
    stream.WriteBuffer("CWS", 3);
    d->LoadMovie(u"beer.swf");
    d->LoadMovieFromStream(&stream);
    d->SetVariable(u"a", u"b");
    d->SetReturnValue(u"<string>x</string>");
    d->Play();
    d->SetLoop(true);
    d->GotoFrame(3);
    d->KeyDown(key, TShiftState());
    d->MouseDown(mbLeft, TShiftState(), 1, 1);
    d->Redraw();
    EXPECT_EQ(d->GetVariable(u"a"), u"");
    EXPECT_EQ(d->CallFunction(u"<invoke name=\"f\"/>"), u"");
    EXPECT_FALSE(d->GetLoop());
    EXPECT_FALSE(d->IsPlaying());
    EXPECT_EQ(d->CurrentFrame(), 0);
    EXPECT_EQ(d->TotalFrames(), 0);
    EXPECT_EQ(key, 0x41);
    EXPECT_EQ(d->FMovie, u"");
    EXPECT_EQ(updates, 1) << "a render still reports its rectangle";
    d.reset(); // destruction without a control completes
    EXPECT_TRUE(Record->Calls.empty());
}

using WithControl = ActiveXDriverTest;

// Finding the control means creating one, so the count of live controls shows the trial object did
// not linger. Afterwards a request for the default driver leads to the ActiveX class.
TEST_F(WithControl, TheProbeMakesTheActiveXDriverTheDefaultOnce) {
    ProbeFlashActiveX();
    EXPECT_TRUE(TmvFlashDriverActiveX::IsAvailable());
    EXPECT_EQ(DefaultDriverClass, TmvFlashDriverActiveX::DriverClass());
    EXPECT_EQ(Record->LiveControls, 0) << "the probe's object is released at once";
    EXPECT_EQ(ChooseDriverClass(mvDefault), TmvFlashDriverActiveX::DriverClass());
    // Later probes do nothing, whatever happens to the registration.
    Record->CreateResult = E_FAIL;
    DefaultDriverClass = TmvFlashDriver::DriverClass();
    ProbeFlashActiveX();
    EXPECT_EQ(DefaultDriverClass, TmvFlashDriver::DriverClass());
}

// The test makes no probe of its own, so the driver class comes from the normal start-up and the
// player's choice. The cast gives null for any other class, hence the assertion before the driver
// is used.
TEST_F(WithControl, ThePlayerPlaysThroughTheActiveXDriver) {
    TmvFlashPlayer player(nullptr);
    auto* d = dynamic_cast<TmvFlashDriverActiveX*>(player.GetDriver());
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->FCreateFailed);
    TakeCalls();
    player.LoadMovie(u"beer.swf");
    EXPECT_EQ(TakeCalls(),
              (TCalls{"LoadMovie 0 http://mirvanemovie/beer.swf", "OnWindowMessage 0x0 0x0 0x0"}));
}

} // namespace
