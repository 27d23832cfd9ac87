// Input through the windowless container's OnWindowMessage, with a movie that has a button: S_OK for
// what the movie handled (the pointer over the button, the cursor changing back as it leaves, a press
// it holds), S_FALSE for the rest; the site hears when the control wants the focus and the capture;
// the cursor follows; a designer's control takes no input.
#include "test_container.h"

#include "support/button_movie.h"
#include "win/user.h"

namespace mv::activex::test {
namespace {

constexpr WORD hand_cursor = 32649, arrow_cursor = 32512;

// The stage (100 x 50) twice its size in a 200 x 100 object rectangle: the button covers (40..120,
// 20..60).
class Input : public ControlTest {
  protected:
    void SetUp() override {
        ControlTest::SetUp();
        container->files[u"http://mirvane.test/button.swf"] = face::test::button_movie();
    }
    void load() {
        container->create({0, 0, 200, 100});
        windowless = container->as<IOleInPlaceObjectWindowless>();
        ASSERT_TRUE(windowless);
        ASSERT_EQ(container->as<ImvFlashPlayer>()->LoadMovie(0, Bstr(u"http://mirvane.test/button.swf")),
                  S_OK);
        container->calls.clear();
    }
    HRESULT send(UINT msg, int x, int y, WPARAM flags = 0) {
        LRESULT result = 0;
        return windowless->OnWindowMessage(msg, flags, MAKELPARAM(x, y), &result);
    }
    WORD cursor_after_set_cursor() {
        LRESULT result = 0;
        EXPECT_EQ(windowless->OnWindowMessage(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), &result),
                  S_OK);
        return MvGetStandardCursorId(MvGetCurrentCursor());
    }
    MvComPtr<IOleInPlaceObjectWindowless> windowless;
};

TEST_F(Input, TheMovieAnswersForThePointerOverItsButton) {
    load();
    EXPECT_EQ(send(WM_MOUSEMOVE, 10, 10), S_FALSE) << "nothing of the movie's there";
    EXPECT_EQ(cursor_after_set_cursor(), arrow_cursor);
    EXPECT_EQ(send(WM_MOUSEMOVE, 60, 40), S_OK);
    EXPECT_EQ(cursor_after_set_cursor(), hand_cursor);
    EXPECT_EQ(send(WM_MOUSEMOVE, 62, 40), S_OK) << "still over the button";

    EXPECT_EQ(send(WM_LBUTTONDOWN, 60, 40, MK_LBUTTON), S_OK);
    EXPECT_EQ(container->calls, (std::vector<std::string>{"SetFocus(true)", "SetCapture(true)"}));
    container->calls.clear();
    EXPECT_EQ(send(WM_MOUSEMOVE, 300, 300, MK_LBUTTON), S_OK) << "held: the movie keeps the pointer";
    EXPECT_EQ(send(WM_LBUTTONUP, 300, 300), S_OK);
    EXPECT_EQ(container->calls, std::vector<std::string>{"SetCapture(false)"});
    container->calls.clear();

    // Back over the button and off it again: leaving changes the cursor, so that is handled too.
    EXPECT_EQ(send(WM_MOUSEMOVE, 60, 40), S_OK);
    EXPECT_EQ(send(WM_MOUSEMOVE, 150, 80), S_OK);
    EXPECT_EQ(cursor_after_set_cursor(), arrow_cursor);
    EXPECT_EQ(send(WM_MOUSEMOVE, 160, 80), S_FALSE);

    // A press away from the button: the focus is the control's already, and nothing is held.
    EXPECT_EQ(send(WM_LBUTTONDOWN, 160, 80, MK_LBUTTON), S_FALSE);
    EXPECT_EQ(send(WM_LBUTTONUP, 160, 80), S_FALSE);
    EXPECT_TRUE(container->calls.empty());
    EXPECT_EQ(send(WM_MOUSEWHEEL, 160, 80, MAKEWPARAM(0, 120)), S_FALSE) << "the wheel is no one's";
}

TEST_F(Input, KeysAndTabStayInTheMovieOnlyWhileItHasSomethingFocused) {
    load();
    LRESULT result = 0;
    EXPECT_EQ(windowless->OnWindowMessage(WM_SETFOCUS, 0, 0, &result), S_OK);
    EXPECT_EQ(windowless->OnWindowMessage(WM_KEYDOWN, 'A', 0, &result), S_FALSE);
    EXPECT_EQ(windowless->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0, &result), S_OK) << "to the button";
    EXPECT_EQ(windowless->OnWindowMessage(WM_KEYUP, VK_TAB, 0, &result), S_OK);
    EXPECT_EQ(windowless->OnWindowMessage(WM_KEYDOWN, VK_TAB, 0, &result), S_OK) << "round to it again";
    EXPECT_EQ(windowless->OnWindowMessage(WM_CHAR, 'a', 0, &result), S_FALSE) << "no text field";
    EXPECT_EQ(windowless->OnWindowMessage(WM_KILLFOCUS, 0, 0, &result), S_OK);
}

TEST_F(Input, DeactivationLetsGoOfThePointerAndTheKeyboard) {
    load();
    EXPECT_EQ(send(WM_MOUSEMOVE, 60, 40), S_OK);
    EXPECT_EQ(send(WM_LBUTTONDOWN, 60, 40, MK_LBUTTON), S_OK);
    ASSERT_EQ(windowless->InPlaceDeactivate(), S_OK);
    RECT object_rect{0, 0, 200, 100};
    ASSERT_EQ(container->control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container.get(), 0, nullptr,
                                         &object_rect),
              S_OK);
    container->calls.clear();
    EXPECT_EQ(send(WM_MOUSEMOVE, 150, 80), S_OK) << "off the button: the cursor changes back";
    EXPECT_EQ(send(WM_MOUSEMOVE, 160, 80), S_FALSE) << "the press before is held no more";
    EXPECT_EQ(send(WM_LBUTTONDOWN, 160, 80, MK_LBUTTON), S_FALSE);
    EXPECT_EQ(container->calls, std::vector<std::string>{"SetFocus(true)"}) << "the focus went with it";
}

TEST_F(Input, ADesignersControlTakesNoInput) {
    container->user_mode = false;
    load();
    EXPECT_EQ(send(WM_MOUSEMOVE, 60, 40), S_FALSE);
    EXPECT_EQ(send(WM_LBUTTONDOWN, 60, 40, MK_LBUTTON), S_FALSE);
    EXPECT_TRUE(container->calls.empty());
    EXPECT_EQ(cursor_after_set_cursor(), arrow_cursor);
}

} // namespace
} // namespace mv::activex::test
