// Input end to end, through a form with the player and either driver with the real engine behind it:
// the form's window messages reach the player, the player hands the mouse to its driver, the driver
// passes it to the control or plug-in, and the movie's button and Key listener answer with fscommands
// that reach the player's handler. Keys go in through the driver's key operations (the player, a
// graphic control, never holds the keyboard focus). Both drivers pass the same table.
#include "real_engines.h"

#include "support/button_movie.h"
#include "vcl/forms.h"
#include "win/clock.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr WORD HandCursor = 32649, ArrowCursor = 32512;

// The player sits at (10, 20) on the form, 200 x 100: the 100 x 50 stage twice its size, so the
// button (20..60, 10..30 on the stage) covers (40..120, 20..60) of the player and (50..130, 40..80)
// of the form.
class MovieInput : public RealEnginesTest<testing::TestWithParam<TmvPlugin>> {
  public:
    void SetUp() override {
        RealEnginesTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Player = new TmvFlashPlayer(Form.get());
        Player->SetParent(Form.get());
        Player->SetBounds(10, 20, 200, 100);
        Player->SetOnFSCommand(
            TmvFSCommandEvent([this](TObject*, const WideString& Command, const WideString& Args) {
                Commands.push_back(WideToUtf8(Command) + "(" + WideToUtf8(Args) + ")");
            }));
        Player->SetPlugin(GetParam());
        ASSERT_TRUE(GetParam() == mvActiveX
                        ? dynamic_cast<TmvFlashDriverActiveX*>(Player->GetDriver()) != nullptr
                        : dynamic_cast<TmvFlashDriverNS*>(Player->GetDriver()) != nullptr);
        const std::vector<uint8_t> bytes = mv::face::test::button_movie();
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        Player->LoadMovieFromStream(&stream);
        ASSERT_EQ(Player->TotalFrames(), 1);
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        Commands.clear();
    }

    void TearDown() override {
        Form.reset();
        MvResetKeyState();
        RealEnginesTest::TearDown();
    }

    // A message of the form's window at (X, Y) of the form.
    void Mouse(UINT Message, int X, int Y, WPARAM Buttons = 0) {
        Form->WindowMessage(Message, Buttons, MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)));
    }
    std::vector<std::string> Take() { return std::exchange(Commands, {}); }
    static WORD Cursor() { return MvGetStandardCursorId(MvGetCurrentCursor()); }

    MvScopedManualClock Clock{1000};
    std::unique_ptr<TForm> Form;
    TmvFlashPlayer* Player = nullptr;
    std::vector<std::string> Commands;
};

std::string PluginName(const testing::TestParamInfo<TmvPlugin>& Info) {
    return Info.param == mvActiveX ? "ActiveX" : "Netscape";
}

TEST_P(MovieInput, ThePointerRollsOverPressesAndReleasesTheButton) {
    Mouse(WM_MOUSEMOVE, 20, 30);
    EXPECT_TRUE(Take().empty()) << "over the stage, away from the button";
    EXPECT_EQ(Cursor(), ArrowCursor);

    Mouse(WM_MOUSEMOVE, 70, 60);
    EXPECT_EQ(Take(), std::vector<std::string>{"button(over)"});
    EXPECT_EQ(Cursor(), HandCursor) << "the movie's cursor over its button";

    Mouse(WM_LBUTTONDOWN, 70, 60, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 70, 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"button(press 30,20)", "button(release)"}))
        << "the press at the stage point under the pointer";

    Mouse(WM_MOUSEMOVE, 190, 110);
    EXPECT_EQ(Take(), std::vector<std::string>{"button(out)"});
    EXPECT_EQ(Cursor(), ArrowCursor) << "back to the arrow off the button";
}

TEST_P(MovieInput, AHostThatKeepsItsCursorKeepsIt) {
    Player->SetDisableFlashCursor(true);
    Mouse(WM_MOUSEMOVE, 70, 60);
    EXPECT_EQ(Take(), std::vector<std::string>{"button(over)"});
    EXPECT_EQ(Cursor(), ArrowCursor);
}

TEST_P(MovieInput, AButtonHeldDownFollowsThePointerOutOfThePlayer) {
    Mouse(WM_MOUSEMOVE, 70, 60);
    Mouse(WM_LBUTTONDOWN, 70, 60, MK_LBUTTON);
    // Out of the player altogether, onto the form: the form keeps sending the mouse to the player.
    Mouse(WM_MOUSEMOVE, 350, 250, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 350, 250);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"button(over)", "button(press 30,20)", "button(releaseOutside)"}));
    Mouse(WM_MOUSEMOVE, 70, 60);
    EXPECT_EQ(Take(), std::vector<std::string>{"button(over)"}) << "the button is up again";
}

TEST_P(MovieInput, ThePointerLeavingThePlayerRollsOutOfTheButton) {
    for (bool OutOfTheWindow : {false, true}) {
        SCOPED_TRACE(OutOfTheWindow ? "out of the window" : "onto the form");
        Mouse(WM_MOUSEMOVE, 70, 60);
        EXPECT_EQ(Take(), std::vector<std::string>{"button(over)"});
        EXPECT_EQ(Cursor(), HandCursor);
        // Straight from the button to a place the player does not cover: it sees no move of its own.
        if (OutOfTheWindow)
            Form->WindowMessage(WM_MOUSELEAVE, 0, 0);
        else
            Mouse(WM_MOUSEMOVE, 300, 200);
        EXPECT_EQ(Take(), std::vector<std::string>{"button(out)"});
        EXPECT_EQ(Cursor(), ArrowCursor);
    }
}

TEST_P(MovieInput, KeysReachTheKeyListenerThroughTheDriver) {
    TmvFlashDriver* Driver = Player->GetDriver();
    uint16_t Key = 'A';
    Driver->KeyDown(Key, TShiftState{ssShift});
    char16_t Character = u'A';
    Driver->KeyPress(Character, TShiftState{ssShift});
    Driver->KeyUp(Key, TShiftState{ssShift});
    Key = VK_OEM_2;
    Driver->KeyDown(Key, TShiftState());
    Key = VK_LEFT;
    Driver->KeyDown(Key, TShiftState());
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"keyDown(65,65)", "keyUp(65)", "keyDown(191,47)", "keyDown(37,0)"}));
    EXPECT_EQ(Key, VK_LEFT) << "nothing in the movie has the focus: the key stays the host's";

    // Tab gives the button the focus (which rolls over it), and the key is the movie's: the control's
    // driver clears it.
    Key = VK_TAB;
    Driver->KeyDown(Key, TShiftState());
    EXPECT_EQ(Take(), (std::vector<std::string>{"keyDown(9,9)", "button(over)"}));
    EXPECT_EQ(Key, GetParam() == mvActiveX ? 0 : VK_TAB);
    // While the button has the focus every key is the movie's.
    Key = 'B';
    Driver->KeyDown(Key, TShiftState());
    EXPECT_EQ(Take(), std::vector<std::string>{"keyDown(66,98)"});
    EXPECT_EQ(Key, GetParam() == mvActiveX ? 0 : 'B');
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, MovieInput, testing::Values(mvActiveX, mvNetscape), PluginName);

} // namespace
