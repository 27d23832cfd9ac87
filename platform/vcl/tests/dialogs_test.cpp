// Modal forms and the open-file dialog, headless: input is posted to the dialog's window while its
// modal loop runs, on a real folder tree in the test's scratch folder.
#include "support/form_text.h"
#include "support/scratch_folder.h"
#include "test_forms.h"
#include "vcl/buttons.h"
#include "vcl/dialogs.h"
#include "vcl/streams.h"
#include "win/clock.h"
#include "win/msgloop.h"
#include "win/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---- Filters --------------------------------------------------------------------------------------------

TEST(DialogFilterTest, PatternsMatchWithoutRegardToCase) {
    // A mask has to cover the whole name, so "*.swf" refuses movie.swf.txt. A star may stand for
    // nothing, which admits ".swf", and "*.*" also admits a name without a dot. For "*ab?" on
    // abcabd, the first ab leaves text over, so the match must go back and let the star take abc.
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    for (const Case& c :
         {Case{"movie.swf", "*.swf", true}, Case{"MOVIE.SWF", "*.swf", true},
          Case{"movie.Swf", "*.SWF", true}, Case{"movie.swf.txt", "*.swf", false},
          Case{"swf", "*.swf", false}, Case{".swf", "*.swf", true}, Case{"readme", "*.*", true},
          Case{"a.b.c", "*.*", true}, Case{"clip1.flv", "clip?.flv", true},
          Case{"clip12.flv", "clip?.flv", false}, Case{"anything", "*", true}, Case{"abcabd", "*ab?", true},
          Case{"\xC9T\xC9.swf", "\xE9t\xE9*", true}}) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.mask);
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
    }
    EXPECT_TRUE(MatchesMasks("clip.FLV", {"*.swf", "*.flv"}));
    EXPECT_FALSE(MatchesMasks("notes.txt", {"*.swf", "*.flv"}));
    EXPECT_TRUE(MatchesMasks("notes.txt", {})); // no filter admits everything
    // Many stars against a long name: backtracking stays cheap.
    EXPECT_FALSE(MatchesMask(std::string(4000, 'a'), std::string(200, '*') + "b"));
}

TEST(DialogFilterTest, FilterStringsSplitIntoNamedPatternLists) {
    // Names and pattern lists alternate between the bars, and semicolons separate the patterns of
    // one entry.
    std::vector<TFilterEntry> f = ParseFilter("Flash Files|*.flv;*.swf|All files|*.*");
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].Name, "Flash Files");
    EXPECT_EQ(f[0].Masks, (std::vector<AnsiString>{"*.flv", "*.swf"}));
    EXPECT_EQ(f[1].Name, "All files");
    EXPECT_EQ(f[1].Masks, (std::vector<AnsiString>{"*.*"}));

    EXPECT_TRUE(ParseFilter("").empty());
    // Blanks around a pattern are dropped, and so is a pattern that is blank altogether. A last
    // name without patterns keeps an empty list, which MatchesMasks takes as admitting everything.
    std::vector<TFilterEntry> loose = ParseFilter("Movies| *.swf ; ;*.flv |Everything");
    ASSERT_EQ(loose.size(), 2u);
    EXPECT_EQ(loose[0].Masks, (std::vector<AnsiString>{"*.swf", "*.flv"}));
    EXPECT_EQ(loose[1].Name, "Everything");
    EXPECT_TRUE(loose[1].Masks.empty());
    // A bar at the end does not start another, nameless entry.
    EXPECT_EQ(ParseFilter("Movies|*.swf|").size(), 1u);
}

// ---- The dialog ------------------------------------------------------------------------------------------

// A scratch tree:  beta/  Movies/intro.swf  Movies/deeper/  a.swf  Clip.FLV  notes.txt  readme  .hidden.swf
class OpenDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        root = ScratchFolder().string();
        fs::create_directories(root + "/Movies/deeper");
        fs::create_directories(root + "/beta");
        // The names are chosen for the listing rules: mixed case for sorting and masks, one name
        // without an extension and one hidden by its leading dot. The content plays no part.
        for (const char* f : {"Movies/intro.swf", "a.swf", "Clip.FLV", "notes.txt", "readme", ".hidden.swf"})
            std::ofstream(root + "/" + f) << "x";
        dialog = new TOpenDialog(Application);
        dialog->SetFilter("Flash Files|*.flv;*.swf|All files|*.*");
        dialog->SetInitialDir(root);
    }
    void TearDown() override {
        // The hook and the drive mapping are set outside the dialog object and would outlast it,
        // so each is reset here for the tests that follow.
        TOpenDialog::SetExecuteHook(nullptr);
        MvSetDriveRoot('c', "");
        VclFinalize();
        VclSetHeadless(false);
        std::error_code ec;
        // A folder left without permissions could not be emptied by remove_all. In the tests that
        // don't create it the call fails quietly into ec.
        fs::permissions(root + "/locked", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }

    // Runs the dialog; the script gets its form once it is shown, inside the modal loop.
    bool Run(std::function<void(TOpenDialogForm&)> script) {
        // The script runs from OnShow, while Execute is still on the stack. The member form is
        // valid just for that time, and as Post, Key, Click, Row and Names all use it, they belong
        // inside a script.
        dialog->SetOnShow(TNotifyEvent([this, script](TObject* sender) {
            EXPECT_EQ(sender, dialog);
            form = dialog->Form();
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(dialog->Handle(), form->GetHandle());
            script(*form);
        }));
        bool ok = dialog->Execute();
        EXPECT_EQ(dialog->Form(), nullptr);
        return ok;
    }

    // Input goes through the queue and the application's loop, as a user's would.
    void Post(UINT msg, WPARAM w, LPARAM l) { ASSERT_TRUE(PostMessageW(form->GetHandle(), msg, w, l)); }
    // Handles the posted input at once, within the running modal loop, so a script can check the
    // effect of each step on its next line.
    void Pump() { Application->ProcessMessages(); }
    void Key(int vk) {
        Post(WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
        Post(WM_KEYUP, static_cast<WPARAM>(vk), 0);
        Pump();
    }
    void Type(const std::string& text) {
        // Read as unsigned, so that a byte above 0x7F does not turn into a negative number on its
        // way into the message.
        for (unsigned char c : text)
            Post(WM_CHAR, c, 0);
        Pump();
    }
    static LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
    static POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Goes through the form's coordinates, so it also works for controls nested in panels.
    static POINT Middle(TControl* c) {
        TPoint o = c->ClientOriginInForm();
        return POINT{o.x + c->GetWidth() / 2, o.y + c->GetHeight() / 2};
    }
    void Click(POINT p) {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        Post(WM_LBUTTONUP, 0, At(p));
        Pump();
    }
    // The platform's order: down, up, double click, up.
    void DoubleClick(POINT p) {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, At(p));
        Post(WM_LBUTTONUP, 0, At(p));
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, At(p));
        Post(WM_LBUTTONUP, 0, At(p));
        Pump();
    }
    int IndexOf(const std::string& name) const {
        const auto& items = form->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Name == name) return static_cast<int>(i);
        return -1;
    }
    // The name has to be listed and scrolled into view: rows out of sight have no usable
    // rectangle. The position is looked up on each call, so it follows the list as it changes.
    POINT Row(const std::string& name) const { return Middle(form->ItemRect(IndexOf(name))); }
    // Folders get a trailing slash, so one comparison checks names, order and kind together.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const TFileListEntry& e : form->Items())
            names.push_back(e.Name + (e.IsFolder ? "/" : ""));
        return names;
    }

    std::string root;
    TOpenDialog* dialog = nullptr;
    TOpenDialogForm* form = nullptr;
};

TEST_F(OpenDialogTest, ListsFoldersFirstThenTheFilesTheChosenFilterAdmits) {
    bool ok = Run([&](TOpenDialogForm& f) {
        EXPECT_EQ(f.CurrentFolder(), root);
        // The way up comes first, then folders, then files, each group sorted without regard to
        // case: beta stands before Movies, though capitals sort first by byte value.
        EXPECT_EQ(Names(), (std::vector<std::string>{"../", "beta/", "Movies/", "a.swf", "Clip.FLV"}));
        // The second entry admits everything (hidden names stay hidden).
        Click(Middle(f.FilterButton()));
        // One click on the filter button moves on to the next entry. The form counts filters from
        // 0.
        EXPECT_EQ(f.FilterIndex(), 1);
        EXPECT_EQ(Names(), (std::vector<std::string>{"../", "beta/", "Movies/", "a.swf", "Clip.FLV",
                                                     "notes.txt", "readme"}));
        // A pattern typed into the line lists what it matches.
        Type("*.txt");
        Key(VK_RETURN);
        // A typed pattern replaces the filter for files only; folders stay listed so that one can
        // still navigate.
        EXPECT_EQ(Names(), (std::vector<std::string>{"../", "beta/", "Movies/", "notes.txt"}));
        DoubleClick(Row("notes.txt"));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog->GetFileName(), root + "/notes.txt");
    // The dialog's own index counts from 1, so the form's entry 1 is reported as 2.
    EXPECT_EQ(dialog->GetFilterIndex(), 2);
}

TEST_F(OpenDialogTest, HiddenFilesShowWhenAskedFor) {
    // Adds the option to the defaults instead of replacing them.
    dialog->SetOptions(dialog->GetOptions().Include(ofForceShowHidden));
    Run([&](TOpenDialogForm&) {
        EXPECT_NE(IndexOf(".hidden.swf"), -1);
        Key(VK_ESCAPE);
    });
}

TEST_F(OpenDialogTest, DoubleClickAndEnterOpenFoldersAndGoUp) {
    // The folder in this name does not exist, so the dialog starts in the scratch root. After the
    // cancel the name must still be what it was, in spite of all the navigation.
    dialog->SetFileName("/previous/choice.swf");
    bool ok = Run([&](TOpenDialogForm& f) {
        DoubleClick(Row("Movies"));
        EXPECT_EQ(f.CurrentFolder(), root + "/Movies");
        EXPECT_EQ(Names(), (std::vector<std::string>{"../", "deeper/", "intro.swf"}));
        // Entering a folder empties the line, or the old folder name would be taken for the next
        // input.
        EXPECT_EQ(f.EditText(), "");
        DoubleClick(Row("deeper"));
        EXPECT_EQ(f.CurrentFolder(), root + "/Movies/deeper");
        EXPECT_EQ(Names(), (std::vector<std::string>{"../"}));
        // ".." selected with the arrow and entered goes up; so does a double click on it.
        Key(VK_DOWN);
        // Moving the selection copies its name into the line, and Enter then acts on that text.
        EXPECT_EQ(f.EditText(), "..");
        Key(VK_RETURN);
        EXPECT_EQ(f.CurrentFolder(), root + "/Movies");
        DoubleClick(Row(".."));
        EXPECT_EQ(f.CurrentFolder(), root);
        Key(VK_ESCAPE);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(dialog->GetFileName(), "/previous/choice.swf");
}

TEST_F(OpenDialogTest, TypedPathsAreResolvedAndAcceptedWhenTheFileExists) {
    // Drive C stands for the scratch root, so a path with a drive letter, backslashes and
    // different case can find a file of the real tree.
    MvSetDriveRoot('c', root);
    dialog->SetDefaultExt("swf");
    struct Case {
        std::string typed;
        std::string chosen; // empty: the dialog stays open (then Escape)
    };
    for (const Case& c :
         {Case{root + "/Movies/intro.swf", root + "/Movies/intro.swf"},
          Case{"Movies/intro.swf", root + "/Movies/intro.swf"}, Case{"./beta/../a.swf", root + "/a.swf"},
          Case{"C:\\Movies\\INTRO.SWF", root + "/Movies/intro.swf"},
          Case{"a", root + "/a.swf"},       // the default extension
          Case{"readme", root + "/readme"}, // typed names need not pass the filter
          Case{"missing.swf", ""}}) {
        SCOPED_TRACE(c.typed);
        dialog->SetFileName("unchanged");
        dialog->SetInitialDir(root);
        bool stillOpen = false;
        bool ok = Run([&](TOpenDialogForm& f) {
            // The line must be empty first, since Type adds to what is already there.
            f.SetEditText("");
            Type(c.typed);
            EXPECT_EQ(f.EditText(), c.typed);
            Key(VK_RETURN);
            // Read while the form still exists. No modal result after Enter means that the name
            // was refused and the dialog is still waiting, so Escape has to end it.
            stillOpen = f.GetModalResult() == mrNone;
            if (stillOpen) Key(VK_ESCAPE);
        });
        EXPECT_EQ(ok, !c.chosen.empty());
        EXPECT_EQ(stillOpen, c.chosen.empty());
        // A refused and cancelled name leaves the previous FileName in place. An accepted one is
        // stored as a full path with its dots resolved and the case found on disk.
        EXPECT_EQ(dialog->GetFileName(), c.chosen.empty() ? "unchanged" : c.chosen);
    }
}

TEST_F(OpenDialogTest, TypedFolderAndEnterNavigatesThere) {
    bool ok = Run([&](TOpenDialogForm& f) {
        Type("Movies");
        Key(VK_RETURN);
        EXPECT_EQ(f.CurrentFolder(), root + "/Movies");
        EXPECT_EQ(f.EditText(), "");
        // Relative names start from the folder on show, here Movies, and not from the one the
        // dialog opened in.
        Type("../beta");
        Key(VK_RETURN);
        EXPECT_EQ(f.CurrentFolder(), root + "/beta");
        Type(root + "/Movies/");
        Key(VK_RETURN);
        EXPECT_EQ(f.CurrentFolder(), root + "/Movies");
        // Backspace and the cursor keys edit the line before it is used.
        Type("intro.swfx");
        Key(VK_BACK);
        Key(VK_HOME);
        Key(VK_DELETE);
        Type("I");
        EXPECT_EQ(f.EditText(), "Intro.swf");
        Click(Middle(f.OKButton()));
    });
    EXPECT_TRUE(ok);
    // The result carries the name as it is on disk, intro.swf, not as it was typed.
    EXPECT_EQ(dialog->GetFileName(), root + "/Movies/intro.swf");
}

TEST_F(OpenDialogTest, ArrowKeysMoveTheSelectionAndEnterAcceptsIt) {
    bool ok = Run([&](TOpenDialogForm& f) {
        // The list has five entries. The first Down selects entry 0, the fifth reaches 4, and the
        // sixth has nowhere to go.
        for (int i = 0; i < 6; ++i)
            Key(VK_DOWN); // past the end stays on the last entry
        EXPECT_EQ(f.ItemIndex(), 4);
        EXPECT_EQ(f.EditText(), "Clip.FLV");
        Key(VK_UP);
        EXPECT_EQ(f.ItemIndex(), 3);
        EXPECT_EQ(f.EditText(), "a.swf");
        Key(VK_RETURN);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog->GetFileName(), root + "/a.swf");
}

TEST_F(OpenDialogTest, LongListsScrollWithTheSelectionAndTheWheel) {
    for (int i = 0; i < 40; ++i)
        std::ofstream(root + "/beta/m" + std::to_string(100 + i) + ".swf") << "x";
    dialog->SetInitialDir(root + "/beta");
    bool ok = Run([&](TOpenDialogForm& f) {
        ASSERT_EQ(f.Items().size(), 41u); // ".." and m100 .. m139
        // A row is 16 pixels high, so this is how many rows fit in the list.
        const int rows = f.FileList()->GetHeight() / 16;
        Key(VK_NEXT); // the first entry
        Key(VK_NEXT);
        Key(VK_NEXT);
        Key(VK_DOWN);
        // The first Page Down selects entry 0, the next two add a page each and Down adds one.
        // With 12 rows that is 0, 12, 24, 25.
        const int selected = 2 * rows + 1;
        ASSERT_EQ(f.ItemIndex(), selected);
        EXPECT_EQ(f.EditText(), f.Items()[static_cast<size_t>(selected)].Name);
        // Scrolled just far enough: the selection on the last row, ".." out of sight.
        EXPECT_EQ(f.ItemRect(selected).bottom, f.ItemRect(selected - rows + 1).top + rows * 16);
        // An entry scrolled out of view has an empty rectangle, so a bottom of 0 means that it is
        // not showing.
        EXPECT_EQ(f.ItemRect(selected - rows).bottom, 0);
        // One notch of the wheel up scrolls three rows; a double click takes the row under the pointer.
        TPoint o = f.FileList()->ClientOriginInForm();
        // The wheel message carries screen coordinates, unlike the button messages, so the form's
        // own position is added as well.
        Post(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)),
             MAKELPARAM(static_cast<WORD>(f.GetLeft() + o.x + 20), static_cast<WORD>(f.GetTop() + o.y + 20)));
        Pump();
        // The top row was selected - rows + 1, and the notch takes off three. The row above the
        // new top must be hidden, which shows that the list moved no further than that.
        const int top = selected - rows + 1 - 3;
        EXPECT_EQ(f.ItemRect(top - 1).bottom, 0);
        DoubleClick(Middle(f.ItemRect(top)));
    });
    EXPECT_TRUE(ok);
    // Twelve rows show: selection 25, top row 14, after the wheel 11, which is m110.
    EXPECT_EQ(dialog->GetFileName(), root + "/beta/m110.swf");
}

TEST_F(OpenDialogTest, ClickSelectsAndDoubleClickOnAFileAccepts) {
    bool ok = Run([&](TOpenDialogForm& f) {
        Click(Row("Clip.FLV"));
        EXPECT_EQ(f.ItemIndex(), IndexOf("Clip.FLV"));
        EXPECT_EQ(f.EditText(), "Clip.FLV");
        // A single click selects and fills the line but does not end the dialog.
        EXPECT_EQ(f.GetModalResult(), mrNone);
        DoubleClick(Row("a.swf"));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog->GetFileName(), root + "/a.swf");
}

TEST_F(OpenDialogTest, CancelButtonAndClosingTheWindowCancel) {
    dialog->SetFileName("kept.swf");
    // The same dialog object runs twice here, so a cancelled run must leave it ready for another.
    EXPECT_FALSE(Run([&](TOpenDialogForm& f) { Click(Middle(f.CancelButton())); }));
    EXPECT_FALSE(Run([&](TOpenDialogForm&) {
        Post(WM_CLOSE, 0, 0);
        Pump();
    }));
    EXPECT_EQ(dialog->GetFileName(), "kept.swf");
}

TEST_F(OpenDialogTest, StartsInTheFolderOfFileNameElseInitialDirElseTheWorkingFolder) {
    struct Case {
        std::string fileName, initialDir, folder, shown;
    };
    const std::string cwd = fs::current_path().string();
    // The folder of FileName wins if it exists, even when the file itself does not. If that folder
    // is missing, its file name is dropped too and InitialDir is tried, then the working folder.
    for (const Case& c :
         {Case{root + "/Movies/intro.swf", root, root + "/Movies", "intro.swf"},
          Case{root + "/Movies/new.swf", "", root + "/Movies", "new.swf"},
          Case{"/no/such/folder/x.swf", root + "/beta", root + "/beta", ""},
          Case{"", root + "/beta", root + "/beta", ""}, Case{"", root + "/missing", cwd, ""}}) {
        SCOPED_TRACE(c.fileName + " | " + c.initialDir);
        dialog->SetFileName(c.fileName);
        dialog->SetInitialDir(c.initialDir);
        Run([&](TOpenDialogForm& f) {
            EXPECT_EQ(f.CurrentFolder(), c.folder);
            EXPECT_EQ(f.EditText(), c.shown);
            Key(VK_ESCAPE);
        });
    }
}

TEST_F(OpenDialogTest, UnreadableFolderListsEmpty) {
    // The superuser can read the folder regardless of its permissions, so the listing would show
    // inner and prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    fs::create_directories(root + "/locked/inner");
    fs::permissions(root + "/locked", fs::perms::none);
    // The folder still opens: the dialog moves there and offers the way up instead of raising an
    // error or staying behind.
    Run([&](TOpenDialogForm& f) {
        DoubleClick(Row("locked"));
        EXPECT_EQ(f.CurrentFolder(), root + "/locked");
        EXPECT_EQ(Names(), (std::vector<std::string>{"../"}));
        Key(VK_ESCAPE);
    });
}

TEST_F(OpenDialogTest, FolderThatVanishedListsEmptyAndTheDialogGoesOn) {
    bool ok = Run([&](TOpenDialogForm& f) {
        Type("beta");
        // Removed while the list still shows it. Enter checks the disk again, finds neither a
        // folder nor a file, and leaves the current folder alone.
        fs::remove_all(root + "/beta"); // gone between listing and use: stays put
        Key(VK_RETURN);
        EXPECT_EQ(f.CurrentFolder(), root);
        f.OpenFolder(root + "/beta"); // listing a folder that is not there shows just the way up
        EXPECT_EQ(Names(), (std::vector<std::string>{"../"}));
        DoubleClick(Row(".."));
        DoubleClick(Row("a.swf"));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(dialog->GetFileName(), root + "/a.swf");
}

TEST_F(OpenDialogTest, ExecuteHookAnswersInsteadOfTheDialog) {
    int calls = 0;
    // The hook gets the dialog itself, fills in the answer, and its return value becomes that of
    // Execute. No form is shown.
    TOpenDialog::SetExecuteHook([&](TOpenDialog& d) {
        ++calls;
        EXPECT_EQ(&d, dialog);
        d.SetFileName("/chosen/by/hook.swf");
        return true;
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->GetFileName(), "/chosen/by/hook.swf");
    EXPECT_EQ(calls, 1);

    // Without the hook the real dialog runs; headless with no input it ends cancelled.
    TOpenDialog::SetExecuteHook(nullptr);
    // OnShow proves that the real form came up this time, and the unchanged call count that the
    // old hook is no longer asked.
    bool shown = false;
    dialog->SetOnShow(TNotifyEvent([&](TObject*) { shown = true; }));
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(calls, 1);
}

TEST_F(OpenDialogTest, TheDemosFormDataReadsAndWritesBack) {
    const std::string text = "object OpenDialog1: TOpenDialog\n"
                             "  DefaultExt = 'swf'\n"
                             "  Filter = 'Flash Files|*.flv;*.swf'\n"
                             "  FilterIndex = 2\n"
                             "  Options = [ofFileMustExist]\n"
                             "  Title = 'Pick a movie'\n"
                             "  Left = 16\n"
                             "  Top = 216\n"
                             "end\n";
    TOpenDialog back(nullptr);
    // FilterIndex is taken as stored, although the filter has a single entry. The Options line
    // replaces the default set and does not add to it.
    ReadFormText(text, &back);
    EXPECT_EQ(back.GetName(), "OpenDialog1");
    EXPECT_EQ(back.GetFilter(), "Flash Files|*.flv;*.swf");
    EXPECT_EQ(back.GetFilterIndex(), 2);
    EXPECT_EQ(back.GetDefaultExt(), "swf");
    EXPECT_EQ(back.GetTitle(), "Pick a movie");
    EXPECT_TRUE(back.GetOptions() == TOpenOptions{ofFileMustExist});
    // A dialog has no place on the form at run time; Left and Top are where its icon sits in the
    // designer and are kept just to be written back.
    EXPECT_EQ(back.DesignLeft(), 16);
    EXPECT_EQ(back.DesignTop(), 216);
    EXPECT_NE(GetClass("TOpenDialog"), nullptr);

    // Written back, the text is the same (defaults left out).
    EXPECT_EQ(FormTextOf(&back), text);

    // A new dialog shows the defaults that writing leaves out. The values in the text above differ
    // from them, so they have to appear in the output.
    TOpenDialog fresh(nullptr);
    EXPECT_EQ(fresh.GetFilterIndex(), 1);
    EXPECT_TRUE(fresh.GetOptions() == (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
}

// ---- Modal forms ---------------------------------------------------------------------------------------

class ModalFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        VclSetHeadless(true);
        VclInitialize();
        Application->CreateForm(mainForm);
        mainForm->Show();
        // Left hidden on purpose, since ShowModal refuses a form that is already visible.
        modal = new TForm(Application);
        modal->SetBounds(0, 0, 200, 100);
        ok = new TSpeedButton(modal);
        ok->SetBounds(10, 10, 60, 22);
        ok->SetParent(modal);
        // Setting the modal result is all it takes to end the loop; the handler does not close the
        // form itself.
        ok->SetOnClick(TNotifyEvent([this](TObject*) { modal->SetModalResult(mrOk); }));
    }
    void TearDown() override {
        VclFinalize();
        VclSetHeadless(false);
    }
    // Runs ShowModal with the input the script posts once the form is shown.
    TModalResult RunModal(std::function<void()> script) {
        // OnShow comes before the loop waits for input. Passing the script to MvCallLater makes it
        // run from inside the loop, where a modal result or a posted message has its effect.
        modal->SetOnShow(TNotifyEvent([script](TObject*) { MvCallLater(0, script); }));
        return modal->ShowModal();
    }
    void PostClick(TCustomForm* f, int x, int y) {
        // Posts without handling anything. The modal loop, or a call of ProcessMessages, delivers
        // the click.
        PostMessageW(f->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(f->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    TfrmPaint* mainForm = nullptr;
    TForm* modal = nullptr;
    TSpeedButton* ok = nullptr;
};

TEST_F(ModalFormTest, ModalResultEndsTheLoopAndOtherFormsGetNoInputMeanwhile) {
    bool visibleInside = false;
    TModalResult r = RunModal([&] {
        visibleInside = modal->GetVisible() && modal->FormState().Contains(fsModal);
        // Posted ahead of the OK click, so if the main form did get input during the loop, it
        // would be in the log before the loop ends.
        PostClick(mainForm, 120, 50); // on Shape1: would log a mouse-down
        PostMessageW(mainForm->GetHandle(), WM_KEYDOWN, 'A', 0);
        PostClick(modal, 20, 20); // OK
    });
    EXPECT_EQ(r, mrOk);
    EXPECT_TRUE(visibleInside);
    EXPECT_TRUE(mainForm->Log.empty());
    EXPECT_FALSE(modal->GetVisible());
    EXPECT_FALSE(modal->FormState().Contains(fsModal));
    // Afterwards the other form takes input again.
    PostClick(mainForm, 120, 50);
    Application->ProcessMessages();
    // Exactly one entry: the input sent during the modal loop was dropped, not kept until the form
    // was enabled again.
    EXPECT_EQ(mainForm->Log.size(), 1u);
}

TEST_F(ModalFormTest, ClosingTheWindowIsCancelAndOnCloseMayVetoOnce) {
    EXPECT_EQ(RunModal([&] { PostMessageW(modal->GetHandle(), WM_CLOSE, 0, 0); }), mrCancel);

    int closes = 0;
    // OnClose is asked for any way of ending the loop, including a result set by code. Answering
    // caNone the first time keeps the form open.
    modal->SetOnClose(TCloseEvent([&](TObject*, TCloseAction& action) {
        if (++closes == 1) action = caNone;
    }));
    TModalResult r = RunModal([&] {
        modal->SetModalResult(mrYes); // vetoed: the loop goes on
        // Runs on a later turn of the loop, after the veto, which must have put the result back to
        // mrNone. The second result, mrNo, passes, so OnClose is asked twice in all.
        MvCallLater(0, [&] {
            EXPECT_EQ(modal->GetModalResult(), mrNone);
            modal->SetModalResult(mrNo);
            PostMessageW(modal->GetHandle(), WM_NULL, 0, 0);
        });
        // An empty message gives the loop something to process, so that it looks at the new
        // result.
        PostMessageW(modal->GetHandle(), WM_NULL, 0, 0);
    });
    EXPECT_EQ(r, mrNo);
    EXPECT_EQ(closes, 2);
}

TEST_F(ModalFormTest, EndsCancelledWhenNothingCanArriveOrTheApplicationTerminates) {
    // With an empty queue and no timer, a headless loop could wait for ever, so it ends as
    // cancelled instead.
    EXPECT_EQ(modal->ShowModal(), mrCancel); // headless, nothing posted, no timers
    EXPECT_EQ(RunModal([] { PostQuitMessage(0); }), mrCancel);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(ModalFormTest, TimersRunInsideTheModalLoopOnTheManualClock) {
    MvScopedManualClock manualClock;
    int ticks = 0;
    TModalResult r = RunModal([&] {
        // The pending timer keeps the loop from ending as cancelled. With the manual clock the
        // half second passes without real waiting, and the check at the end shows that the clock
        // did move on by it.
        MvCallLater(500, [&] {
            ++ticks;
            modal->SetModalResult(mrAbort);
        });
    });
    EXPECT_EQ(r, mrAbort);
    EXPECT_EQ(ticks, 1);
    EXPECT_GE(manualClock.now_ms(), 500u);
}

TEST_F(ModalFormTest, AVisibleFormCannotBeMadeModal) {
    modal->Show();
    EXPECT_THROW(modal->ShowModal(), EInvalidOperation);
}

TEST_F(ModalFormTest, DoubleClickReachesControlsAfterItsClick) {
    std::vector<std::string> log;
    TSpeedButton* b = ok;
    // Replaces the fixture's handler, so this click is logged and does not set a modal result.
    b->SetOnClick(TNotifyEvent([&](TObject*) { log.push_back("click"); }));
    b->SetOnDblClick(TNotifyEvent([&](TObject*) { log.push_back("dblclick"); }));
    b->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState s, int, int) {
        log.push_back(s.Contains(ssDouble) ? "down double" : "down");
    }));
    modal->Show();
    HWND h = modal->GetHandle();
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessageW(h, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(20, 20));
    Application->ProcessMessages();
    // The second press reports OnDblClick first and then OnMouseDown with ssDouble set. Its
    // release adds no second click.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "dblclick", "down double"}));
}

TEST_F(ModalFormTest, TypedCharactersReachKeyPressInTheCodePage) {
    std::string typed;
    mainForm->SetOnKeyPress(TKeyPressEvent([&](TObject*, char& c) { typed += c; }));
    // The message carries a UTF-16 unit, while the handler receives one byte. A character that the
    // code page lacks arrives as a question mark and is not dropped.
    for (char16_t ch : {u'a', u'\u00E9', u'\u20AC', u'\u4E2D'})
        PostMessageW(mainForm->GetHandle(), WM_CHAR, ch, 0);
    Application->ProcessMessages();
    EXPECT_EQ(typed, "a\xE9\x80?"); // 1252: e acute, the euro sign; no CJK
}

} // namespace
