#include "support/form_text.h"
#include "test_forms.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t kForm = 0x313131, kPanel = 0x4A4A4A, kLime = 0x00FF00, kRed = 0xFF0000, kBlue = 0x0000FF;

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->SetMessageBoxHook([this](const AnsiString& text, const AnsiString&, UINT) {
            boxes.push_back(text);
            return static_cast<int>(idOK);
        });
        Application->CreateForm(form);
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    void Send(UINT msg, WPARAM wp, int x, int y) {
        form->WindowMessage(
            msg, wp,
            MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y))));
    }

    TfrmPaint* form = nullptr;
    std::vector<std::string> boxes;
};

TEST_F(ControlsTest, FormDataBuildsTheControlTree) {
    ASSERT_NE(form->Panel1(), nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_EQ(form->GetCaption(), "Paint test");
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->Panel1()->GetParent(), form);
    EXPECT_EQ(form->Shape2()->GetParent(), form->Panel1());
    EXPECT_EQ(form->Shape2()->Owner(), form); // the form owns everything its data creates
    EXPECT_EQ(form->Shape1()->GetBrush()->GetColor(), clRed);
    EXPECT_EQ(form->Panel1()->GetHeight(), 120); // aligned to the left edge: full client height
    EXPECT_FALSE(form->Shape1()->ComponentState().Contains(csLoading));
}

TEST_F(ControlsTest, HeadlessFormPaintsItsTreeIntoTheBackBuffer) {
    form->Show();
    form->Update();
    EXPECT_FALSE(form->HasDisplayWindow());
    EXPECT_EQ(PixelRGB(form, 5, 5), kPanel);
    EXPECT_EQ(PixelRGB(form, 15, 15), kLime);   // a graphic control on the panel
    EXPECT_EQ(PixelRGB(form, 100, 30), kBlue);  // the shape's frame
    EXPECT_EQ(PixelRGB(form, 120, 50), kRed);   // and its inside
    EXPECT_EQ(PixelRGB(form, 180, 100), kForm); // the form's own background
    // Centred on the screen (1280 x 1024 unless changed).
    EXPECT_EQ(form->GetLeft(), (vcl::Screen->Width() - 200) / 2);
    EXPECT_EQ(form->GetTop(), (vcl::Screen->Height() - 120) / 2);
}

TEST_F(ControlsTest, PaintToDrawsAtAnOriginWithinTheClip) {
    TBitmap target;
    target.SetSize(300, 200);
    target.GetCanvas()->GetBrush()->SetColor(clWhite);
    target.GetCanvas()->FillRect(RECT{0, 0, 300, 200});
    HDC dc = target.GetDC();
    IntersectClipRect(dc, 0, 0, 150, 200);
    form->PaintTo(dc, 50, 20);
    auto px = [&](int x, int y) { return target.ScanLine(y)[x] & 0xFFFFFF; };
    EXPECT_EQ(px(10, 10), 0xFFFFFFu);  // before the origin: untouched
    EXPECT_EQ(px(55, 25), kPanel);     // panel at (0,0) of the form
    EXPECT_EQ(px(65, 35), kLime);      // graphic child of the panel
    EXPECT_EQ(px(149, 60), kForm);     // Shape1 starts at form x 100, that is 150: clipped
    EXPECT_EQ(px(170, 70), 0xFFFFFFu); // inside Shape1 but outside the clip
    // The same form painted by a parent-relative call of a control: the panel alone at (-10,-10).
    target.GetCanvas()->FillRect(RECT{0, 0, 300, 200});
    SelectClipRgn(dc, nullptr);
    form->Panel1()->PaintTo(dc, -10, -10);
    EXPECT_EQ(px(0, 0), kLime);
    EXPECT_EQ(px(25, 25), kPanel);
    EXPECT_EQ(px(60, 60), 0xFFFFFFu);
}

TEST_F(ControlsTest, AlignmentAndAnchorsFollowTheClientArea) {
    form->Show();
    form->SetClientWidth(300);
    form->SetClientHeight(150);
    EXPECT_EQ(form->Panel1()->GetHeight(), 150);
    EXPECT_EQ(form->Panel1()->GetWidth(), 60);
    EXPECT_EQ(form->Shape1()->GetLeft(), 200); // [akTop, akRight]: keeps its distance to the right edge
    EXPECT_EQ(form->Shape1()->GetTop(), 30);
    EXPECT_EQ(form->Shape1()->GetWidth(), 50);

    form->Shape1()->SetAnchors({akLeft, akTop, akRight, akBottom});
    form->SetClientWidth(320);
    form->SetClientHeight(170);
    EXPECT_EQ(form->Shape1()->GetLeft(), 200);
    EXPECT_EQ(form->Shape1()->GetWidth(), 70); // stretched with both sides
    EXPECT_EQ(form->Shape1()->GetHeight(), 60);

    auto* top = new TPanel(form);
    top->SetHeight(25);
    top->SetParent(form);
    top->SetAlign(alTop);
    EXPECT_EQ(top->BoundsRect(), (RECT{0, 0, 320, 25}));
    EXPECT_EQ(form->Panel1()->BoundsRect(), (RECT{0, 25, 60, 170})); // left docks below top
    form->Update();
    EXPECT_EQ(PixelRGB(form, 100, 10), ColorToRGB(clBtnFace) & 0xFFFFFF);
}

TEST_F(ControlsTest, MouseGoesToTheControlUnderThePointerAndStaysWithItWhileCaptured) {
    form->Show();
    std::vector<std::string> moves;
    int clicks = 0;
    form->Shape1()->SetOnMouseMove(TMouseMoveEvent([&](TObject*, TShiftState, int x, int y) {
        moves.push_back("shape " + std::to_string(x) + "," + std::to_string(y));
    }));
    form->Panel1()->SetOnMouseMove(TMouseMoveEvent([&](TObject*, TShiftState, int x, int y) {
        moves.push_back("panel " + std::to_string(x) + "," + std::to_string(y));
    }));
    form->Shape1()->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 110, 40);
    EXPECT_EQ(form->Log, std::vector<std::string>{"down Shape1 10,10 left"});
    Send(WM_MOUSEMOVE, MK_LBUTTON, 5, 5); // dragged over the panel: still the shape's
    Send(WM_LBUTTONUP, 0, 5, 5);          // released outside: no click
    Send(WM_MOUSEMOVE, 0, 5, 5);          // no capture any more
    EXPECT_EQ(moves, (std::vector<std::string>{"shape -95,-25", "panel 5,5"}));
    EXPECT_EQ(clicks, 0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 120, 50);
    Send(WM_LBUTTONUP, 0, 121, 51);
    EXPECT_EQ(clicks, 1);

    // The wheel goes to the control under the pointer (screen coordinates) and up to its parents until
    // one handles it: the lime square has no handler, its panel does.
    TPoint screen = form->Shape2()->ClientToScreen(TPoint(3, 3));
    LRESULT handled =
        form->WindowMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)),
                            MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(form->Log.back(), "wheel Panel1 -120");
}

TEST_F(ControlsTest, TheControlUnderThePointerHearsItComeAndGo) {
    std::vector<std::string> log;
    struct Probe : TGraphicControl {
        Probe(TComponent* AOwner, std::string AName, std::vector<std::string>& ALog)
            : TGraphicControl(AOwner), Name(std::move(AName)), Log(ALog) {}
        void CMMouseEnter(TMessage&) override { Log.push_back("enter " + Name); }
        void CMMouseLeave(TMessage&) override { Log.push_back("leave " + Name); }
        std::string Name;
        std::vector<std::string>& Log;
    };
    auto* a = new Probe(form, "a", log);
    a->SetParent(form);
    a->SetBounds(160, 100, 15, 15);
    auto* b = new Probe(form, "b", log);
    b->SetParent(form);
    b->SetBounds(180, 100, 15, 15);
    form->Show();

    Send(WM_MOUSEMOVE, 0, 165, 105);
    Send(WM_MOUSEMOVE, 0, 166, 105); // still over a: nothing new
    Send(WM_MOUSEMOVE, 0, 185, 105);
    Send(WM_MOUSEMOVE, 0, 178, 105); // between the two, over the form
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b"}));
    log.clear();

    // A control that holds the pointer hears that it left only once the button goes up.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 165, 105);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 185, 105);
    EXPECT_EQ(log, std::vector<std::string>{"enter a"});
    Send(WM_LBUTTONUP, 0, 185, 105);
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b"}));
    log.clear();

    // The pointer leaving the window leaves the control; a control that goes is forgotten.
    form->WindowMessage(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log, std::vector<std::string>{"leave b"});
    Send(WM_MOUSEMOVE, 0, 165, 105);
    delete a;
    Send(WM_MOUSEMOVE, 0, 185, 105);
    EXPECT_EQ(log, (std::vector<std::string>{"leave b", "enter a", "enter b"}));
}

TEST_F(ControlsTest, ErrorsInMessageHandlersReachTheStandardExceptionHandler) {
    form->Show();
    form->ThrowOnMouseDown = true;
    PostMessageW(form->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 40));
    Application->ProcessMessages();
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot open file \"x.swf\". No such file or directory"});
}

TEST_F(ControlsTest, ColourFollowsTheParentUntilSetAndNotifiesWithColorChanged) {
    struct Probe : TGraphicControl {
        using TGraphicControl::TGraphicControl;
        int changes = 0;
        void CMColorChanged(TMessage& m) override {
            TGraphicControl::CMColorChanged(m);
            ++changes;
        }
    };
    auto* probe = new Probe(form);
    probe->SetParent(form->Panel1());
    EXPECT_EQ(probe->GetColor(), 4868682);
    EXPECT_TRUE(probe->GetParentColor());
    int before = probe->changes;
    form->Panel1()->SetColor(clYellow);
    EXPECT_EQ(probe->GetColor(), clYellow);
    EXPECT_TRUE(probe->GetParentColor());
    EXPECT_EQ(probe->changes, before + 1);
    probe->SetColor(clWindow);
    EXPECT_FALSE(probe->GetParentColor());
    form->Panel1()->SetColor(clAqua);
    EXPECT_EQ(probe->GetColor(), clWindow);
    EXPECT_EQ(ColorToRGB(clWindow), GetSysColor(COLOR_WINDOW));
}

TEST_F(ControlsTest, GraphicControlCanvasDrawsOnTheFormAtOnceOutsidePaint) {
    form->Show();
    form->Update();
    TCanvas* c = form->Shape2()->GetCanvas();
    c->GetBrush()->SetColor(clBlue);
    c->FillRect(RECT{-100, -100, 100, 100}); // clipped to the control and its parent
    EXPECT_EQ(PixelRGB(form, 15, 15), kBlue);
    EXPECT_EQ(PixelRGB(form, 9, 9), kPanel);
    EXPECT_EQ(PixelRGB(form, 31, 31), kPanel);
}

TEST_F(ControlsTest, HandlesExistOncePlatformWindowsAreNeeded) {
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(form->Panel1()->HandleAllocated());
    form->Show();
    EXPECT_TRUE(form->HandleAllocated());
    ASSERT_TRUE(form->Panel1()->HandleAllocated()); // child windows come with their parent's
    EXPECT_EQ(GetParent(form->Panel1()->GetHandle()), form->GetHandle());
    delete form->Panel1(); // its window goes with it
    EXPECT_EQ(form->FindComponent("Shape2"), nullptr);
}

TEST_F(ControlsTest, CreateFormWithoutFormDataRaisesResNotFound) {
    TForm* none = nullptr;
    try {
        Application->CreateForm(none);
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TForm not found");
    }
}

TEST_F(ControlsTest, ClosingTheMainFormEndsRun) {
    PostMessageW(form->GetHandle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

} // namespace

namespace {

// What a driver's debug frame does: a temporary canvas on someone else's DC, a clear brush and a red pen.
TEST(CanvasTest, TemporaryCanvasOnADCFramesWithoutFillingAndLeavesTheDCUsable) {
    TBitmap surface;
    surface.SetSize(20, 20);
    surface.GetCanvas()->GetBrush()->SetColor(clWhite);
    surface.GetCanvas()->FillRect(RECT{0, 0, 20, 20});
    {
        TCanvas temp;
        temp.SetHandle(surface.GetDC());
        temp.GetBrush()->SetStyle(bsClear);
        temp.GetPen()->SetColor(clRed);
        temp.Rectangle(2, 3, 10, 12);
        temp.SetHandle(nullptr);
    }
    auto px = [&](int x, int y) { return surface.ScanLine(y)[x] & 0xFFFFFF; };
    EXPECT_EQ(px(2, 3), 0xFF0000u);  // top-left corner on the rectangle's own border
    EXPECT_EQ(px(9, 11), 0xFF0000u); // right and bottom exclusive: the last pixel inside
    EXPECT_EQ(px(10, 11), 0xFFFFFFu);
    EXPECT_EQ(px(5, 6), 0xFFFFFFu); // not filled
    surface.GetCanvas()->GetBrush()->SetColor(clBlue);
    surface.GetCanvas()->FillRect(RECT{0, 0, 1, 1}); // the DC still takes the bitmap's own canvas
    EXPECT_EQ(px(0, 0), 0x0000FFu);
}

} // namespace

namespace {

// A graphic control that publishes again, in the platform's way, what a movie player control publishes.
class TPlayerLike : public TGraphicControl {
    MV_CLASS(TPlayerLike, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    WideString GetMovie() const { return FMovie; }
    void SetMovie(const WideString& v) { FMovie = v; }

  private:
    WideString FMovie;
};

} // namespace

using namespace ControlProps;
MV_CLASS_IMPL(TPlayerLike, TGraphicControl, Align(), Anchors(), DragCursor(), DragMode(), Color(),
              ParentColor(), ParentShowHint(), PopupMenu(), ShowHint(), Visible(), OnDragDrop(), OnDragOver(),
              OnEndDrag(), OnStartDrag(), OnClick(),
              Prop("Movie", &TPlayerLike::GetMovie, &TPlayerLike::SetMovie))

namespace {

TEST_F(ControlsTest, RepublishedPropertiesAreStoredAfterTheInheritedOnesAndBeforeTheClassesOwn) {
    auto* p = new TPlayerLike(form);
    p->SetName("Player1");
    p->SetParent(form);
    p->SetBounds(136, 14, 499, 350);
    p->SetAnchors({akLeft, akTop, akRight, akBottom});
    p->SetColor(clRed); // no longer the parent's colour: stored
    p->SetMovie(u"beer.swf");
    p->SetOnClick(form->MethodAddress<TNotifyEvent>("Shape1MouseDown")); // wrong type: stays unassigned
    EXPECT_FALSE(p->GetOnClick());
    TMemoryStream bin;
    bin.WriteComponent(form);
    std::string text = FormToText(bin);
    size_t at = text.find("object Player1: TPlayerLike");
    ASSERT_NE(at, std::string::npos) << text;
    std::string body = text.substr(at, text.find("end", at) - at);
    EXPECT_EQ(body,
              "object Player1: TPlayerLike\n"
              "    Left = 136\n    Top = 14\n    Width = 499\n    Height = 350\n"
              "    Anchors = [akLeft, akTop, akRight, akBottom]\n    Color = clRed\n    ParentColor = False\n"
              "    Movie = 'beer.swf'\n  ");
}

} // namespace

namespace {

TEST_F(ControlsTest, KeysGoToTheActiveControlOrElseTheForm) {
    std::vector<std::string> keys;
    auto record = [&](const char* who) {
        return TKeyEvent(
            [&keys, who](TObject*, WORD& key, TShiftState) { keys.push_back(who + std::to_string(key)); });
    };
    form->SetOnKeyDown(record("form "));
    form->Panel1()->SetOnKeyDown(record("panel "));
    form->WindowMessage(WM_KEYDOWN, VK_RETURN, 0);
    form->SetActiveControl(form->Panel1());
    form->WindowMessage(WM_KEYDOWN, 'A', 0);
    delete form->Panel1(); // an active control that goes away leaves the keys to the form
    form->WindowMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(keys, (std::vector<std::string>{"form 13", "panel 65", "form 27"}));
}

} // namespace
