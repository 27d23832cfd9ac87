// Window messages as engine input: where a client point lies on the stage, which engine key a
// virtual-key code names, and what a movie with a button and a Key listener hears and answers through
// WindowInput (pointer, capture, focus on a click, keys, Tab kept inside the movie).
#include "mv/face/window_input.h"

#include "mv/face/engine_session.h"
#include "mv/face/virtual_key.h"
#include "support/button_movie.h"
#include "win/clock.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace mv::face {
namespace {

TEST(StagePoint, FollowsTheStagePlacementTheRendererUses) {
    struct Case {
        engine::PixelRect object_rect;
        int x, y;
        std::optional<StagePoint> expected;
    };
    // The stage is 100 x 50 pixels: shown all, centred in the object rectangle.
    const Case cases[] = {
        {{0, 0, 100, 50}, 0, 0, StagePoint{0, 0}},
        {{0, 0, 100, 50}, 99, 49, StagePoint{99, 49}},
        {{0, 0, 300, 200}, 0, 25, StagePoint{0, 0}},      // three times as large, 25 pixels down
        {{0, 0, 300, 200}, 150, 100, StagePoint{50, 25}}, // the centre
        {{0, 0, 300, 200}, 0, 0, StagePoint{0, -25.0 / 3}},
        {{0, 0, 300, 200}, -30, 250, StagePoint{-10, 75}}, // outside: a held button follows it
        {{10, 20, 110, 70}, 10, 20, StagePoint{0, 0}},     // an object rectangle away from the origin
        {{10, 20, 60, 45}, 35, 45, StagePoint{50, 50}},    // half the size
        {{0, 0, 0, 50}, 0, 0, std::nullopt},               // nothing shown
    };
    for (const Case& c : cases) {
        const engine::StagePlacement placement = engine::StagePlacement::show_all(c.object_rect, 2000, 1000);
        EXPECT_EQ(stage_point(placement, c.x, c.y), c.expected)
            << c.object_rect.left << "," << c.object_rect.top << "," << c.object_rect.right << ","
            << c.object_rect.bottom << " at " << c.x << "," << c.y;
    }
}

TEST(EngineKey, NamesTheKeysOfAUsLayout) {
    struct Case {
        int virtual_key;
        KeyModifiers modifiers;
        std::optional<engine::Key> expected;
    };
    auto named = [](const char* name) { return std::optional<engine::Key>(engine::Key{name, 0}); };
    auto typed = [](char32_t c) { return std::optional<engine::Key>(engine::Key{{}, c}); };
    const KeyModifiers shift{.shift = true}, caps{.caps_lock = true}, both{.shift = true, .caps_lock = true};
    const Case cases[] = {
        {VK_LEFT, {}, named("Left")},
        {VK_RETURN, {}, named("Enter")},
        {VK_TAB, shift, named("Tab")},
        {VK_BACK, {}, named("Backspace")},
        {VK_ESCAPE, {}, named("Escape")},
        {VK_DELETE, {}, named("Delete")},
        {VK_PRIOR, {}, named("PageUp")},
        {VK_SHIFT, {}, named("Shift")},
        {VK_RCONTROL, {}, named("RightControl")},
        {VK_F1, {}, named("F1")},
        {VK_F12, {}, named("F12")},
        {VK_SPACE, {}, typed(U' ')},
        {'A', {}, typed(U'a')},
        {'A', shift, typed(U'A')},
        {'Z', caps, typed(U'Z')},
        {'Z', both, typed(U'z')},
        {'0', {}, typed(U'0')},
        {'1', shift, typed(U'!')},
        {'9', shift, typed(U'(')},
        {'5', caps, typed(U'5')},
        {VK_OEM_1, {}, typed(U';')},
        {VK_OEM_1, shift, typed(U':')},
        {VK_OEM_7, shift, typed(U'"')},
        {VK_OEM_5, {}, typed(U'\\')},
        {VK_NUMPAD7, shift, typed(U'7')},
        {VK_DIVIDE, {}, typed(U'/')},
        {VK_SEPARATOR, {}, typed(U',')},
        {VK_LWIN, {}, std::nullopt},
        {VK_LBUTTON, {}, std::nullopt},
        {0, {}, std::nullopt},
        {0xFF, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<engine::Key> key = engine_key(c.virtual_key, c.modifiers);
        ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.virtual_key;
        if (!key) continue;
        EXPECT_EQ(key->name, c.expected->name) << c.virtual_key;
        EXPECT_EQ(key->character, c.expected->character) << c.virtual_key;
    }
}

// The movie of button_movie.h on a 300 x 200 object rectangle: three times the stage's size, 25 pixels
// down, so the button (20..60, 10..30 on the stage) covers (60..180, 55..115).
class MovieInput : public ::testing::Test, private SessionOwner {
  protected:
    void SetUp() override {
        MvResetKeyState();
        session.run([&] { session.player().set_viewport({0, 0, 300, 200}); });
        ASSERT_TRUE(session.load_movie("button.swf", test::button_movie()));
        commands.clear();
    }
    void TearDown() override { MvResetKeyState(); }

    WindowInput::Outcome send(UINT message, WPARAM wparam, LPARAM lparam) {
        return input.handle(session, message, wparam, lparam);
    }
    WindowInput::Outcome mouse(UINT message, int x, int y) {
        return send(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                    MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    std::vector<std::string> take() { return std::exchange(commands, {}); }

    MvScopedManualClock clock{1000};
    EngineSession session{*this};
    WindowInput input;
    std::vector<std::string> commands;

  private:
    void session_changed(const std::vector<engine::PixelRect>&) override {}
    void session_load_requested(const std::string&, const std::string&) override {}
    void session_fs_command(const std::string& command, const std::string& args) override {
        commands.push_back(command + " " + args);
    }
};

TEST_F(MovieInput, ThePointerOverTheButtonRollsOverPressesAndReleasesIt) {
    WindowInput::Outcome outcome = send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
    EXPECT_TRUE(outcome.input);
    EXPECT_FALSE(outcome.handled) << "nothing of the movie's is under the pointer";
    EXPECT_EQ(session.cursor(), engine::Cursor::arrow);

    outcome = send(WM_MOUSEMOVE, 0, MAKELPARAM(90, 82));
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(take(), std::vector<std::string>{"button over"});
    EXPECT_EQ(session.cursor(), engine::Cursor::hand);

    outcome = mouse(WM_LBUTTONDOWN, 90, 82);
    EXPECT_TRUE(outcome.handled);
    EXPECT_TRUE(outcome.pressed) << "a click gives the movie the keyboard";
    EXPECT_TRUE(outcome.captured);
    EXPECT_TRUE(input.focused());
    EXPECT_EQ(take(), std::vector<std::string>{"button press 30,19"});

    outcome = mouse(WM_LBUTTONUP, 90, 82);
    EXPECT_TRUE(outcome.handled);
    EXPECT_TRUE(outcome.released);
    EXPECT_FALSE(input.capturing());
    EXPECT_EQ(take(), std::vector<std::string>{"button release"});

    // Leaving the button changes the cursor back, which the face must be let do.
    outcome = send(WM_MOUSEMOVE, 0, MAKELPARAM(250, 150));
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(take(), std::vector<std::string>{"button out"});
    EXPECT_EQ(session.cursor(), engine::Cursor::arrow);
    EXPECT_FALSE(send(WM_MOUSEMOVE, 0, MAKELPARAM(260, 150)).handled);
}

TEST_F(MovieInput, AButtonHeldDownKeepsThePointerUntilItGoesUp) {
    mouse(WM_MOUSEMOVE, 90, 82);
    ASSERT_TRUE(mouse(WM_LBUTTONDOWN, 90, 82).captured);
    take();
    // Dragged out of the control altogether (negative coordinates), the movie still has the pointer.
    EXPECT_TRUE(mouse(WM_MOUSEMOVE, -20, -5).handled);
    EXPECT_TRUE(input.capturing());
    const WindowInput::Outcome up = mouse(WM_LBUTTONUP, -20, -5);
    EXPECT_TRUE(up.handled);
    EXPECT_TRUE(up.released);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "button release"), 0)
        << "a release outside the button is no release of the button";
    EXPECT_FALSE(mouse(WM_MOUSEMOVE, -25, -5).handled);

    // A press where the movie has nothing takes no pointer, though it still gives the focus.
    send(WM_KILLFOCUS, 0, 0);
    const WindowInput::Outcome down = mouse(WM_LBUTTONDOWN, 250, 150);
    EXPECT_FALSE(down.handled);
    EXPECT_FALSE(down.captured);
    EXPECT_TRUE(down.pressed);
    EXPECT_FALSE(mouse(WM_LBUTTONUP, 250, 150).released);
}

TEST_F(MovieInput, KeysReachTheKeyListenerWithTheirCodeAndCharacter) {
    // The drivers send the modifier flags in lParam; the keyboard state counts as well.
    send(WM_KEYDOWN, 'A', MK_SHIFT);
    send(WM_KEYUP, 'A', MK_SHIFT);
    send(WM_KEYDOWN, 'A', 0);
    MvSetKeyState(VK_SHIFT, true);
    send(WM_KEYDOWN, '1', 0);
    MvSetKeyState(VK_SHIFT, false);
    send(WM_KEYDOWN, VK_LEFT, 0);
    send(WM_KEYDOWN, VK_OEM_2, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"keyDown 65,65", "keyUp 65", "keyDown 65,97", "keyDown 49,33",
                                                "keyDown 37,0", "keyDown 191,47"}));

    // A key the engine has no name for does not reach the movie, and neither is the movie's.
    const WindowInput::Outcome outcome = send(WM_KEYDOWN, VK_LWIN, 0);
    EXPECT_TRUE(outcome.input);
    EXPECT_FALSE(outcome.handled);
    EXPECT_TRUE(take().empty());
}

TEST_F(MovieInput, KeysAreTheMoviesOnlyWhileSomethingInItHasTheFocus) {
    EXPECT_FALSE(send(WM_KEYDOWN, 'A', 0).handled) << "a listener hears the key but does not take it";
    // Tab moves the focus to the button and keeps it inside the movie, round and round.
    EXPECT_TRUE(send(WM_KEYDOWN, VK_TAB, 0).handled);
    send(WM_KEYUP, VK_TAB, 0);
    EXPECT_TRUE(send(WM_KEYDOWN, VK_TAB, 0).handled);
    EXPECT_TRUE(send(WM_KEYDOWN, VK_TAB, MK_SHIFT).handled);
    EXPECT_TRUE(send(WM_KEYDOWN, 'A', 0).handled);
}

TEST_F(MovieInput, FocusComesWithTheFirstClickAndGoesWithTheContainersWord) {
    EXPECT_FALSE(input.focused());
    EXPECT_TRUE(send(WM_SETFOCUS, 0, 0).handled);
    EXPECT_TRUE(input.focused());
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, 250, 150).pressed) << "focused already";
    mouse(WM_LBUTTONUP, 250, 150);
    EXPECT_TRUE(send(WM_KILLFOCUS, 0, 0).handled);
    EXPECT_FALSE(input.focused());
    EXPECT_FALSE(mouse(WM_LBUTTONDOWN, 400, 150).pressed) << "a press outside the object rectangle";
    mouse(WM_LBUTTONUP, 400, 150);
    EXPECT_TRUE(send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(250, 150)).pressed);
    EXPECT_TRUE(input.focused());
}

TEST_F(MovieInput, OtherMessagesAreNoInputAndNothingIsTakenWithoutAMovie) {
    for (UINT message : {WM_NULL, WM_PAINT, WM_SETCURSOR, WM_TIMER})
        EXPECT_FALSE(send(message, 0, 0).input) << message;
    session.run([&] { session.player().unload(); });
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEWHEEL, WM_KEYDOWN, WM_CHAR}) {
        const WindowInput::Outcome outcome = send(message, VK_TAB, MAKELPARAM(90, 82));
        EXPECT_TRUE(outcome.input) << message;
        EXPECT_FALSE(outcome.handled) << message;
    }
}

} // namespace
} // namespace mv::face
