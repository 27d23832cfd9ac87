// The demo with both engines present (the Flash control registered, the plug-in library beside the
// program): the embedded movie plays at start-up over the background picture through the engine the radio
// group chooses, movies opened by name, from a stream or by URL play too, and switching engines while a
// movie plays lets it play on. Time is the manual clock's; the form is headless and its back buffer is what
// the screen would show. An opened movie with a button, text and a shadow shows them, and the button
// answers the pointer.
#include "demo_test_support.h"

#include "mv_driver_activex.h"
#include "mv_driver_netscape.h"
#include "support/interaction_movie.h"
#include "support/loopback_server.h"
#include "win/clock.h"

#include <fstream>
#include <iterator>

namespace {

class PlayingDemoTest : public DemoFormTest, public testing::WithParamInterface<TmvPlugin> {
  protected:
    static void SetUpTestSuite() { VclSetHeadless(true); }
    void SetUp() override {
        RegisterFlashControl();
        DemoFormTest::SetUp();
        form->Show();
        form->PaintInvalid();
        // The radio group's choice, as a user makes it; the default driver is the ActiveX one.
        if (GetParam() == mvNetscape) form->RadioGroup1->SetItemIndex(1);
    }
    bool DriverIsChosen() const {
        TmvFlashDriver* driver = Player()->GetDriver();
        return GetParam() == mvNetscape ? dynamic_cast<TmvFlashDriverNS*>(driver) != nullptr
                                        : dynamic_cast<TmvFlashDriverActiveX*>(driver) != nullptr;
    }
    void TearDown() override {
        TOpenDialog::SetExecuteHook(nullptr);
        DemoFormTest::TearDown();
    }

    TmvFlashPlayer* Player() const { return form->mvFlashPlayer1; }
    // Runs loop passes (downloads report from them) until Done holds; false when it never did.
    template <class F> bool Settle(F Done) {
        for (int pass = 0; pass < 100000 && !Done(); ++pass)
            Application->ProcessMessages();
        return Done();
    }
    bool Loaded() { return Player()->TotalFrames() == 103; }
    // Holds the playing movie at a late frame, so a new movie shows by starting again from the first.
    void HoldLate() {
        Player()->GotoFrame(60);
        Player()->StopPlay();
    }
    // (One engine drops the held movie at once, the other keeps it until the new one has arrived.)
    bool Restarted() { return Player()->CurrentFrame() < 60; }
    void AnswerOpenDialog(const std::string& FileName) {
        TOpenDialog::SetExecuteHook([FileName](TOpenDialog& dialog) {
            dialog.SetFileName(FileName);
            return true;
        });
    }
    // The demo movie under another name, so the embedded item of the same name does not serve it.
    std::string MovieFile() {
        const std::string file = (ScratchFolder() / "glass.swf").string();
        std::ifstream in(MV_DEMO_MOVIE, std::ios::binary);
        std::ofstream(file, std::ios::binary) << in.rdbuf();
        return file;
    }
    std::string MovieBytes() {
        std::ifstream in(MV_DEMO_MOVIE, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Pixels of the player's area that differ from the picture behind it: where the movie draws.
    int MovieDrawnPixels() const {
        int n = 0;
        for (int y = 14; y < 364; y += 5)
            for (int x = 136; x < 635; x += 5)
                n += Shown(x, y) != Picture(x - 121, y);
        return n;
    }

    MvScopedManualClock clock{1000};
};

TEST_P(PlayingDemoTest, TheEmbeddedMoviePlaysAtStartUpOverThePicture) {
    ASSERT_TRUE(DriverIsChosen());
    ASSERT_TRUE(Loaded());
    clock.advance(1500);
    EXPECT_GT(Player()->CurrentFrame(), 20);
    EXPECT_TRUE(Player()->IsPlaying());

    // The glass stands in the middle of the stage; around it the stage is transparent, so the picture
    // shows there unchanged.
    EXPECT_GT(MovieDrawnPixels(), 300);
    for (auto [x, y] : {std::pair{140, 18}, {630, 18}, {140, 360}, {630, 360}, {200, 100}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_EQ(Shown(x, y), Picture(x - 121, y));
    }
    EXPECT_EQ(Shown(60, 300), 0x4A4A4Au) << "the panel";

    // The movie moves on: later frames change what is shown inside the glass, where the bubbles rise.
    auto glass = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 200; y < 300; y += 2)
            for (int x = 360; x < 410; x += 2)
                pixels.push_back(Shown(x, y));
        return pixels;
    };
    const std::vector<uint32_t> before = glass();
    int changed = 0;
    for (int i = 0; i < 20; ++i) {
        clock.advance(100);
        changed += glass() != before;
    }
    EXPECT_GT(changed, 0);
}

TEST_P(PlayingDemoTest, OpenAndOpenStreamPlayMovieFiles) {
    const std::string file = MovieFile();
    HoldLate();
    // By name: the driver resolves the path and the platform's downloader reads the file.
    AnswerOpenDialog(file);
    form->SpeedButton1Click(form->SpeedButton1);
    EXPECT_EQ(Player()->GetMovie(), AnsiToWide(file));
    ASSERT_TRUE(Settle([&] { return Restarted() && Loaded(); }));
    EXPECT_TRUE(Loaded());
    clock.advance(500);
    EXPECT_GT(Player()->CurrentFrame(), 5);
    EXPECT_GT(MovieDrawnPixels(), 300);

    // Through a stream: the bytes arrive at once, and the movie starts again from its first frame.
    HoldLate();
    form->SpeedButton2Click(form->SpeedButton2);
    EXPECT_EQ(Player()->GetMovie(), u"");
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(Player()->CurrentFrame(), 0);
    clock.advance(500);
    EXPECT_GT(Player()->CurrentFrame(), 5);
}

TEST_P(PlayingDemoTest, OpenAndOpenStreamPlayAVideoWithTheClearSkin) {
    AnswerOpenDialog(std::string(MV_TEST_VIDEOS) + "/clip_flv1.flv");
    for (const bool byStream : {false, true}) {
        SCOPED_TRACE(byStream ? "Open Stream..." : "Open...");
        Player()->SetVariable(u"flv.state", u"");
        if (byStream)
            form->SpeedButton2Click(form->SpeedButton2);
        else
            form->SpeedButton1Click(form->SpeedButton1);
        // The wrapper takes the video in between frames.
        ASSERT_TRUE(Settle([&] {
            clock.advance(10);
            return Player()->GetVariable(u"flv.state") == u"playing";
        })) << WideToUtf8(Player()->GetVariable(u"flv.state"));
        EXPECT_EQ(Player()->GetVariable(u"flv.skin"), u"ClearOverAll.swf");
        clock.advance(300);
        form->PaintInvalid();
        // The wrapper's stage (550 x 400) shows whole in the player (499 x 350): 0.875 to the pixel,
        // centred.
        auto stage = [](int X, int Y) { return std::pair{136 + 9 + X * 7 / 8, 14 + Y * 7 / 8}; };
        const auto [redX, redY] = stage(100, 150);
        EXPECT_EQ(Shown(redX, redY) & 0xF0F0F0, 0xF00000u)
            << std::hex << Shown(redX, redY) << ": the clip's red half";
        const auto [greyX, greyY] = stage(450, 150);
        const uint32_t grey = Shown(greyX, greyY);
        EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF) << std::hex << grey << ": its grey half";
        // The clear skin's bar darkens the video along the bottom.
        const auto [barX, barY] = stage(450, 396);
        EXPECT_LT(Shown(barX, barY) & 0xFF, grey & 0xFF) << std::hex << Shown(barX, barY);
    }
}

TEST_P(PlayingDemoTest, AnOpenedMovieShowsItsButtonTextAndShadowAndTheButtonAnswersThePointer) {
    // A stage of the player's own size, so stage pixels are the player's, from (136, 14) of the form.
    mv::face::test::InteractionLayout layout;
    layout.width = 499;
    layout.height = 350;
    const std::string file = (ScratchFolder() / "button.swf").string();
    const std::vector<uint8_t> bytes = mv::face::test::interaction_movie(layout);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    AnswerOpenDialog(file);
    form->SpeedButton1Click(form->SpeedButton1);
    ASSERT_TRUE(Settle([&] { return Player()->TotalFrames() == 1; }));
    auto show = [&] {
        clock.advance(100);
        form->PaintInvalid();
    };
    show();
    auto rgb = [](mv::swf::Rgba c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; };
    auto at = [&](int X, int Y) { return Shown(136 + X, 14 + Y); };
    auto behind = [&](int X, int Y) { return Picture(136 + X - 121, 14 + Y); };
    const int buttonX = (layout.left + layout.right) / 2, buttonY = (layout.top + layout.bottom) / 2;

    EXPECT_EQ(at(buttonX, buttonY), rgb(layout.up));
    EXPECT_EQ(at(layout.text_left + 5, layout.text_top + 5), rgb(layout.text)) << "the text's 'a'";
    EXPECT_EQ(at(layout.text_left + 35, layout.text_top + 15), rgb(layout.text)) << "the text's 'b'";
    // The shadow darkens what shows beside the button's right and bottom edges, not its left.
    auto brightness = [](uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF); };
    for (auto [x, y] : {std::pair{layout.right + 3, buttonY}, {buttonX, layout.bottom + 3}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_LT(brightness(at(x, y)) * 2, brightness(behind(x, y)))
            << std::hex << at(x, y) << " over " << behind(x, y);
    }
    EXPECT_EQ(at(layout.left - 4, buttonY), behind(layout.left - 4, buttonY));

    // The pointer over the button, pressing and releasing it, then leaving.
    auto mouse = [&](UINT Message, int X, int Y, WPARAM Buttons = 0) {
        form->WindowMessage(Message, Buttons,
                            MAKELPARAM(static_cast<WORD>(136 + X), static_cast<WORD>(14 + Y)));
        show();
    };
    mouse(WM_MOUSEMOVE, buttonX, buttonY);
    EXPECT_EQ(at(buttonX, buttonY), rgb(layout.over));
    mouse(WM_LBUTTONDOWN, buttonX, buttonY, MK_LBUTTON);
    EXPECT_EQ(at(buttonX, buttonY), rgb(layout.down));
    mouse(WM_LBUTTONUP, buttonX, buttonY);
    EXPECT_EQ(at(buttonX, buttonY), rgb(layout.over));
    mouse(WM_MOUSEMOVE, 300, 300);
    EXPECT_EQ(at(buttonX, buttonY), rgb(layout.up));
}

TEST_P(PlayingDemoTest, AMovieServedOverHttpPlaysByUrl) {
    LoopbackServer server;
    server.on("/movies/glass.swf", {"200 OK", MovieBytes(), 1000});
    HoldLate();
    Player()->LoadMovie(server.url("/movies/glass.swf"));
    ASSERT_TRUE(Settle([&] { return Restarted() && Loaded(); }));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(Loaded());
    clock.advance(500);
    EXPECT_GT(Player()->CurrentFrame(), 5);
    EXPECT_GT(MovieDrawnPixels(), 300);

    // A URL that answers with an error loads nothing, and the player goes on taking movies.
    server.on("/movies/missing.swf", {"404 Not Found", "no"});
    Player()->LoadMovie(server.url("/movies/missing.swf"));
    EXPECT_TRUE(Settle([&] { return server.requests() == 2; }));
    for (int pass = 0; pass < 100; ++pass)
        Application->ProcessMessages();
    HoldLate();
    Player()->LoadMovie(server.url("/movies/glass.swf"));
    EXPECT_TRUE(Settle([&] { return Restarted() && Loaded(); }));
    EXPECT_EQ(server.requests(), 3);
}

TEST_P(PlayingDemoTest, UpdateRectsFrameEveryUpdatedRectangle) {
    auto redPixels = [&] {
        int n = 0;
        for (int y = 14; y < 364; ++y)
            for (int x = 136; x < 635; ++x)
                n += Shown(x, y) == 0xFF0000u;
        return n;
    };
    clock.advance(200);
    EXPECT_EQ(redPixels(), 0);
    form->CheckBox1->SetChecked(true);
    clock.advance(200);
    EXPECT_GT(redPixels(), 40) << "outlines around the glass's changing parts";
}

TEST_P(PlayingDemoTest, SwitchingEnginesWhileTheMoviePlaysLetsItPlayOn) {
    clock.advance(1000);
    ASSERT_GT(Player()->CurrentFrame(), 10);
    const int other = GetParam() == mvNetscape ? 0 : 1;
    TmvFlashDriver* before = Player()->GetDriver();
    form->RadioGroup1->SetItemIndex(other);
    EXPECT_NE(Player()->GetDriver(), before) << "a new driver";
    EXPECT_EQ(Player()->GetMovie(), u"beer.swf");
    ASSERT_TRUE(Settle([&] { return Loaded(); }));
    // The movie loads again into the new engine and plays from its start.
    clock.advance(800);
    EXPECT_GT(Player()->CurrentFrame(), 8);
    EXPECT_TRUE(Player()->IsPlaying());
    EXPECT_GT(MovieDrawnPixels(), 300);
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayingDemoTest, testing::Values(mvActiveX, mvNetscape),
                         [](const testing::TestParamInfo<TmvPlugin>& Info) {
                             return Info.param == mvNetscape ? "Netscape" : "ActiveX";
                         });

} // namespace
