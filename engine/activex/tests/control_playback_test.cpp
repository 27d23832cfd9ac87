// A movie in a windowless container: activation through the site, the first frame drawn into the
// container's DC where the object rectangle puts it, frames ticking on the manual clock with an
// InvalidateRect for each change, the transport slots, and a container that acts from inside
// InvalidateRect.
#include "test_container.h"

namespace mv::activex::test {
namespace {

constexpr uint32_t red = 0xFFFF0000, blue = 0xFF0000FF, green = 0xFF00FF00;
const char16_t* const movie_url = u"http://mirvane.test/movie.swf";

class Playback : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        container->files[movie_url] = moving_rect_movie();
        container->surface = &surface;
    }
    void load(RECT object_rect = {0, 0, 100, 50}) {
        container->create(object_rect);
        flash = container->as<ImvFlashPlayer>();
        ASSERT_TRUE(flash);
        ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    }
    LONG current_frame() {
        LONG frame = -1;
        EXPECT_EQ(flash->CurrentFrame(&frame), S_OK);
        return frame;
    }
    DibSurface surface{200, 60, 0xFF00FF00};
    MvComPtr<ImvFlashPlayer> flash;
};

TEST_F(Playback, ActivatesInPlaceWithoutAWindowThroughTheSite) {
    container->create();
    const std::vector<std::string> expected = {"CanInPlaceActivate", "CanWindowlessActivate",
                                               "OnInPlaceActivateEx(windowless)", "GetWindowContext"};
    EXPECT_EQ(container->calls, expected);
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_EQ(container->as<IOleInPlaceObjectWindowless>()->GetWindow(&window), E_FAIL);
    EXPECT_EQ(window, nullptr);

    container->calls.clear();
    EXPECT_EQ(container->control->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(container->calls, std::vector<std::string>{"OnInPlaceDeactivate"});
    MvComPtr<IOleClientSite> site;
    EXPECT_EQ(container->control->GetClientSite(site.put()), S_OK);
    EXPECT_FALSE(site);
}

TEST_F(Playback, DrawsTheFirstFrameInTheObjectRectangleOnLoad) {
    load();
    EXPECT_EQ(container->monikers_requested, std::vector<std::u16string>{movie_url});
    ASSERT_FALSE(container->invalidated.empty());
    EXPECT_EQ(surface.at(5, 5), red);      // the rectangle at (0, 0)
    EXPECT_EQ(surface.at(50, 25), blue);   // the stage
    EXPECT_EQ(surface.at(150, 25), green); // outside the object rectangle
    LONG total = 0;
    EXPECT_EQ(flash->get_TotalFrames(&total), S_OK);
    EXPECT_EQ(total, 5);
}

TEST_F(Playback, ShowsTheWholeStageCentredInAWiderObjectRectangle) {
    load({0, 0, 200, 50}); // twice as wide as the stage: 50 pixels either side
    EXPECT_EQ(surface.at(55, 5), red);
    EXPECT_EQ(surface.at(100, 25), blue);
    EXPECT_NE(surface.at(45, 5), red);
}

TEST_F(Playback, DrawsWithinTheClipOnlyAndPlacesByTheObjectRectangleNotTheBounds) {
    load();
    surface.fill(green);
    container->draw(RECT{10, 10, 30, 20}); // bounds (0, 0, 30, 20), as a windowless container passes them
    EXPECT_EQ(surface.at(15, 5), green);   // outside the clip
    EXPECT_EQ(surface.at(15, 9), green);
    EXPECT_EQ(surface.at(15, 10), blue);
    EXPECT_EQ(surface.at(29, 19), blue);
    EXPECT_EQ(surface.at(30, 19), green);
}

TEST_F(Playback, TransparentModeLeavesWhatTheDcHeldAroundTheShapes) {
    container->create();
    flash = container->as<ImvFlashPlayer>();
    ASSERT_EQ(flash->put_WMode(Bstr(u"Transparent")), S_OK);
    surface.fill(green);
    ASSERT_EQ(flash->LoadMovie(0, Bstr(movie_url)), S_OK);
    EXPECT_EQ(surface.at(5, 5), red);
    EXPECT_EQ(surface.at(50, 25), green);
}

TEST_F(Playback, FramesAdvanceOnTheClockAndEachChangeIsInvalidated) {
    load();
    EXPECT_EQ(current_frame(), 0);
    container->invalidated.clear();
    clock.advance(100); // 10 frames a second
    EXPECT_EQ(current_frame(), 1);
    ASSERT_FALSE(container->invalidated.empty());
    for (const RECT& r : container->invalidated) {
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.right, 100);
    }
    EXPECT_EQ(surface.at(15, 5), red); // moved 10 pixels
    EXPECT_EQ(surface.at(5, 5), blue);
    clock.advance(300);
    EXPECT_EQ(current_frame(), 4);
    clock.advance(100); // loops
    EXPECT_EQ(current_frame(), 0);
}

TEST_F(Playback, TransportSlotsDriveTheEngine) {
    load();
    VARIANT_BOOL playing = VARIANT_FALSE;
    EXPECT_EQ(flash->IsPlaying(&playing), S_OK);
    EXPECT_EQ(playing, VARIANT_TRUE);

    EXPECT_EQ(flash->StopPlay(), S_OK);
    flash->IsPlaying(&playing);
    EXPECT_EQ(playing, VARIANT_FALSE);
    clock.advance(500);
    EXPECT_EQ(current_frame(), 0);

    EXPECT_EQ(flash->put_FrameNum(3), S_OK);
    EXPECT_EQ(current_frame(), 3);
    EXPECT_EQ(surface.at(35, 5), red);
    EXPECT_EQ(flash->Back(), S_OK);
    EXPECT_EQ(current_frame(), 2);
    EXPECT_EQ(flash->Forward(), S_OK);
    EXPECT_EQ(flash->Forward(), S_OK);
    EXPECT_EQ(flash->Forward(), S_OK); // stays on the last frame
    EXPECT_EQ(current_frame(), 4);
    EXPECT_EQ(flash->Rewind(), S_OK);
    EXPECT_EQ(current_frame(), 0);
    EXPECT_EQ(flash->GotoFrame(-1), E_INVALIDARG);

    EXPECT_EQ(flash->put_Loop(VARIANT_FALSE), S_OK);
    VARIANT_BOOL loop = VARIANT_TRUE;
    EXPECT_EQ(flash->get_Loop(&loop), S_OK);
    EXPECT_EQ(loop, VARIANT_FALSE);
    EXPECT_EQ(flash->Play(), S_OK);
    clock.advance(1000);
    EXPECT_EQ(current_frame(), 4); // no loop: stops at the end

    LONG version = 0;
    EXPECT_EQ(flash->FlashVersion(&version), S_OK);
    EXPECT_EQ(version >> 16, 10);
    EXPECT_EQ(flash->DisableLocalSecurity(), S_OK);
}

TEST_F(Playback, AContainerMaySeekAndDrawFromInsideInvalidateRect) {
    load();
    int nested = 0;
    container->on_invalidate = [&](const RECT&) {
        if (nested++ < 3) flash->put_FrameNum(4 - nested);
    };
    clock.advance(100);
    container->on_invalidate = nullptr;
    EXPECT_GE(nested, 3);
    LONG frame = current_frame();
    EXPECT_GE(frame, 0);
    EXPECT_LT(frame, 5);
    // What the surface shows is the frame the control is on.
    surface.fill(green);
    container->draw(RECT{0, 0, 100, 50});
    EXPECT_EQ(surface.at(frame * 10 + 5, 5), red);
}

TEST_F(Playback, ADesignerSeesTheMovieStandStill) {
    container->user_mode = false;
    load();
    clock.advance(500);
    EXPECT_EQ(current_frame(), 0);
    container->user_mode = true;
    EXPECT_EQ(container->as<IOleControl>()->OnAmbientPropertyChange(DISPID_AMBIENT_USERMODE), S_OK);
    clock.advance(100);
    EXPECT_EQ(current_frame(), 1);
}

} // namespace
} // namespace mv::activex::test
