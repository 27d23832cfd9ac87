// The demo's main form, read from its resource: the layout, the embedded movie, the handlers, and the
// background picture showing through the player.
#include "demo_test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class HeadlessDemoTest : public DemoFormTest {
  protected:
    static void SetUpTestSuite() { VclSetHeadless(true); }
    void TearDown() override {
        TOpenDialog::SetExecuteHook(nullptr);
        DemoFormTest::TearDown();
    }
    // Answers the open dialog with FileName, or cancels it when FileName is empty.
    void AnswerOpenDialog(const std::string& FileName) {
        TOpenDialog::SetExecuteHook([FileName, this](TOpenDialog& dialog) {
            ++dialogsShown;
            if (FileName.empty()) return false;
            dialog.SetFileName(FileName);
            return true;
        });
    }
    int dialogsShown = 0;
};

std::vector<uint8_t> FileBytes(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HeadlessDemoTest, LayoutOfTheFormData) {
    EXPECT_EQ(form->GetCaption(), "Mirvane Demo");
    EXPECT_EQ(form->GetClientWidth(), 648);
    EXPECT_EQ(form->GetClientHeight(), 373);
    EXPECT_EQ(form->GetPosition(), poScreenCenter);
    EXPECT_EQ(form->GetColor(), RGB(49, 49, 49));
    EXPECT_EQ(form->GetFont()->GetName(), "Tahoma");
    EXPECT_EQ(form->GetFont()->GetHeight(), -11);
    EXPECT_EQ(form->GetFont()->GetCharset(), RUSSIAN_CHARSET);
    EXPECT_EQ(form->GetFont()->GetColor(), clWindowText);

    struct Place {
        TControl* control;
        int left, top, width, height;
    };
    for (const Place& p : std::initializer_list<Place>{{form->Image1, 121, 0, 527, 373},
                                                       {form->mvFlashPlayer1, 136, 14, 499, 350},
                                                       {form->Panel1, 0, 0, 121, 373},
                                                       {form->SpeedButton1, 10, 8, 103, 27},
                                                       {form->SpeedButton2, 10, 48, 103, 27},
                                                       {form->RadioGroup1, 8, 88, 105, 73},
                                                       {form->CheckBox1, 12, 172, 97, 17}}) {
        SCOPED_TRACE(p.control->GetName());
        EXPECT_EQ(p.control->GetLeft(), p.left);
        EXPECT_EQ(p.control->GetTop(), p.top);
        EXPECT_EQ(p.control->GetWidth(), p.width);
        EXPECT_EQ(p.control->GetHeight(), p.height);
    }

    EXPECT_EQ(form->Image1->GetAlign(), alClient);
    EXPECT_FALSE(form->Image1->GetStretch());
    EXPECT_FALSE(form->Image1->GetCenter());
    ASSERT_NE(dynamic_cast<TJPEGImage*>(form->Image1->GetPicture()->GetGraphic()), nullptr);
    EXPECT_EQ(form->Image1->GetPicture()->GetWidth(), 1443);
    EXPECT_EQ(form->Image1->GetPicture()->GetHeight(), 915);

    TmvFlashPlayer* player = form->mvFlashPlayer1;
    EXPECT_EQ(player->GetAnchors(), TAnchors({akLeft, akTop, akRight, akBottom}));
    EXPECT_EQ(player->GetMovie(), u"beer.swf");
    EXPECT_EQ(player->GetSkin(), "ClearOverAll");
    EXPECT_TRUE(player->GetPause());
    EXPECT_EQ(player->GetVolume(), 50);
    EXPECT_EQ(player->GetPlugin(), mvDefault);
    EXPECT_TRUE(player->GetTransparent());
    EXPECT_TRUE(player->GetDisableFlashMenu());
    EXPECT_FALSE(player->GetOnFSCommand());
    EXPECT_FALSE(player->GetOnFlashCall());
    // The picture lies below the player, so it shows through the movie's transparent parts.
    int imageAt = -1, playerAt = -1;
    for (int i = 0; i < form->ControlCount(); ++i) {
        if (form->Controls(i) == form->Image1) imageAt = i;
        if (form->Controls(i) == player) playerAt = i;
    }
    EXPECT_LT(imageAt, playerAt);

    EXPECT_EQ(form->Panel1->GetAlign(), alLeft);
    EXPECT_EQ(form->Panel1->GetBevelOuter(), bvNone);
    EXPECT_EQ(form->Panel1->GetColor(), RGB(74, 74, 74));

    for (TSpeedButton* button : {form->SpeedButton1, form->SpeedButton2}) {
        SCOPED_TRACE(button->GetName());
        EXPECT_TRUE(button->GetFlat());
        EXPECT_EQ(button->GetFont()->GetName(), "MS Sans Serif");
        EXPECT_EQ(button->GetFont()->GetColor(), clWhite);
        EXPECT_EQ(button->GetFont()->GetHeight(), -11);
    }
    EXPECT_EQ(form->SpeedButton1->GetCaption(), "Open...");
    EXPECT_EQ(form->SpeedButton2->GetCaption(), "Open Stream...");
    EXPECT_EQ(form->SpeedButton1->GetGlyph()->GetWidth(), 24);
    EXPECT_EQ(form->SpeedButton1->GetGlyph()->GetHeight(), 24);
    EXPECT_TRUE(form->SpeedButton2->GetGlyph()->Empty());

    EXPECT_EQ(form->RadioGroup1->GetCaption(), " Plugin: ");
    ASSERT_EQ(form->RadioGroup1->GetItems()->Count(), 2);
    EXPECT_EQ(form->RadioGroup1->GetItems()->Strings(0), "ActiveX");
    EXPECT_EQ(form->RadioGroup1->GetItems()->Strings(1), "Netscape");
    EXPECT_EQ(form->RadioGroup1->GetItemIndex(), 0);
    EXPECT_EQ(form->CheckBox1->GetCaption(), "Update Rects");
    EXPECT_FALSE(form->CheckBox1->GetChecked());
    for (TControl* c : std::initializer_list<TControl*>{form->RadioGroup1, form->CheckBox1}) {
        EXPECT_EQ(c->GetFont()->GetName(), "Tahoma");
        EXPECT_EQ(c->GetFont()->GetColor(), clWhite);
    }

    EXPECT_EQ(form->OpenDialog1->GetFilter(), "Flash Files|*.flv;*.swf");
    // Non-visual components keep their places on the designer's form.
    EXPECT_EQ(form->mvFlashList1->DesignLeft(), 16);
    EXPECT_EQ(form->OpenDialog1->DesignTop(), 256);
}

TEST_F(HeadlessDemoTest, EmbeddedMovieIsRegisteredByName) {
    TCollection* items = form->mvFlashList1->GetFlashs();
    ASSERT_EQ(items->Count(), 1);
    auto* item = static_cast<TmvFlashStream*>(items->GetItem(0));
    EXPECT_EQ(item->GetFlashStore(), u"beer.swf");
    const std::vector<uint8_t> movie = FileBytes(MV_DEMO_MOVIE);
    ASSERT_FALSE(movie.empty());
    ASSERT_EQ(item->FData->GetSize(), static_cast<int64_t>(movie.size()));
    EXPECT_EQ(std::memcmp(item->FData->Memory(), movie.data(), movie.size()), 0);
    EXPECT_EQ(FindFlashStream("BEER.SWF"), item);
}

TEST_F(HeadlessDemoTest, OpenPlaysTheChosenFileByName) {
    AnswerOpenDialog("/movies/clip.flv");
    form->SpeedButton1Click(form->SpeedButton1);
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"/movies/clip.flv");

    // Cancelled: nothing changes.
    AnswerOpenDialog("");
    form->SpeedButton1Click(form->SpeedButton1);
    EXPECT_EQ(dialogsShown, 2);
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"/movies/clip.flv");
}

TEST_F(HeadlessDemoTest, OpenStreamHandsTheFileToThePlayer) {
    const std::string folder = std::string(std::getenv("MV_TEST_TMP")) + "/demo_open_stream";
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/movie.swf";
    std::ofstream(file, std::ios::binary) << "FWS";

    AnswerOpenDialog(file);
    form->SpeedButton2Click(form->SpeedButton2);
    // Loading from a stream forgets the name.
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"");

    // A file that cannot be opened raises the file-open error and leaves the player alone.
    form->mvFlashPlayer1->SetMovie(u"beer.swf");
    TmvFlashDriver* driver = form->mvFlashPlayer1->GetDriver();
    AnswerOpenDialog(folder + "/missing.swf");
    EXPECT_THROW(form->SpeedButton2Click(form->SpeedButton2), EFOpenError);
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"beer.swf");
    EXPECT_EQ(form->mvFlashPlayer1->GetDriver(), driver);

    // Clicked in the running program, the error reaches the application's error box.
    std::vector<std::string> boxes;
    Application->SetMessageBoxHook([&](const AnsiString& Text, const AnsiString&, UINT) {
        boxes.push_back(Text);
        return idOK;
    });
    form->Show();
    const LPARAM button = MAKELPARAM(form->SpeedButton2->GetLeft() + 5, form->SpeedButton2->GetTop() + 5);
    PostMessageW(form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, button);
    PostMessageW(form->GetHandle(), WM_LBUTTONUP, 0, button);
    Application->ProcessMessages();
    Application->SetMessageBoxHook(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("missing.swf"), std::string::npos) << boxes[0];
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"beer.swf");

    // Cancelled: nothing changes.
    AnswerOpenDialog("");
    form->SpeedButton2Click(form->SpeedButton2);
    EXPECT_EQ(form->mvFlashPlayer1->GetMovie(), u"beer.swf");
}

TEST_F(HeadlessDemoTest, EngineChoiceFollowsTheRadioGroup) {
    TmvFlashPlayer* player = form->mvFlashPlayer1;
    // Reading the form does not fire the group: the player keeps the default choice.
    EXPECT_EQ(player->GetPlugin(), mvDefault);
    // A new driver starts without the debug frames, whatever the check box shows.
    form->CheckBox1->SetChecked(true);
    ASSERT_TRUE(player->GetDriver()->FUpdateRects);

    // The first click on "ActiveX" rebuilds the driver although the item was already selected.
    const RECT item = form->RadioGroup1->ItemRect(0);
    const LPARAM at =
        MAKELPARAM(form->RadioGroup1->GetLeft() + item.left + 3, form->RadioGroup1->GetTop() + item.top + 3);
    form->WindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    form->WindowMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(player->GetPlugin(), mvActiveX);
    EXPECT_FALSE(player->GetDriver()->FUpdateRects);
    EXPECT_TRUE(form->CheckBox1->GetChecked());
    EXPECT_EQ(player->GetMovie(), u"beer.swf");

    struct Case {
        int itemIndex;
        TmvPlugin plugin;
    };
    for (const Case& c : {Case{1, mvNetscape}, Case{0, mvActiveX}, Case{-1, mvNetscape}}) {
        SCOPED_TRACE(c.itemIndex);
        form->RadioGroup1->SetItemIndex(c.itemIndex); // fires OnClick
        EXPECT_EQ(player->GetPlugin(), c.plugin);
    }
    // Choosing the current engine again keeps the driver.
    player->SetUpdateRects(true);
    form->RadioGroup1Click(form->RadioGroup1);
    EXPECT_TRUE(player->GetDriver()->FUpdateRects);
}

TEST_F(HeadlessDemoTest, UpdateRectsFollowTheCheckBox) {
    form->CheckBox1->SetChecked(true); // fires OnClick
    EXPECT_TRUE(form->mvFlashPlayer1->GetDriver()->FUpdateRects);
    form->CheckBox1->SetChecked(false);
    EXPECT_FALSE(form->mvFlashPlayer1->GetDriver()->FUpdateRects);
}

TEST_F(HeadlessDemoTest, PictureShowsThroughThePlayer) {
    form->Show();
    form->PaintInvalid();
    // The player covers 136..634 x 14..363; the picture starts at the image's top-left corner (121, 0).
    for (int y : {14, 100, 200, 363})
        for (int x : {136, 300, 500, 634}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(Shown(x, y), Picture(x - 121, y));
        }
    EXPECT_EQ(Shown(60, 300), 0x4A4A4Au) << "the panel";
}

} // namespace
