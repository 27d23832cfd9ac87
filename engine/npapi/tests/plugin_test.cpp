// The plug-in library through a small test browser: instances, movies arriving as streams, frames on
// the platform's timers reported as NPN_InvalidateRect, and painting into the DC of the paint event.
#include "test_browser.h"

#include "support/button_movie.h"
#include "support/dib_surface.h"
#include "support/log_capture.h"
#include "win/clock.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace mv::npapi::test {
namespace {

constexpr uint32_t Blue = 0xFF0000FFu, Red = 0xFFFF0000u, Grey = 0xFF111111u;

class Plugin : public testing::Test {
  protected:
    int32_t TotalFrames() { return browser.invoke_int("TotalFrames"); }
    int32_t CurrentFrame() { return browser.invoke_int("CurrentFrame"); }

    MvScopedManualClock clock{1000};
    TestBrowser browser;
};

TEST_F(Plugin, AnInstanceLivesFromNewToDestroyAndItsObjectOutlivesIt) {
    ASSERT_EQ(browser.create(100, 50), NPERR_NO_ERROR);
    EXPECT_TRUE(browser.exists());
    NPObject* object = browser.scriptable();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->_class->hasMethod(object, const_cast<char*>("Play")));
    EXPECT_FALSE(object->_class->hasMethod(object, const_cast<char*>("Explode")));
    EXPECT_TRUE(object->_class->hasProperty(object, const_cast<char*>("Loop")));
    EXPECT_EQ(TotalFrames(), 0) << "nothing loaded yet";

    ++object->referenceCount; // a script still holds the object
    ASSERT_EQ(browser.destroy(), NPERR_NO_ERROR);
    EXPECT_FALSE(browser.exists());
    NPVariant result;
    EXPECT_FALSE(object->_class->invoke(object, const_cast<char*>("Play"), nullptr, 0, &result));
    if (--object->referenceCount == 0) object->_class->deallocate(object);
}

TEST_F(Plugin, AnInstanceAsksForThePagesWindowAndTheUserAgentAndHoldsNoBrowserObject) {
    for (bool offers_window : {true, false}) {
        SCOPED_TRACE(offers_window ? "the page has a window" : "no window object");
        browser.offers_window = offers_window;
        browser.window_requests = browser.user_agent_requests = 0;
        ASSERT_EQ(browser.create(100, 50), NPERR_NO_ERROR);
        EXPECT_EQ(browser.window_requests, 1);
        EXPECT_EQ(browser.user_agent_requests, 1);
        EXPECT_EQ(browser.window_object.referenceCount, 1u) << "given back at once";
        ASSERT_EQ(browser.destroy(), NPERR_NO_ERROR);
        EXPECT_EQ(browser.window_object.referenceCount, 1u);
        EXPECT_EQ(browser.window_requests, 1);
    }
}

TEST_F(Plugin, EntriesRefuseAMissingInstance) {
    NPWindow window{};
    NPEvent paint{static_cast<uint16_t>(WM_PAINT), 0, 0};
    EXPECT_EQ(browser.plugin.newp(nullptr, nullptr, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_INVALID_INSTANCE_ERROR);
    NPP_t empty{};
    EXPECT_EQ(browser.plugin.setwindow(&empty, &window), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(browser.plugin.setwindow(nullptr, &window), NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(browser.plugin.event(nullptr, &paint), 0);
    EXPECT_EQ(browser.plugin.destroy(&empty, nullptr), NPERR_INVALID_INSTANCE_ERROR);
    std::string other = "text/plain";
    EXPECT_EQ(browser.plugin.newp(other.data(), browser.instance(), NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_INVALID_PARAM);
}

TEST_F(Plugin, AMovieArrivesInOneBlockOrInChunksAndTheLogSaysWhatBecameOfIt) {
    const std::vector<uint8_t> movie = moving_rect_movie(100, 50, 5);
    struct Case {
        const char* Name;
        TestBrowser::Source Source;
        int32_t Frames; // after the load
        MvLogLevel Level;
        const char* Says; // a piece of the line the load puts on the log
    };
    const Case cases[] = {
        {"one block", {movie}, 5, MvLogLevel::Info, "playing movie.swf: SWF 8"},
        {"chunks of 7", {movie, 7}, 5, MvLogLevel::Info, "playing movie.swf: SWF 8"},
        {"chunks of 1", {movie, 1}, 5, MvLogLevel::Info, "playing movie.swf: SWF 8"},
        {"broken off",
         {movie, 7, NPRES_NETWORK_ERR},
         0,
         MvLogLevel::Warning,
         "cannot load movie.swf: the stream broke off"},
        {"not a movie",
         {std::vector<uint8_t>{'F', 'W', 'S', 8, 0, 0, 0, 0}},
         0,
         MvLogLevel::Warning,
         "cannot play movie.swf: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        LogCapture log;
        ASSERT_EQ(browser.create(100, 50), NPERR_NO_ERROR);
        browser.sources["movie.swf"] = c.Source;
        browser.requests.clear();
        EXPECT_TRUE(browser.load("movie.swf"));
        EXPECT_EQ(browser.requests, std::vector<std::string>{"movie.swf"});
        EXPECT_EQ(TotalFrames(), c.Frames);
        EXPECT_EQ(CurrentFrame(), 0);
        EXPECT_TRUE(log.Has(c.Level, "engine", c.Says)) << log.Text();
        browser.destroy();
    }
}

TEST_F(Plugin, LoadMovieTakesLevelZeroAndAnEmptyUrlUnloads) {
    browser.sources["movie.swf"] = {moving_rect_movie(100, 50, 5)};
    ASSERT_EQ(browser.create(100, 50), NPERR_NO_ERROR);
    NPVariant args[2];
    INT32_TO_NPVARIANT(1, args[0]);
    STRINGZ_TO_NPVARIANT("movie.swf", args[1]);
    EXPECT_FALSE(browser.invoke("LoadMovie", {args[0], args[1]})) << "other levels need ActionScript";
    EXPECT_FALSE(browser.invoke("LoadMovie", {args[1]}));
    EXPECT_TRUE(browser.requests.empty());
    ASSERT_TRUE(browser.load("movie.swf"));
    EXPECT_EQ(TotalFrames(), 5);
    ASSERT_TRUE(browser.load(""));
    EXPECT_EQ(TotalFrames(), 0);
    EXPECT_TRUE(browser.invoke("GetVariable", {args[1]})) << "no movie: the variable is undefined";
    EXPECT_FALSE(browser.invoke("CallFunction", {args[1]})) << "no callback answers";
}

TEST_F(Plugin, FramesTickOnTheClockAndReportTheirChanges) {
    DibSurface surface(100, 50, Grey);
    browser.sources["movie.swf"] = {moving_rect_movie(100, 50, 5)};
    ASSERT_EQ(browser.create(100, 50), NPERR_NO_ERROR);
    browser.set_window(surface.dc, 100, 50);
    ASSERT_TRUE(browser.load("movie.swf"));
    EXPECT_TRUE(browser.invoke("IsPlaying"));
    browser.invalidations.clear();

    clock.advance(100);
    EXPECT_EQ(CurrentFrame(), 1);
    ASSERT_FALSE(browser.invalidations.empty());
    for (const NPRect& r : browser.invalidations) {
        EXPECT_LT(r.left, r.right);
        EXPECT_LE(r.right, 100);
        EXPECT_LE(r.bottom, 50);
    }

    // Stopped, the clock moves and nothing changes; jumps land on their frame.
    ASSERT_TRUE(browser.invoke("StopPlay"));
    browser.invalidations.clear();
    clock.advance(500);
    EXPECT_EQ(CurrentFrame(), 1);
    EXPECT_TRUE(browser.invalidations.empty());
    NPVariant frame;
    INT32_TO_NPVARIANT(3, frame);
    ASSERT_TRUE(browser.invoke("GotoFrame", {frame}));
    EXPECT_EQ(CurrentFrame(), 3);
    EXPECT_FALSE(browser.invalidations.empty()) << "the bar moved";
    ASSERT_EQ(browser.paint(surface.dc), 1);
    EXPECT_EQ(surface.at(35, 5), Red) << "the bar at its place in frame 3";
    EXPECT_EQ(surface.at(15, 5), Grey) << "where it was in frame 1";
    ASSERT_TRUE(browser.invoke("Rewind"));
    EXPECT_EQ(CurrentFrame(), 0);
    DOUBLE_TO_NPVARIANT(-1, frame);
    EXPECT_FALSE(browser.invoke("GotoFrame", {frame}));
}

TEST_F(Plugin, APaintDrawsIntoTheEventsDcInsideItsArea) {
    browser.sources["movie.swf"] = {moving_rect_movie(100, 50, 5)};
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        DibSurface surface(100, 50, Grey);
        ASSERT_EQ(browser.create(100, 50, transparent), NPERR_NO_ERROR);
        browser.set_window(surface.dc, 100, 50);
        ASSERT_TRUE(browser.load("movie.swf"));
        const RECT area{0, 0, 60, 50};
        EXPECT_EQ(browser.paint(surface.dc, &area), 1);
        EXPECT_EQ(surface.at(5, 5), Red) << "the bar";
        EXPECT_EQ(surface.at(40, 30), transparent ? Grey : Blue) << "the stage";
        EXPECT_EQ(surface.at(80, 30), Grey) << "outside the area";
        browser.destroy();
    }
}

// The stage (100 x 50) twice its size in a 200 x 100 window: the button covers (40..120, 20..60).
TEST_F(Plugin, InputReachesTheMovieAndTheCursorFollowsThePointer) {
    browser.sources["button.swf"] = {mv::face::test::button_movie()};
    ASSERT_EQ(browser.create(200, 100), NPERR_NO_ERROR);
    DibSurface surface(200, 100, Grey);
    browser.set_window(surface.dc, 200, 100);
    auto send = [&](UINT message, uintptr_t wparam, intptr_t lparam) {
        NPEvent event{static_cast<uint16_t>(message), wparam, lparam};
        return browser.plugin.event(browser.instance(), &event);
    };
    auto cursor = [] { return MvGetStandardCursorId(MvGetCurrentCursor()); };
    for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR})
        EXPECT_EQ(send(message, VK_TAB, MAKELPARAM(60, 40)), 0) << "no movie yet: " << message;
    ASSERT_TRUE(browser.load("button.swf"));

    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10)), 0);
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, MAKELPARAM(60, 40)), 1);
    EXPECT_EQ(cursor(), 32649) << "the hand, set by the plug-in itself";
    EXPECT_EQ(send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 40)), 1);
    EXPECT_EQ(send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 300)), 1) << "held";
    EXPECT_EQ(send(WM_LBUTTONUP, 0, MAKELPARAM(300, 300)), 1);
    EXPECT_EQ(cursor(), 32512);
    EXPECT_EQ(send(WM_MOUSEMOVE, 0, MAKELPARAM(310, 300)), 0);

    EXPECT_EQ(send(WM_SETFOCUS, 0, 0), 1);
    EXPECT_EQ(send(WM_KEYDOWN, 'A', 0), 0) << "heard by the listener, but nothing has the focus";
    EXPECT_EQ(send(WM_KEYDOWN, VK_TAB, 0), 1) << "the button takes the focus";
    EXPECT_EQ(send(WM_KILLFOCUS, 0, 0), 1);

    NPEvent set_cursor{static_cast<uint16_t>(WM_SETCURSOR), 0, 0};
    EXPECT_EQ(browser.plugin.event(browser.instance(), &set_cursor), 1);
    browser.destroy();
}

} // namespace
} // namespace mv::npapi::test
