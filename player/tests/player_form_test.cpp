// A headless form from form data: a transparent player over a coloured panel, with no Flash engine.
#include "player_test_support.h"

#include <memory>

namespace {

constexpr COLORREF FormColour = RGB(49, 49, 49);
constexpr COLORREF PanelColour = RGB(74, 120, 200);

// The panel covers x 0..59; the player spans x 40..139, y 10..59, so its left part lies over the panel
// and its right part over the bare form.
const char* const FormText = R"(object Form1: TForm
  Left = 0
  Top = 0
  Width = 200
  Height = 100
  Color = 3223857
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 60
    Height = 100
    BevelOuter = bvNone
    Color = 13137994
  end
  object mvFlashPlayer1: TmvFlashPlayer
    Left = 40
    Top = 10
    Width = 100
    Height = 50
    Movie = 'beer.swf'
    Skin = 'ClearOverAll'
    Pause = True
    Volume = 50
  end
end
)";

class PlayerFormTest : public testing::Test {
  protected:
    static void SetUpTestSuite() { StartHeadlessVcl(); }
    void SetUp() override { MvStartUnits({&mv_flashplayer}); }
    void TearDown() override { MvStopUnits(); }

    // The form's window exists before its form data is read, so the player's Loaded finds a parent
    // that can paint itself.
    std::unique_ptr<TForm> LoadForm() {
        auto form = std::make_unique<TForm>(nullptr);
        form->HandleNeeded();
        ReadFormText(FormText, form.get());
        return form;
    }
    static uint32_t Expected(int formX) { return ColorToPixel(formX < 60 ? PanelColour : FormColour); }
};

TEST_F(PlayerFormTest, ColoursOfTheFormText) {
    // Guards the decimal colours written into the form text above.
    EXPECT_EQ(static_cast<COLORREF>(3223857), FormColour);
    EXPECT_EQ(static_cast<COLORREF>(13137994), PanelColour);
}

TEST_F(PlayerFormTest, TransparentPlayerShowsWhatLiesBehindIt) {
    auto form = LoadForm();
    auto* player = dynamic_cast<TmvFlashPlayer*>(form->FindComponent("mvFlashPlayer1"));
    ASSERT_NE(player, nullptr);
    TmvFlashDriver* d = player->GetDriver();
    ASSERT_STREQ(d->ClassName().c_str(), "TmvFlashDriver");
    ASSERT_NE(d->FBits, nullptr);
    ASSERT_EQ(d->FWidth, 100);
    ASSERT_EQ(d->FHeight, 50);

    // The surface holds the parent's appearance at the player's place.
    for (int y : {0, 25, 49})
        for (int x : {0, 19, 20, 99}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(d->FBits[y * 100 + x], Expected(40 + x));
        }

    // And the form shows it where the player is.
    form->Show();
    form->PaintInvalid();
    const MvDCPixels* back = form->BackBufferPixels();
    ASSERT_NE(back, nullptr);
    for (int y : {10, 35, 59})
        for (int x : {40, 59, 60, 139}) {
            SCOPED_TRACE(testing::Message() << "form " << x << "," << y);
            EXPECT_EQ(back->at(x, y) & 0xFFFFFF, Expected(x) & 0xFFFFFF);
        }

    // A rendered rectangle shows on the form at once, without waiting for a paint request.
    FillPixels(d->FBits, d->FWidth, d->FHeight, 5, 5, 15, 15, 0xFF123456);
    d->FOnUpdateRect(d, TRect{5, 5, 15, 15});
    EXPECT_EQ(back->at(40 + 5, 10 + 5), 0xFF123456u);
    EXPECT_EQ(back->at(40 + 14, 10 + 14), 0xFF123456u);
    EXPECT_EQ(back->at(40 + 15, 10 + 15) & 0xFFFFFF, Expected(55) & 0xFFFFFF);
}

TEST_F(PlayerFormTest, BackgroundWaitsForTheParentsWindow) {
    // As an application creates its forms: read first, given a window when first shown.
    auto form = std::make_unique<TForm>(nullptr);
    ReadFormText(FormText, form.get());
    auto* player = dynamic_cast<TmvFlashPlayer*>(form->FindComponent("mvFlashPlayer1"));
    ASSERT_NE(player, nullptr);
    TmvFlashDriver* d = player->GetDriver();
    ASSERT_FALSE(form->HandleAllocated());
    EXPECT_EQ(d->FBits[0], 0u) << "nothing is painted while the parent has no window";

    form->Show();
    form->PaintInvalid();
    const MvDCPixels* back = form->BackBufferPixels();
    ASSERT_NE(back, nullptr);
    for (int x : {0, 19, 20, 99}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(d->FBits[25 * 100 + x], Expected(40 + x));
        EXPECT_EQ(back->at(40 + x, 35) & 0xFFFFFF, Expected(40 + x) & 0xFFFFFF);
    }
}

TEST_F(PlayerFormTest, WithoutAnEngineEveryMovieOperationAnswersEmpty) {
    auto form = LoadForm();
    auto* player = dynamic_cast<TmvFlashPlayer*>(form->FindComponent("mvFlashPlayer1"));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetMovie(), u"beer.swf");
    EXPECT_TRUE(player->GetPause());
    EXPECT_EQ(player->GetSkin(), "ClearOverAll");

    ImvFlashPlayerMovie* movie = player;
    TMemoryStream s;
    movie->LoadMovie(u"other.swf");
    movie->LoadMovieFromStream(&s);
    movie->SetVariable(u"a", u"b");
    movie->CallFunction(u"<invoke name=\"f\" returntype=\"xml\"><arguments></arguments></invoke>");
    movie->SetReturnValue(u"<null/>");
    movie->Play();
    movie->StopPlay();
    movie->Rewind();
    movie->Forward();
    movie->Back();
    movie->SetLoop(true);
    movie->GotoFrame(5);
    EXPECT_EQ(movie->GetVariable(u"a"), u"");
    EXPECT_FALSE(movie->GetLoop());
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->CurrentFrame(), 0);
    EXPECT_EQ(movie->TotalFrames(), 0);
    EXPECT_EQ(player->GetDriver()->CallFunction(u"<invoke name=\"f\"/>"), u"");

    // Another engine choice finds none either and falls back to the base driver.
    player->SetPlugin(mvNetscape);
    EXPECT_STREQ(player->GetDriver()->ClassName().c_str(), "TmvFlashDriver");
}

TEST_F(PlayerFormTest, OpaquePlayerShowsItsColourWithFullAlpha) {
    auto form = LoadForm();
    auto* player = dynamic_cast<TmvFlashPlayer*>(form->FindComponent("mvFlashPlayer1"));
    ASSERT_NE(player, nullptr);
    player->SetTransparent(false);
    player->SetColor(clLime);
    TmvFlashDriver* d = player->GetDriver();
    EXPECT_EQ(player->GetDriver()->FBackColor, 0xFF00FF00u);
    // The base driver renders nothing on Redraw; the background arrives with the next painted rectangle.
    d->FOnPaintBackground(d, TRect{0, 0, d->FWidth, d->FHeight});
    EXPECT_EQ(d->FBits[0], 0xFF00FF00u);
    EXPECT_EQ(d->FBits[49 * 100 + 99], 0xFF00FF00u);
}

TEST_F(PlayerFormTest, ColourFollowsTheParentIntoTheDriver) {
    auto form = LoadForm();
    auto* player = dynamic_cast<TmvFlashPlayer*>(form->FindComponent("mvFlashPlayer1"));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->GetParentColor());
    EXPECT_EQ(player->GetDriver()->FBackColor, ColorToPixel(FormColour));
    form->SetColor(clNavy);
    EXPECT_EQ(player->GetDriver()->FBackColor, ColorToPixel(RGB(0, 0, 128)));
    EXPECT_EQ(player->GetDriver()->FAlphaBits, nullptr);
}

} // namespace
