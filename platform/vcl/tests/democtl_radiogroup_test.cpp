// String lists and the radio group: list editing and change reports, the group's form data (the demo's
// plug-in row), selection by click, keys and setter, and its painting.
#include "test_components.h"
#include "test_forms.h"
#include "vcl/radiogroup.h"
#include "win/strings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Copies the list out through Count and operator[], so a test can compare a whole list with a
// braced vector in a single expectation.
std::vector<std::string> Contents(const TStrings& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

// ---- TStringList ----

TEST(StringListTest, InsertDeleteAndPutKeepOrderAndCheckIndexes) {
    // Positions shift with each edit. From a b c d e, Delete(0) leaves b c d e, so Delete(3) takes
    // the e, and Put(1) then replaces the c to give b C d.
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("d"), 1);
    list.Insert(0, "a");
    list.Insert(2, "c");
    list.Insert(4, "e"); // at Count: appends
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    list.Delete(0);
    list.Delete(3);
    list.Put(1, "C");
    EXPECT_EQ(Contents(list), (std::vector<std::string>{"b", "C", "d"}));
    EXPECT_EQ(list.Strings(2), "d");

    // A row holds a call that must raise. The lambdas hold the list by reference and run against
    // its final three items, so the valid indexes are 0 to 2. Insert also takes 3, which appends,
    // so its first bad index is 4.
    struct Bad {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Bad bad[] = {
        {"get past the end", [&] { list.Get(3); }, "List index out of bounds (3)"},
        {"get negative", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
        {"insert past Count", [&] { list.Insert(4, "x"); }, "List index out of bounds (4)"},
        {"delete past the end", [&] { list.Delete(3); }, "List index out of bounds (3)"},
        {"put past the end", [&] { list.Put(3, "x"); }, "List index out of bounds (3)"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        try {
            b.call();
            // ADD_FAILURE records the missing error and carries on, so the remaining rows still
            // run.
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), b.message);
        }
    }
    // The refused Insert and Delete must not have changed the number of items.
    EXPECT_EQ(list.Count(), 3);
}

TEST(StringListTest, IndexOfIgnoresCaseInTheSystemCodePage) {
    // The bytes E9 and C9 are the two cases of one letter only in a code page that says so. The
    // test therefore selects 1252 itself and puts the previous page back at the end, so that later
    // tests don't inherit it.
    const UINT saved = GetACP();
    ASSERT_TRUE(MvSetACP(1252));
    TStringList list;
    list.SetText("ActiveX\nNetscape\nb\nB\n\xE9t\xE9\n");
    struct Case {
        const char* find;
        int index;
    };
    // The match covers the whole string: "Active" and "ActiveX " with its trailing space both
    // miss. "B" gives 2 rather than 3 because the first match wins, even where a later item has
    // the exact case. The empty string misses because the line break at the end of the text adds
    // no empty item.
    for (const Case& c : {Case{"activex", 0}, Case{"NETSCAPE", 1}, Case{"B", 2}, Case{"\xC9T\xC9", 4},
                          Case{"Active", -1}, Case{"", -1}, Case{"ActiveX ", -1}}) {
        SCOPED_TRACE(c.find);
        EXPECT_EQ(list.IndexOf(c.find), c.index);
    }
    MvSetACP(saved);
}

TEST(StringListTest, AssignCopiesAnotherListAndRefusesOtherKinds) {
    TStringList source, dest;
    source.SetText("one\ntwo\n");
    dest.Add("old");
    int changes = 0;
    // Attached after "old" was added, so the counter covers the Assign alone. Dropping the old
    // item and copying two new ones must arrive as one report.
    dest.OnChange = TNotifyEvent([&](TObject* sender) {
        EXPECT_EQ(sender, &dest);
        ++changes;
    });
    dest.Assign(&source);
    EXPECT_EQ(Contents(dest), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(changes, 1);
    source.Add("three"); // a copy, not a view
    EXPECT_EQ(dest.Count(), 2);
    // Assigning a list to itself has to keep its items. Clearing the target before reading the
    // source would lose them here, as both are the same object.
    dest.Assign(&dest);
    EXPECT_EQ(Contents(dest), (std::vector<std::string>{"one", "two"}));
    dest.AddStrings(&dest); // its own strings once more, not for ever
    EXPECT_EQ(Contents(dest), (std::vector<std::string>{"one", "two", "one", "two"}));

    // A font is a valid object but holds no strings, so it raises the same conversion error as a
    // null source. The count of four afterwards shows that neither refusal emptied the list first.
    TFont font;
    EXPECT_THROW(dest.Assign(&font), EConvertError);
    EXPECT_THROW(dest.Assign(nullptr), EConvertError);
    EXPECT_EQ(dest.Count(), 4);
}

TEST(StringListTest, ChangesAreReportedOnceEachOrOncePerUpdate) {
    // The two numbers are the OnChanging and OnChange reports expected for one change to a list
    // that holds a and b.
    struct Case {
        const char* what;
        std::function<void(TStringList&)> change;
        int changing, changed;
    };
    // Clearing an empty list reports nothing, so two Clears count once. In the nested update only
    // the outermost pair reports, although three edits happen inside it. An EndUpdate without a
    // BeginUpdate is ignored and must not take the update count below zero.
    const Case cases[] = {
        {"add", [](TStringList& l) { l.Add("x"); }, 1, 1},
        {"insert", [](TStringList& l) { l.Insert(1, "x"); }, 1, 1},
        {"put", [](TStringList& l) { l.Put(0, "x"); }, 1, 1},
        {"delete", [](TStringList& l) { l.Delete(0); }, 1, 1},
        {"clear", [](TStringList& l) { l.Clear(); }, 1, 1},
        {"clear twice",
         [](TStringList& l) {
             l.Clear();
             l.Clear();
         },
         1, 1},
        {"set text", [](TStringList& l) { l.SetText("p\nq\nr\n"); }, 1, 1},
        {"nested update",
         [](TStringList& l) {
             l.BeginUpdate();
             l.Add("x");
             l.BeginUpdate();
             l.Delete(0);
             l.EndUpdate();
             l.Add("y");
             l.EndUpdate();
         },
         1, 1},
        {"unmatched end", [](TStringList& l) { l.EndUpdate(); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStringList list;
        // Filled before the handlers are attached, so this first change is not counted.
        list.SetText("a\nb\n");
        int changing = 0, changed = 0;
        list.OnChanging = TNotifyEvent([&](TObject*) {
            EXPECT_EQ(changing, changed); // before each change, never twice in a row
            ++changing;
        });
        list.OnChange = TNotifyEvent([&](TObject*) { ++changed; });
        c.change(list);
        EXPECT_EQ(changing, c.changing);
        EXPECT_EQ(changed, c.changed);
        // An update count left above zero would hold back the reports of later changes.
        EXPECT_EQ(list.UpdateCount(), 0);
    }
}

TEST(StringListTest, TextSplitsAtEveryKindOfLineBreak) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A CR followed by LF is one break, while either alone is a break too. So "x\r\r\ny" splits at
    // CR and then at CR LF, which leaves an empty line between x and y. A break at the very end
    // closes the last line without starting another: "\n" is one empty line and "" is none.
    for (const Case& c : {Case{"a\r\nb\n\nc\r", {"a", "b", "", "c"}}, Case{"one", {"one"}}, Case{"", {}},
                          Case{"\n", {""}}, Case{"x\r\r\ny", {"x", "", "y"}}}) {
        SCOPED_TRACE(c.text);
        TStringList list;
        // SetText replaces what the list holds, so this item must be gone from each result.
        list.Add("stale");
        list.SetText(c.text);
        EXPECT_EQ(Contents(list), c.lines);
    }
    TStringList list;
    list.SetText("a\nb\n\nc");
    // Whatever breaks came in, each line goes out followed by CR LF, the last one included.
    EXPECT_EQ(list.GetText(), "a\r\nb\r\n\r\nc\r\n");
}

// ---- The radio group in form data ----

class TfrmRadio : public TForm {
    MV_CLASS(TfrmRadio, TForm)
    explicit TfrmRadio(TComponent* AOwner) : TForm(AOwner) {
        // Form data names its handlers as text. Publishing the method under this name is what lets
        // the line OnClick = RadioGroup1Click find it on loading.
        PublishMethod("RadioGroup1Click", &TfrmRadio::RadioGroup1Click);
    }
    // Records the index as it stands when the event fires, so a test sees both how often the group
    // reported and that the selection had already moved. The cast relies on the handler being
    // bound to radio groups only.
    void RadioGroup1Click(TObject* Sender) {
        Clicks.push_back(static_cast<TRadioGroup*>(Sender)->GetItemIndex());
    }
    // Looks the group up by name on the form, although its parent in the demo data is a panel,
    // because components read from form data are owned by the form.
    TRadioGroup* RadioGroup1() const { return static_cast<TRadioGroup*>(FindComponent("RadioGroup1")); }
    std::vector<int> Clicks;
};
MV_CLASS_IMPL(TfrmRadio, TForm)

// The demo's side panel with its plug-in row, as the form designer writes it.
const char* const kDemoRow = R"(object frmRadio: TfrmRadio
  Left = 0
  Top = 0
  ClientHeight = 200
  ClientWidth = 160
  Color = 3223857
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 121
    Height = 200
    Align = alLeft
    BevelOuter = bvNone
    Color = 4868682
    object RadioGroup1: TRadioGroup
      Left = 8
      Top = 88
      Width = 105
      Height = 73
      Caption = ' Plugin: '
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWhite
      Font.Height = -11
      Font.Name = 'Tahoma'
      Font.Style = []
      ItemIndex = 0
      Items.Strings = (
        'ActiveX'
        'Netscape')
      ParentFont = False
      TabOrder = 2
      OnClick = RadioGroup1Click
    end
  end
end
)";

// Tests that build the form from text or binary form data. The form has no owner and belongs to
// the test body's unique_ptr, so it is destroyed before TearDown shuts the library down.
class RadioGroupFormDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Headless mode is chosen before the library starts and is given up after it has shut
        // down.
        VclSetHeadless(true);
        VclInitialize();
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    // Rewinds first, because writing or compiling into the stream leaves its position at the end.
    static std::unique_ptr<TfrmRadio> Load(TMemoryStream& binary) {
        auto form = std::make_unique<TfrmRadio>(nullptr);
        binary.SetPosition(0);
        binary.ReadComponent(form.get());
        return form;
    }
    // Text is compiled to binary and then read, so the text cases go through the same reader as
    // the binary ones.
    static std::unique_ptr<TfrmRadio> LoadText(const std::string& text) {
        TMemoryStream binary;
        CompileForm(text, binary);
        return Load(binary);
    }
    static std::string Bytes(TMemoryStream& s) {
        return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
    }
    // Shared by the three loads of the demo row: from text, from the written binary, and from that
    // binary turned back into text. In the data ItemIndex stands before the strings, so the index
    // has to outlast a moment when the group has no items.
    static void ExpectDemoRow(TfrmRadio& form) {
        TRadioGroup* group = form.RadioGroup1();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(Contents(*group->GetItems()), (std::vector<std::string>{"ActiveX", "Netscape"}));
        EXPECT_EQ(group->GetItemIndex(), 0);
        EXPECT_TRUE(form.Clicks.empty()); // selected by the data, not by a click
        EXPECT_EQ(group->GetCaption(), " Plugin: ");
        EXPECT_EQ(group->GetTabOrder(), 2);
        EXPECT_EQ(group->GetFont()->GetColor(), clWhite);
        // The data gives the group a font of its own but no colour, so the colour must come from
        // the panel, 4868682, and not from the form, 3223857.
        EXPECT_TRUE(group->GetParentColor());
        EXPECT_EQ(group->GetColor(), 4868682); // the panel's
        EXPECT_TRUE(static_cast<bool>(group->GetOnClick()));
    }
};

TEST_F(RadioGroupFormDataTest, DemoRowLoadsWithoutAClickAndSurvivesBinaryAndText) {
    auto form = LoadText(kDemoRow);
    ExpectDemoRow(*form);

    TMemoryStream written;
    // Each string is preceded by its length: 13 for the name, 7 and 8 for the items. The literal
    // is split after \x07 because the A of ActiveX is a hex digit and would be read into the
    // escape. The closing zero is added as a char since a std::string built from a literal stops
    // at its first zero byte.
    written.WriteComponent(form.get());
    // The strings as a list value: name, vaList, one vaString each, the list's end.
    const std::string strings = std::string("\x0dItems.Strings\x01\x06\x07"
                                            "ActiveX\x06\x08Netscape") +
                                '\0';
    EXPECT_NE(Bytes(written).find(strings), std::string::npos);
    auto reread = Load(written);
    ExpectDemoRow(*reread);

    const std::string text = FormToText(written);
    EXPECT_NE(
        text.find("      ItemIndex = 0\n      Items.Strings = (\n        'ActiveX'\n        'Netscape')\n"),
        std::string::npos)
        << text;
    ExpectDemoRow(*LoadText(text));

    // Clicking "Netscape" reaches the handler bound by name.
    reread->Show();
    // ItemRect is relative to the group, while the form expects the mouse in its own coordinates.
    // The origin adds the offsets of the group and its panel, and the extra 20 and 2 move the
    // point inside the item.
    const RECT item = reread->RadioGroup1()->ItemRect(1);
    const TPoint at = reread->RadioGroup1()->ClientOriginInForm();
    const LPARAM pos = MAKELPARAM(at.x + item.left + 20, at.y + item.top + 2);
    reread->WindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, pos);
    reread->WindowMessage(WM_LBUTTONUP, 0, pos);
    EXPECT_EQ(reread->Clicks, std::vector<int>{1});
}

TEST_F(RadioGroupFormDataTest, StoredIndexIsClampedAfterLoadingAndDefaultsAreNotWritten) {
    auto form = LoadText("object frmRadio: TfrmRadio\n"
                         "  object RadioGroup1: TRadioGroup\n"
                         "    ItemIndex = 5\n"
                         "    Items.Strings = ('a' 'b' 'c')\n"
                         "    OnClick = RadioGroup1Click\n"
                         "  end\n"
                         "end\n");
    // Three items allow 0 to 2, so the stored 5 becomes 2. The correction happens without a
    // report, as the empty click list shows.
    EXPECT_EQ(form->RadioGroup1()->GetItemIndex(), 2);
    EXPECT_TRUE(form->Clicks.empty());

    // An empty group with nothing selected stores neither its strings nor its index.
    form->RadioGroup1()->GetItems()->Clear();
    EXPECT_EQ(form->RadioGroup1()->GetItemIndex(), -1);
    TMemoryStream written;
    written.WriteComponent(form.get());
    const std::string bytes = Bytes(written);
    // Two searches are needed, since "ItemIndex" does not contain "Items".
    EXPECT_EQ(bytes.find("Items"), std::string::npos);
    EXPECT_EQ(bytes.find("ItemIndex"), std::string::npos);
    EXPECT_EQ(form->Clicks, std::vector<int>{}); // keeping the index in range is not a click
}

TEST_F(RadioGroupFormDataTest, MalformedStringsRaiseReadErrors) {
    // In order: a number among the strings, a bare string instead of a list, a list inside a list,
    // a property that string lists don't have, and a list or a component name given to Items
    // itself.
    const char* bad[] = {
        "Items.Strings = ('a' 12)", "Items.Strings = 'a'", "Items.Strings = (('a'))",
        "Items.Lines = ('a')",      "Items = ('a')",       "Items = Panel1",
    };
    for (const char* property : bad) {
        SCOPED_TRACE(property);
        // Panel1 is declared in the form, so the last row is refused for its kind and not because
        // the name is unknown.
        const std::string text = std::string("object frmRadio: TfrmRadio\n  object Panel1: TPanel\n  end\n"
                                             "  object RadioGroup1: TRadioGroup\n    ") +
                                 property + "\n  end\nend\n";
        EXPECT_THROW(LoadText(text), EReadError);
    }
    try {
        LoadText("object frmRadio: TfrmRadio\n  object RadioGroup1: TRadioGroup\n"
                 "    Items.Strings = ('a' 12)\n  end\nend\n");
        FAIL();
    } catch (const EReadError& e) {
        // The message has to lead the reader of a broken form to the spot: component, full
        // property path, then the reason.
        EXPECT_EQ(e.Message(), "Error reading RadioGroup1.Items.Strings: Invalid property value");
    }
}

// ---- Selection and painting ----

class RadioGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->CreateForm(form);
        group = new TRadioGroup(form);
        // The offset 70, 5 is repeated as plain numbers in InItem, MarkCentre and the painting
        // test. Moving the group means changing them all.
        group->SetBounds(70, 5, 125, 110);
        group->SetCaption("Pick");
        group->GetItems()->SetText("One\nTwo\nThree\n");
        group->SetParent(form);
        // Stores the index at the time of each report, so the vector gives both the number and the
        // order of the events.
        group->SetOnClick(TNotifyEvent([this](TObject* sender) {
            EXPECT_EQ(sender, group);
            clicks.push_back(group->GetItemIndex());
        }));
        form->Show();
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    // Form coordinates of a point in item Index, dx/dy from its top-left corner.
    LPARAM InItem(int Index, int dx = 20, int dy = 2) const {
        const RECT r = group->ItemRect(Index);
        return MAKELPARAM(70 + r.left + dx, 5 + r.top + dy);
    }
    void Click(LPARAM down, LPARAM up) {
        form->WindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, down);
        form->WindowMessage(WM_LBUTTONUP, 0, up);
    }
    // Sent to the form, which passes it to its active control. A test must first make the group
    // active or click it.
    void Key(WORD vk) { form->WindowMessage(WM_KEYDOWN, vk, 0); }
    // Centre of item Index's mark, in form coordinates.
    TPoint MarkCentre(int Index) const {
        const RECT r = group->ItemRect(Index);
        const int top = r.top + (r.bottom - r.top - TRadioGroup::MarkSize) / 2;
        return TPoint(70 + r.left + 6, 5 + top + 6);
    }
    // A COLORREF keeps red in its lowest byte, while PixelRGB has it in the highest: 0x0000FF
    // becomes 0xFF0000. ColorToRGB first resolves system colours such as clWindow to real ones.
    static uint32_t Rgb(TColor color) {
        const COLORREF c = ColorToRGB(color);
        return static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
               GetBValue(c);
    }
    TfrmPaint* form = nullptr;
    TRadioGroup* group = nullptr;
    std::vector<int> clicks;
};

TEST_F(RadioGroupTest, ClickingAnItemSelectsItAndFires) {
    Click(InItem(1), InItem(1));
    EXPECT_EQ(clicks, std::vector<int>{1});
    Click(InItem(0), InItem(2));         // released over another item
    Click(MAKELPARAM(80, 7), InItem(1)); // pressed on the caption band, released on an item
    form->WindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, InItem(2));
    form->WindowMessage(WM_RBUTTONUP, 0, InItem(2));
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_EQ(group->GetItemIndex(), 1);
    // The selected item clicked again reports again, as radio buttons do; so does the group's frame.
    Click(InItem(1), InItem(1, 60, 5)); // released elsewhere on it
    EXPECT_EQ(clicks, (std::vector<int>{1, 1}));
    Click(MAKELPARAM(80, 7), MAKELPARAM(80, 7)); // the caption band
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 1}));
    Click(InItem(2, 1, 1), InItem(2, 1, 1)); // anywhere in the item's cell, not only on its text
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 1, 2}));

    // A disabled group ignores the mouse, so the selection stays on the 2 set by the last click.
    group->SetEnabled(false);
    Click(InItem(0), InItem(0));
    EXPECT_EQ(group->GetItemIndex(), 2);
}

TEST_F(RadioGroupTest, SetterClampsTheIndexAndFiresOnAChange) {
    struct Step {
        int set;
        int index;
        bool fires;
    };
    // The steps build on each other. 7 is cut to 2 and differs from the 1 before it, so it fires;
    // -5 is cut to -1 and fires, and the -1 after it changes nothing and stays silent.
    for (const Step& s : {Step{1, 1, true}, Step{1, 1, false}, Step{7, 2, true}, Step{-5, -1, true},
                          Step{-1, -1, false}, Step{0, 0, true}}) {
        SCOPED_TRACE(s.set);
        clicks.clear();
        group->SetItemIndex(s.set);
        EXPECT_EQ(group->GetItemIndex(), s.index);
        EXPECT_EQ(clicks, s.fires ? std::vector<int>{s.index} : std::vector<int>{});
    }
    // Fewer items keep the index in range, without a click.
    clicks.clear();
    group->SetItemIndex(2);
    group->GetItems()->Delete(2);
    EXPECT_EQ(group->GetItemIndex(), 1);
    // The index is kept as a number and does not follow its item: with Zero in front, 1 means One
    // where it meant Two before.
    group->GetItems()->Insert(0, "Zero");
    EXPECT_EQ(group->GetItemIndex(), 1);
    group->GetItems()->Clear();
    EXPECT_EQ(group->GetItemIndex(), -1);
    EXPECT_EQ(clicks, std::vector<int>{2});
}

TEST_F(RadioGroupTest, ArrowKeysMoveRoundTheItems) {
    group->SetItemIndex(-1);
    form->SetActiveControl(group);
    clicks.clear();
    // Down and Right go forwards, Up and Left backwards, and both wrap. From no selection four
    // Downs give 0, 1, 2, 0; Up then wraps to 2, Left gives 1 and Right 2.
    for (WORD vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_LEFT, VK_RIGHT})
        Key(vk);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 2, 0, 2, 1, 2}));
    group->SetItemIndex(-1);
    clicks.clear();
    Key(VK_UP); // from no selection, backwards starts at the last
    Key(VK_SPACE);
    // A single report: Space on an item that is already selected adds none.
    EXPECT_EQ(clicks, std::vector<int>{2});

    // A click hands the group the keyboard.
    form->SetActiveControl(nullptr);
    Click(InItem(0), InItem(0));
    Key(VK_DOWN);
    EXPECT_EQ(group->GetItemIndex(), 1);
}

TEST_F(RadioGroupTest, ColumnsAreFilledOneAfterAnother) {
    group->GetItems()->SetText("a\nb\nc\nd\ne\n");
    // Five items in two columns need three rows, so items 0 to 2 fill the first column and item 3
    // starts the second, level with item 0.
    group->SetColumns(2); // three rows, then two
    const RECT a = group->ItemRect(0), c = group->ItemRect(2), d = group->ItemRect(3);
    EXPECT_EQ(d.top, a.top);
    EXPECT_EQ(d.left, a.right);
    EXPECT_GT(c.top, a.top);
    EXPECT_LE(c.bottom, group->GetHeight());
    for (int i = 0; i < 5; ++i) {
        const RECT r = group->ItemRect(i);
        // Hit testing must invert ItemRect: the centre of each item's cell leads back to that
        // item.
        EXPECT_EQ(group->ItemAtPos((r.left + r.right) / 2, (r.top + r.bottom) / 2), i);
    }
    EXPECT_EQ(group->ItemAtPos(2, 60), -1); // the frame
    // The column count is held between 1 and 16, so 40 and 0 end at the two limits.
    group->SetColumns(40);
    EXPECT_EQ(group->GetColumns(), 16);
    group->SetColumns(0);
    EXPECT_EQ(group->GetColumns(), 1);
}

TEST_F(RadioGroupTest, PaintsTheFrameCaptionMarksAndItemsOnTheParentsColour) {
    group->GetFont()->SetColor(clWhite);
    group->SetItemIndex(0);
    form->Update();
    const uint32_t background = 0x313131; // the form's colour, taken by the group
    auto pixel = [&](TPoint p) { return PixelRGB(form, p.x, p.y); };
    EXPECT_EQ(pixel(TPoint(70 + 4, 5 + 80)), background);
    // The frame is etched: a shadow line on the group's left edge with a highlight line right
    // beside it.
    EXPECT_EQ(pixel(TPoint(70, 5 + 80)), Rgb(clBtnShadow));
    EXPECT_EQ(pixel(TPoint(71, 5 + 80)), Rgb(clBtnHighlight));
    EXPECT_EQ(pixel(MarkCentre(0)), Rgb(clWindowText));
    EXPECT_EQ(pixel(MarkCentre(1)), Rgb(clWindow));
    EXPECT_EQ(pixel(MarkCentre(2)), Rgb(clWindow));

    // Caption and item text are drawn in the control's font colour.
    auto whitish = [&](int left, int top, int right, int bottom) {
        // Counts pixels whose red, green and blue are each at least 0xC0, which also admits
        // slightly blended glyph edges. The background 0x313131 gives zero under the mask.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((pixel(TPoint(x, y)) & 0xC0C0C0) == 0xC0C0C0) ++n;
        return n;
    };
    // A one-pixel bitmap provides a canvas to measure with. Taking the caption's size in the
    // group's own font keeps the checks below valid whatever font is in use.
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.GetCanvas()->GetFont()->Assign(group->GetFont());
    const SIZE caption = measure.GetCanvas()->TextExtent("Pick");
    EXPECT_GT(whitish(70 + 8, 5, 70 + 8 + caption.cx, 5 + caption.cy), 0);
    const RECT item = group->ItemRect(1);
    // Starts to the right of the mark, whose own light pixels would otherwise count as text.
    EXPECT_GT(whitish(70 + item.left + TRadioGroup::MarkSize, 5 + item.top, 70 + item.right, 5 + item.bottom),
              0);
    EXPECT_EQ(whitish(70 + 4, 5 + caption.cy, 70 + 7, 5 + 100), 0); // between the frame and the marks
    // The caption interrupts the frame's top edge.
    const int edge = 5 + caption.cy / 2 - 1;
    // The frame's top edge runs at half the caption's height. It must be missing where the caption
    // starts, 8 pixels in, and present again near the right end.
    EXPECT_NE(pixel(TPoint(70 + 8, edge)), Rgb(clBtnShadow));
    EXPECT_EQ(pixel(TPoint(70 + 120, edge)), Rgb(clBtnShadow));

    // Moving the selection has to repaint both items: the old mark loses its dot and the new one
    // gains it.
    group->SetItemIndex(1);
    form->Update();
    EXPECT_EQ(pixel(MarkCentre(0)), Rgb(clWindow));
    EXPECT_EQ(pixel(MarkCentre(1)), Rgb(clWindowText));
}

} // namespace
