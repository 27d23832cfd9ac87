// A callback may free the driver it was called from (a background paint, an event handler that changes
// Plugin): nothing goes on using the freed driver. And the player's first paint after its parent got a
// window does not make the driver render inside its own render.
#include "player_test_support.h"

#include <memory>

namespace {

using Log = std::vector<std::string>;

class DriverLifetime : public testing::Test {
  protected:
    static void SetUpTestSuite() { StartHeadlessVcl(); }
};

TEST_F(DriverLifetime, CreateDriverStopsWhenTheBackgroundCallbackReplacedItsDriver) {
    TRecordingEngines engines(true, true);
    TmvFlashDriver* driver = nullptr;
    bool replace = true;
    TmvRectEvent background([&](TObject*, const TRect&) {
        // A handler inside the background paint changes the engine.
        if (std::exchange(replace, false))
            CreateDriver(driver, mvNetscape, u"b.swf", 5, 5, 0xFF000000, nullptr, {}, {}, {}, {});
    });
    CreateDriver(driver, mvActiveX, u"a.swf", 5, 5, 0xFF000000, nullptr, {}, background, {}, {});
    EXPECT_EQ(DriverLog(), (Log{"activex: create 5x5", "activex: destroy", "netscape: create 5x5",
                                "netscape: LoadMovie b.swf"}))
        << "the freed driver gets no LoadMovie";
    ASSERT_NE(dynamic_cast<TRecordingDriver*>(driver), nullptr);
    EXPECT_EQ(dynamic_cast<TRecordingDriver*>(driver)->Engine, "netscape");
    delete driver;
}

TEST_F(DriverLifetime, SetSizeStopsWhenTheBackgroundCallbackFreedTheDriver) {
    TRecordingEngines engines(true, false);
    auto* d = new TRecordingDriver("activex", 5, 5, 0xFF000000);
    d->FOnPaintBackground = TmvRectEvent([d](TObject*, const TRect&) { delete d; });
    d->SetSize(10, 10); // a SurfaceChanged on the freed driver would be caught by the sanitizer
    EXPECT_EQ(DriverLog().back(), "activex: destroy");
}

TEST_F(DriverLifetime, AFailedSurfaceKeepsNoDeviceContext) {
    TRecordingEngines engines(false, false);
    TmvFlashDriver d(5, 5, 0x00000000);
    ASSERT_NE(d.FDC, nullptr);
    d.SetSize(40000, 5); // wider than any bitmap may be
    EXPECT_EQ(d.FBits, nullptr);
    EXPECT_EQ(d.FBitmap, nullptr);
    EXPECT_EQ(d.FDC, nullptr) << "no DC without its bitmap";
    EXPECT_EQ(d.FAlphaDC, nullptr);
    d.SetSize(6, 6);
    EXPECT_NE(d.FDC, nullptr);
    EXPECT_NE(d.FAlphaDC, nullptr);
}

TEST_F(DriverLifetime, TheFirstPaintDoesNotRenderInsideTheDriversRender) {
    TRecordingEngines engines(true, false);
    auto form = std::make_unique<TForm>(nullptr);
    auto* player = new TmvFlashPlayer(form.get());
    player->SetParent(form.get());
    TRecordingDriver* d = RecordingDriverOf(*player);
    ASSERT_NE(d, nullptr);
    form->HandleNeeded(); // the background had to wait for this window
    DriverLog().clear();
    // The driver reports a rendered rectangle: the copy happens, the late background does not.
    d->FOnUpdateRect(d, TRect{0, 0, 10, 10});
    EXPECT_EQ(DriverLog(), Log{}) << "no Redraw from inside the render";
    // The paint request that follows paints the background and lets the driver render over it.
    HDC scratch = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(scratch, 200, 200);
    SelectObject(scratch, bitmap);
    form->PaintTo(scratch, 0, 0);
    DeleteDC(scratch);
    DeleteObject(bitmap);
    EXPECT_EQ(DriverLog(), (Log{"activex: Redraw"}));
}

} // namespace
