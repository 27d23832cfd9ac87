// The check box: clicks step its state and fire OnClick; it paints a ticked or empty box.
#include "test_forms.h"
#include "vcl/stdctrls.h"

#include <gtest/gtest.h>

namespace {

class CheckBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->CreateForm(form);
        box = new TCheckBox(form);
        box->SetBounds(70, 90, 100, 17);
        box->SetCaption("Loop");
        box->SetParent(form);
        box->SetOnClick(TNotifyEvent([this](TObject* sender) {
            EXPECT_EQ(sender, box);
            clicks.push_back(box->GetState());
        }));
        form->Show();
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    void Click(int x, int y, int up_x, int up_y) {
        form->WindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        form->WindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(up_x, up_y));
    }
    TfrmPaint* form = nullptr;
    TCheckBox* box = nullptr;
    std::vector<TCheckBoxState> clicks;
};

TEST_F(CheckBoxTest, ClicksStepTheStateAndFireOnClick) {
    struct Case {
        bool allow_grayed;
        std::vector<TCheckBoxState> states;
    };
    for (const Case& c :
         {Case{false, {cbChecked, cbUnchecked, cbChecked}}, Case{true, {cbGrayed, cbChecked, cbUnchecked}}}) {
        SCOPED_TRACE(c.allow_grayed);
        box->SetChecked(false);
        clicks.clear();
        box->SetAllowGrayed(c.allow_grayed);
        for (size_t i = 0; i < c.states.size(); ++i)
            Click(80, 98, 90, 100);
        EXPECT_EQ(clicks, c.states);
        EXPECT_EQ(box->GetChecked(), c.states.back() == cbChecked);
    }
    // Released outside: nothing changes.
    clicks.clear();
    TCheckBoxState before = box->GetState();
    Click(80, 98, 80, 115);
    EXPECT_EQ(box->GetState(), before);
    EXPECT_TRUE(clicks.empty());
    // A setter fires OnClick only when the state really changes.
    box->SetState(before);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(CheckBoxTest, PaintsATickOnlyWhenChecked) {
    const uint32_t window = ColorToRGB(clWindow), text = ColorToRGB(clWindowText);
    auto probe = [&](int x, int y) {
        uint32_t bgr = PixelRGB(form, 70 + x, 90 + y);
        return RGB(bgr >> 16 & 0xFF, bgr >> 8 & 0xFF, bgr & 0xFF);
    };
    form->Update();
    EXPECT_EQ(probe(4, 9), window); // inside the empty box
    box->SetChecked(true);
    form->Update();
    EXPECT_EQ(probe(4, 9), text);                                           // on the tick
    EXPECT_EQ(probe(11, 12), window);                                       // beside it
    EXPECT_EQ(probe(0, 2), static_cast<uint32_t>(ColorToRGB(clBtnShadow))); // the frame
}

} // namespace
