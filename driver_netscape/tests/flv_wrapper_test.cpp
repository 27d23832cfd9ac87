// FLV files end to end, through the player and either driver with the real engine behind it and the
// real wrapper movie and skins embedded in this program: opening a video loads the wrapper, which plays
// the file through its component, loads the skin by name, and hears the player's pause and volume.
// Both drivers pass the same cases.
#include "real_engines.h"

#include "mv/swf/avm1_assembler.h"
#include "mv/swf/tag_writer.h"
#include "mv_flash_list.h"
#include "support/loopback_server.h"
#include "vcl/forms.h"
#include "win/clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

class FlvWrapper : public RealEnginesTest<testing::TestWithParam<TmvPlugin>> {
  public:
    void SetUp() override {
        RealEnginesTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 600, 450);
        Player = new TmvFlashPlayer(Form.get());
        Player->SetParent(Form.get());
        Player->SetBounds(0, 0, 550, 400);
        Player->SetPlugin(GetParam());
    }

    void TearDown() override {
        Form.reset();
        RealEnginesTest::TearDown();
    }

    std::string Variable(const std::string& Name) {
        return WideToUtf8(Player->GetVariable(Utf8ToWide(Name)));
    }
    double Number(const std::string& Name) { return std::stod("0" + Variable(Name)); }

    // Opens `Path` and lets the frames run for `Ms` milliseconds.
    void Open(const std::filesystem::path& Path, int Ms = 200) {
        Player->LoadMovie(Utf8ToWide(Path.string()));
        Run(Ms);
    }
    void Run(int Ms) {
        for (int t = 0; t < Ms; t += 20) {
            Clock.advance(20);
            Application->ProcessMessages();
        }
    }
    // Mouse messages at (X, Y) of the player (which sits at the form's origin).
    void Mouse(UINT Message, int X, int Y, WPARAM Buttons = 0) {
        Form->WindowMessage(Message, Buttons, MAKELPARAM(static_cast<WORD>(X), static_cast<WORD>(Y)));
    }
    void Click(int X, int Y) {
        Mouse(WM_MOUSEMOVE, X, Y);
        Mouse(WM_LBUTTONDOWN, X, Y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, X, Y);
        Run(100);
    }

    static std::filesystem::path Clip() { return std::filesystem::path(MV_TEST_VIDEOS) / "clip_flv1.flv"; }

    MvScopedManualClock Clock{1000};
    std::unique_ptr<TForm> Form;
    TmvFlashPlayer* Player = nullptr;
};

std::string PluginName(const testing::TestParamInfo<TmvPlugin>& Info) {
    return Info.param == mvActiveX ? "ActiveX" : "Netscape";
}

TEST_P(FlvWrapper, OpeningAVideoPlaysItWithTheDefaultSkin) {
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    EXPECT_TRUE(Player->GetDriver()->FIsFlv);
    EXPECT_EQ(Player->TotalFrames(), 2) << "the wrapper movie";
    EXPECT_EQ(Variable("flv.skin"), "ClearOverAll.swf");
    EXPECT_EQ(Variable("flv.volume"), "50");
    EXPECT_NE(Variable("flv.contentPath").find("clip_flv1.flv"), std::string::npos)
        << Variable("flv.contentPath");
    EXPECT_EQ(Variable("flv.state"), "playing") << Variable("flv.lastStatus");
    EXPECT_NEAR(Number("flv.totalTime"), 1.0, 0.15) << "from the file's metadata";
    EXPECT_GT(Number("flv.playheadTime"), 0.0);
    EXPECT_EQ(Variable("flv.skin_mc.controls.pauseBtn._visible"), "true") << "the skin, loaded by name";
    EXPECT_EQ(Variable("flv.skin_mc.controls.timeText.text"), "0:00 / 0:00") << "elapsed and total time";
    Run(1500);
    EXPECT_EQ(Variable("flv.state"), "stopped") << "played to its end";
    EXPECT_EQ(Number("flv.playheadTime"), 0.0) << "and rewound";
}

TEST_P(FlvWrapper, AVideoFromAStreamPlaysFromTheDriversCopy) {
    std::ifstream in(Clip(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        stream.SetPosition(0);
        Player->LoadMovieFromStream(&stream);
        Run(200);
        EXPECT_TRUE(Player->GetDriver()->FIsFlv);
        EXPECT_NE(Variable("flv.contentPath").find("<stream>"), std::string::npos)
            << Variable("flv.contentPath");
        EXPECT_EQ(Variable("flv.state"), "playing") << Variable("flv.lastStatus");
        EXPECT_EQ(Variable("flv.skin_mc.controls._name"), "controls");
    }
}

TEST_P(FlvWrapper, PauseAndVolumeReachThePlayingVideo) {
    Player->SetVolume(30);
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    EXPECT_EQ(Variable("flv.volume"), "30") << "set while no video played, sent with the next";
    Player->SetPause(true);
    EXPECT_EQ(Variable("flv.state"), "paused");
    const double paused_at = Number("flv.playheadTime");
    Run(300);
    EXPECT_EQ(Number("flv.playheadTime"), paused_at) << "a paused video stands still";
    Player->SetPause(false);
    EXPECT_EQ(Variable("flv.state"), "playing");
    Run(300);
    EXPECT_GT(Number("flv.playheadTime"), paused_at);
    Player->SetVolume(75);
    EXPECT_EQ(Variable("flv.volume"), "75");
}

TEST_P(FlvWrapper, TheSkinIsFoundByNameInAnyCase) {
    for (const char* skin : {"sTeElOvErAlL", "ARCTICOVERALL", "MojaveOverAll"}) {
        SCOPED_TRACE(skin);
        Player->SetSkin(skin);
        ASSERT_NO_FATAL_FAILURE(Open(Clip()));
        EXPECT_EQ(Variable("flv.skin"), std::string(skin) + ".swf");
        EXPECT_EQ(Variable("flv.skin_mc.controls.playBtn._name"), "playBtn");
    }
    Player->SetSkin("NoSuchSkin");
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    EXPECT_EQ(Variable("flv.skin_mc.controls._name"), "") << "no skin, and the video plays without";
    EXPECT_EQ(Variable("flv.state"), "playing");
}

TEST_P(FlvWrapper, AnEmbeddedMovieOfTheSkinsNameIsServedInItsPlace) {
    mv::swf::MovieWriter movie(8, {0, 2000, 0, 2000}, 12.0);
    movie.do_action(mv::swf::assemble_avm1(R"(push "embedded", "yes"; setVariable)"));
    movie.show_frame();
    const std::vector<std::uint8_t> bytes = movie.finish();
    TmvFlashList list(nullptr);
    auto* item = static_cast<TmvFlashStream*>(list.GetFlashs()->Add());
    item->SetFlashStore(u"SteelOverAll.swf");
    item->FData->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    Player->SetSkin("SteelOverAll");
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    EXPECT_EQ(Variable("flv.skin_mc.embedded"), "yes");
    EXPECT_EQ(Variable("flv.skin_mc.controls._name"), "") << "not the resource";
    EXPECT_EQ(Variable("flv.state"), "playing");
}

TEST_P(FlvWrapper, TheSkinsPlayPauseButtonAnswersAClick) {
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    ASSERT_EQ(Variable("flv.state"), "playing");
    // The play and pause buttons share a place on the control bar: 8..34 x 367..393.
    Click(20, 380);
    EXPECT_EQ(Variable("flv.state"), "paused");
    EXPECT_EQ(Variable("flv.skin_mc.controls.playBtn._visible"), "true");
    Click(20, 380);
    EXPECT_EQ(Variable("flv.state"), "playing");
}

TEST_P(FlvWrapper, TheSkinsSeekBarAndMuteButtonAnswerThePointer) {
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    Player->SetPause(true);
    Run(100);
    ASSERT_EQ(Variable("flv.state"), "paused");
    Click(62, 380); // the stop button: 42..68 x 367..393
    EXPECT_EQ(Variable("flv.state"), "stopped");
    EXPECT_EQ(Number("flv.playheadTime"), 0.0);
    // The seek handle starts at the bar's left end (80, 380) and is dragged to its right end.
    Mouse(WM_MOUSEMOVE, 80, 380);
    Mouse(WM_LBUTTONDOWN, 80, 380, MK_LBUTTON);
    Run(40);
    EXPECT_EQ(Variable("flv.skin_mc.seeking"), "true");
    Mouse(WM_MOUSEMOVE, 250, 385, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 400, 390, MK_LBUTTON);
    Run(40);
    EXPECT_EQ(Number("flv.skin_mc.controls.seekBar.handle._x"), 250.0) << "held to the bar";
    EXPECT_EQ(Number("flv.skin_mc.controls.seekBar.handle._y"), 0.0);
    Mouse(WM_LBUTTONUP, 400, 390);
    Run(40);
    EXPECT_EQ(Variable("flv.skin_mc.seeking"), "false");
    EXPECT_GE(Number("flv.playheadTime"), 0.5) << "at the keyframe before the end";
    EXPECT_EQ(Variable("flv.state"), "paused");
    // Mute (426..452 x 367..393) and back.
    Click(439, 380);
    EXPECT_EQ(Variable("flv.volume"), "0");
    Click(439, 380);
    EXPECT_EQ(Variable("flv.volume"), "50");
}

TEST_P(FlvWrapper, TheControlsHideWhenThePointerLeaves) {
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    Mouse(WM_MOUSEMOVE, 275, 200);
    Run(100);
    EXPECT_EQ(Variable("flv.skin_mc.controls._visible"), "true");
    for (bool OutOfTheWindow : {false, true}) {
        SCOPED_TRACE(OutOfTheWindow ? "out of the window" : "onto the form");
        if (OutOfTheWindow)
            Form->WindowMessage(WM_MOUSELEAVE, 0, 0);
        else
            Mouse(WM_MOUSEMOVE, 580, 430);
        Run(100);
        EXPECT_EQ(Variable("flv.skin_mc.controls._visible"), "false");
        Mouse(WM_MOUSEMOVE, 275, 200);
        Run(100);
        EXPECT_EQ(Variable("flv.skin_mc.controls._visible"), "true");
    }
    Player->SetVariable(u"flv.skinAutoHide", u"");
    Form->WindowMessage(WM_MOUSELEAVE, 0, 0);
    Run(100);
    EXPECT_EQ(Variable("flv.skin_mc.controls._visible"), "true") << "without skinAutoHide";
}

TEST_P(FlvWrapper, ADamagedFileEndsInAnErrorState) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "damaged.flv";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "FLV\x01\x05" << std::string(4, '\0') << "\x09 broken beyond repair";
    }
    ASSERT_NO_FATAL_FAILURE(Open(path));
    EXPECT_EQ(Variable("flv.state"), "connectionError");
    EXPECT_EQ(Variable("flv.lastStatus"), "NetStream.Play.FileStructureInvalid");
    Player->SetPause(false);
    Run(200);
    EXPECT_EQ(Variable("flv.state"), "connectionError") << "nothing to play";
    ASSERT_NO_FATAL_FAILURE(Open(Clip()));
    EXPECT_EQ(Variable("flv.state"), "playing") << "the next file plays";
}

// A video served slowly over HTTP plays while it arrives: it starts before its last piece has come,
// waits once it caught up with the bytes, and plays to its end after the rest came.
TEST_P(FlvWrapper, AVideoOverHttpPlaysWhileItArrives) {
    std::ifstream in(Clip(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    LoopbackServer server;
    // Held back after four fifths: the pictures up to 0.5 s have come.
    const std::size_t held = bytes.size() * 4 / 5;
    server.on("/clip.flv", {.body = bytes, .piece = 128, .hold = held});
    Player->LoadMovie(server.url("/clip.flv"));
    Run(300);
    EXPECT_TRUE(Player->GetDriver()->FIsFlv);
    EXPECT_EQ(Variable("flv.state"), "playing") << Variable("flv.lastStatus");
    EXPECT_GT(Number("flv.playheadTime"), 0.0);
    EXPECT_GT(Number("flv.bytesLoaded"), 0.0);
    EXPECT_LE(Number("flv.bytesLoaded"), double(held)) << "what came, and no more";
    EXPECT_EQ(Number("flv.bytesTotal"), double(bytes.size()));
    Run(1500);
    EXPECT_EQ(Variable("flv.state"), "buffering") << "caught up with the bytes";
    EXPECT_EQ(Number("flv.bytesLoaded"), double(held));
    const double waiting_at = Number("flv.playheadTime");
    EXPECT_NEAR(waiting_at, 0.5, 0.01);
    Run(300);
    EXPECT_EQ(Number("flv.playheadTime"), waiting_at);
    server.release();
    Run(1500);
    EXPECT_EQ(Variable("flv.state"), "stopped") << Variable("flv.lastStatus");
    EXPECT_EQ(Number("flv.bytesLoaded"), double(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, FlvWrapper, testing::Values(mvActiveX, mvNetscape), PluginName);

} // namespace
