// The driver's settings, callbacks and movie interface, and the driver choice.
#include "recording_driver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Log = std::vector<std::string>;

// Recording drivers write to one shared log. It is emptied before each test, and again once
// MakeDriver has built a driver, so an expected log holds just what the test itself caused.
class DriverTest : public testing::Test {
  protected:
    void SetUp() override { DriverLog().clear(); }
    std::unique_ptr<TRecordingDriver> MakeDriver() {
        auto d = std::make_unique<TRecordingDriver>("d", 4, 4, 0xFF000000);
        // Building a driver logs a line of its own, which would otherwise stand first in each
        // expected log.
        DriverLog().clear();
        return d;
    }
};

// The timeline gets StopPlay or Play in both modes. With a video loaded, a call into the movie
// follows, because the video is controlled by the movie's own stopflv and playflv functions. The
// order matters, as the logs are compared line by line.
TEST_F(DriverTest, PauseStopsOrStartsTheTimelineAndTheVideo) {
    struct Case {
        bool flv, pause;
        Log expect;
    };
    const Case cases[] = {
        {false, true, {"d: StopPlay"}},
        {false, false, {"d: Play"}},
        {true,
         true,
         {"d: StopPlay", "d: CallFunction <invoke name=\"stopflv\" returntype=\"xml\"></invoke>"}},
        {true, false, {"d: Play", "d: CallFunction <invoke name=\"playflv\" returntype=\"xml\"></invoke>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flv " << c.flv << " pause " << c.pause);
        auto d = MakeDriver();
        d->FIsFlv = c.flv;
        // Starting from the opposite value makes the later check of FPause prove that SetPause
        // stored the new one.
        d->FPause = !c.pause;
        d->SetPause(c.pause);
        EXPECT_EQ(d->FPause, c.pause);
        EXPECT_EQ(DriverLog(), c.expect);
    }
}

// The volume is passed on as given, without a range check: 150, -5 and even INT32_MIN arrive as
// plain decimal text. Without a video the movie hears nothing and just the field changes.
TEST_F(DriverTest, VolumeReachesAPlayingVideoAsDecimalText) {
    struct Case {
        bool flv;
        int32_t volume;
        Log expect;
    };
    const Case cases[] = {
        {true, 150, {"d: SetVariable flv.volume=150"}},
        {true, -5, {"d: SetVariable flv.volume=-5"}},
        {true, 0, {"d: SetVariable flv.volume=0"}},
        {true, INT32_MIN, {"d: SetVariable flv.volume=-2147483648"}},
        {false, 150, {}}, // kept for the next video load
        {false, -5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flv " << c.flv << " volume " << c.volume);
        auto d = MakeDriver();
        d->FIsFlv = c.flv;
        d->SetVolume(c.volume);
        EXPECT_EQ(d->FVolume, c.volume);
        EXPECT_EQ(DriverLog(), c.expect);
    }
}

// Covers both states of each callback: unset, where the event is dropped, and set, where it
// arrives with the driver as sender and its text unchanged.
TEST_F(DriverTest, MovieEventsGoToTheCallbacksWithTheDriverAsSender) {
    auto d = MakeDriver();
    d->DoFSCommand(u"quit", u"now"); // no callback: nothing happens
    d->DoFlashCall(u"<invoke/>");

    std::vector<std::string> got;
    d->FOnFSCommand = TmvFSCommandEvent([&](TObject* S, const WideString& C, const WideString& A) {
        EXPECT_EQ(S, d.get());
        got.push_back("fs " + Narrow(C) + " " + Narrow(A));
    });
    d->FOnFlashCall = TmvFlashCallEvent([&](TObject* S, const WideString& R) {
        EXPECT_EQ(S, d.get());
        got.push_back("call " + Narrow(R));
    });
    d->DoFSCommand(u"quit", u"");
    d->DoFlashCall(u"<invoke name=\"f\"/>");
    // The first entry ends in a blank because the command's argument is empty and the handler
    // still puts a separator before it.
    EXPECT_EQ(got, (Log{"fs quit ", "call <invoke name=\"f\"/>"}));
}

// Uses the base class itself, not a recording driver. It is what the program falls back to without
// an engine, so its movie calls must be harmless and answer with empty text, false or 0.
TEST(DriverBase, AnswersEveryMovieOperationEmpty) {
    TmvFlashDriver d(10, 10, 0xFF000000);
    ImvFlashMovie* movie = nullptr;
    // The null GUID is the id under which the driver hands out its movie interface. The pointer
    // must be the driver's own base, not a separate object.
    ASSERT_EQ(d.QueryInterface(GUID_NULL, reinterpret_cast<void**>(&movie)), S_OK);
    ASSERT_EQ(movie, static_cast<ImvFlashMovie*>(&d));
    // The driver is not reference counted: both calls answer -1 and free nothing. Here it lives on
    // the stack, so a Release that deleted it would be fatal.
    EXPECT_EQ(movie->AddRef(), static_cast<ULONG>(-1));
    EXPECT_EQ(movie->Release(), static_cast<ULONG>(-1));
    // Preset to a non-null value, so the check below shows that a refused query clears the
    // caller's pointer.
    void* other = &d;
    EXPECT_EQ(d.QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    TMemoryStream s;
    movie->LoadMovie(u"movie.swf");
    movie->LoadMovieFromStream(&s);
    movie->SetVariable(u"a", u"b");
    movie->SetReturnValue(u"<true/>");
    movie->Play();
    movie->StopPlay();
    movie->Rewind();
    movie->Forward();
    movie->Back();
    movie->SetLoop(true);
    movie->GotoFrame(3);
    EXPECT_EQ(movie->GetVariable(u"a"), u"");
    EXPECT_EQ(movie->CallFunction(u"<invoke name=\"f\"/>"), u"");
    // Still false after SetLoop(true): the base class does not store the setting. In the same way
    // FMovie stays empty after LoadMovie.
    EXPECT_FALSE(movie->GetLoop());
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->CurrentFrame(), 0);
    EXPECT_EQ(movie->TotalFrames(), 0);
    EXPECT_EQ(d.FMovie, u"");
    EXPECT_FALSE(TmvFlashDriver::DriverClass()->IsAvailable());
    EXPECT_STREQ(d.ClassName().c_str(), "TmvFlashDriver");
}

// ---- The driver choice ------------------------------------------------------------------------------

TEST(DriverChoice, FollowsThePluginAndFallsBack) {
    // The first two flags say which engines exist, and the third whether the default class is
    // already ActiveX. The default matters for mvDefault: with both engines present it yields
    // ActiveX if the flag is set and Netscape if not.
    struct Case {
        bool activeX, netscape, defaultIsActiveX;
        TmvPlugin plugin;
        const char* expect;
    };
    const Case cases[] = {
        // Both engines: mvNetscape gets its own, the others ActiveX.
        {true, true, true, mvDefault, "activex"},
        {true, true, true, mvActiveX, "activex"},
        {true, true, true, mvNetscape, "netscape"},
        // Before the probe found ActiveX, mvDefault still prefers it over Netscape only when Netscape is
        // missing.
        {true, true, false, mvDefault, "netscape"},
        {true, false, false, mvDefault, "activex"},
        // One engine: every choice falls back to it.
        {true, false, true, mvNetscape, "activex"},
        {false, true, false, mvDefault, "netscape"},
        {false, true, false, mvActiveX, "netscape"},
        {false, true, false, mvNetscape, "netscape"},
        // No engine: the base class, which plays nothing.
        {false, false, false, mvDefault, "TmvFlashDriver"},
        {false, false, false, mvActiveX, "TmvFlashDriver"},
        {false, false, false, mvNetscape, "TmvFlashDriver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "activex " << c.activeX << " netscape " << c.netscape
                                        << " default " << c.defaultIsActiveX << " plugin " << c.plugin);
        // Set up anew for each row, and before the default class is changed, so no row depends on
        // the one before it.
        TRecordingEngines engines(c.activeX, c.netscape);
        if (c.defaultIsActiveX) DefaultDriverClass = &RecordingActiveX;
        EXPECT_STREQ(ChooseDriverClass(c.plugin)->ClassName(), c.expect);
    }
}

// Starting the unit without an engine makes the base class the default, and stopping it resets the
// default to null. The choices and the probe are therefore checked between the two calls.
TEST(DriverChoice, EmptySlotsCountAsUnavailableEngines) {
    MvStartUnits({&mv_flashplayer});
    EXPECT_EQ(DefaultDriverClass, TmvFlashDriver::DriverClass());
    for (TmvPlugin p : {mvDefault, mvNetscape, mvActiveX})
        EXPECT_EQ(ChooseDriverClass(p), TmvFlashDriver::DriverClass());
    RunFlashActiveXProbe(); // no ActiveX unit: nothing happens
    EXPECT_EQ(DefaultDriverClass, TmvFlashDriver::DriverClass());
    MvStopUnits();
    EXPECT_EQ(DefaultDriverClass, nullptr);
}

// Follows CreateDriver through its steps: free the old driver, build the new one, attach the
// callbacks, ask for the background, load the movie. The second call starts with a live driver to
// show the replacement.
TEST(DriverChoice, CreateDriverReplacesWiresPaintsAndLoads) {
    TRecordingEngines engines(true, true);
    TmvFlashDriver* driver = nullptr;
    std::vector<std::string> events;
    TmvRectEvent update([&](TObject*, const TRect&) { events.push_back("update"); });
    TmvRectEvent background([&](TObject* S, const TRect& R) {
        events.push_back("background " + std::to_string(R.right) + "x" + std::to_string(R.bottom));
        // The lambda reads the variable when it is called, so this holds only if CreateDriver has
        // stored the new driver before it asks for the background.
        EXPECT_EQ(S, driver);
    });
    TmvFSCommandEvent fs([&](TObject*, const WideString&, const WideString&) {});
    TmvFlashCallEvent call([&](TObject*, const WideString&) {});

    CreateDriver(driver, mvActiveX, u"", 0, -3, 0xFF000000, nullptr, update, background, fs, call);
    // CreateDriver hands back the base type; the cast proves that a recording class was chosen and
    // gives access to its Engine name.
    auto* first = dynamic_cast<TRecordingDriver*>(driver);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Engine, "activex");
    EXPECT_EQ(first->FControl, nullptr);
    EXPECT_TRUE(first->FOnUpdateRect);
    EXPECT_TRUE(first->FOnFSCommand);
    EXPECT_TRUE(first->FOnFlashCall);
    // The background rectangle carries the arguments as given, not the floored surface size; an empty
    // movie name is passed on all the same.
    EXPECT_EQ(events, (Log{"background 0x-3"}));
    EXPECT_EQ(DriverLog(), (Log{"activex: create 0x-3", "activex: LoadMovie "}));

    DriverLog().clear();
    events.clear();
    CreateDriver(driver, mvNetscape, u"clip.swf", 5, 6, 0xFF000000, nullptr, {}, {}, {}, {});
    // The old driver is gone before the new one is built.
    EXPECT_EQ(DriverLog(), (Log{"activex: destroy", "netscape: create 5x6", "netscape: LoadMovie clip.swf"}));
    // The second call passes empty callbacks. The handlers of the first driver must not carry over
    // to the new one, so no event is recorded.
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(driver->FOnPaintBackground);
    // The caller owns what CreateDriver leaves in the variable, so the last driver is freed here.
    delete driver;
}

} // namespace
