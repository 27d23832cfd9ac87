// Common dialogs: the open-file dialog, a non-visual component whose Execute shows a modal dialog form
// built in code (a folder listing, a file-name line, a filter choice, OK and Cancel).
//
// Paths are the host's native absolute paths ("/home/..."); a typed path may also use the platform's
// drive form ("C:\..."), which maps through the drive roots of win/paths.h.
#pragma once

#include "vcl/forms.h"

#include <functional>
#include <string>
#include <vector>

class TFiler;

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
MV_ENUM_NAMES(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
              "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
              "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
              "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
              "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden");
using TOpenOptions = TSet<TOpenOption>;

// ---- Filters -----------------------------------------------------------------------------------------

// One entry of a filter string "Name|patterns|Name|patterns...", its patterns separated by ';'.
struct TFilterEntry {
    AnsiString Name;
    std::vector<AnsiString> Masks;
};
// The entries of a filter string; a trailing name without patterns gets none (it admits every file).
std::vector<TFilterEntry> ParseFilter(const AnsiString& Filter);
// Whether a file name matches one pattern ('*' any run of characters, '?' one), without regard to case.
// "*.*" matches every name, with or without a dot, as on the platform.
bool MatchesMask(const AnsiString& FileName, const AnsiString& Mask);
// Whether a file name matches any of the patterns; no patterns admit every name.
bool MatchesMasks(const AnsiString& FileName, const std::vector<AnsiString>& Masks);

// ---- The dialog's form ----------------------------------------------------------------------------------

// One line of the folder listing.
struct TFileListEntry {
    AnsiString Name;      // as shown (system code page)
    std::string HostName; // the name on disk (UTF-8); ".." for the way up
    bool IsFolder = false;
};

class TDialogFileList;
class TDialogEdit;
class TDialogLabel;
class TSpeedButton;

// The form an open dialog shows while it executes. Public so that code handed the dialog (its OnShow,
// tests) can see where it is and what it lists.
class TOpenDialogForm : public TForm {
    MV_CLASS(TOpenDialogForm, TForm)
    explicit TOpenDialogForm(TComponent* AOwner);

    // Set up before ShowModal: the filter entries and the chosen one (0-based), whether hidden files
    // show, and the extension tried for a typed name without one. Then OpenFolder and SetEditText.
    void Setup(std::vector<TFilterEntry> Filters, int FilterIndex, bool ShowHidden,
               const AnsiString& DefaultExt);
    void OpenFolder(const std::string& HostFolder);
    void SetEditText(const AnsiString& Text);

    const std::string& CurrentFolder() const { return FFolder; }
    const std::vector<TFileListEntry>& Items() const;
    int ItemIndex() const;
    // An item's row in form client coordinates (empty when scrolled out of sight).
    RECT ItemRect(int Index) const;
    AnsiString EditText() const;
    int FilterIndex() const { return FFilterIndex; }
    // The chosen file's host path once the form closed with mrOk.
    const std::string& ChosenPath() const { return FChosen; }

    TControl* FileList() const;
    TControl* FileNameEdit() const;
    TControl* OKButton() const;
    TControl* CancelButton() const;
    TControl* FilterButton() const;

    // What Enter and OK do with the file-name line: open a folder, accept an existing file, or take
    // a pattern as the filter.
    void AcceptEditText();

  private:
    void Refresh();
    void ListSelected(TObject* Sender);
    void ListActivated(TObject* Sender);
    void EditKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void OKClick(TObject* Sender);
    void CancelClick(TObject* Sender);
    void FilterClick(TObject* Sender);
    void MoveSelection(int Delta);
    void Open(const std::string& HostPath, bool FromTypedText);
    void UpdateFilterCaption();

    TDialogLabel* FFolderLabel;
    TDialogFileList* FList;
    TDialogLabel* FNameLabel;
    TDialogEdit* FEdit;
    TDialogLabel* FTypeLabel;
    TSpeedButton* FFilterButton;
    TSpeedButton* FOKButton;
    TSpeedButton* FCancelButton;
    std::vector<TFilterEntry> FFilters;
    std::vector<AnsiString> FTypedMasks; // a pattern typed into the line overrides the filter
    int FFilterIndex = 0;
    bool FShowHidden = false;
    AnsiString FDefaultExt;
    std::string FFolder;
    std::string FChosen;
};

// ---- The components --------------------------------------------------------------------------------------

// What every common dialog has: OnShow / OnClose around its modal form.
class TCommonDialog : public TComponent {
    MV_CLASS(TCommonDialog, TComponent)
    using TComponent::TComponent;
    MV_EVENT_PROPERTY(TNotifyEvent, OnShow)
    MV_EVENT_PROPERTY(TNotifyEvent, OnClose)
    // The dialog's window while it is shown, else null.
    virtual HWND Handle() const = 0;

  protected:
    TNotifyEvent FOnShow, FOnClose;
};

class TOpenDialog : public TCommonDialog {
    MV_CLASS(TOpenDialog, TCommonDialog)
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // Shows the dialog; true with FileName set to the chosen file's full path on OK, false on Cancel
    // (FileName unchanged). Starts in FileName's folder, else InitialDir, else the working folder.
    virtual bool Execute();
    HWND Handle() const override;
    // The dialog's form while Execute shows it, else null.
    TOpenDialogForm* Form() const { return FForm; }

    AnsiString GetDefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const AnsiString& Value);
    AnsiString GetFileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    AnsiString GetFilter() const { return FFilter; }
    void SetFilter(const AnsiString& Value) { FFilter = Value; }
    // 1-based; after OK it names the filter entry in use.
    int GetFilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    AnsiString GetInitialDir() const { return FInitialDir; }
    void SetInitialDir(const AnsiString& Value) { FInitialDir = Value; }
    TOpenOptions GetOptions() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    AnsiString GetTitle() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }

    // Test hook: while set, Execute calls it instead of showing the dialog and returns its answer (it may
    // set FileName). nullptr restores the real dialog.
    using TExecuteHook = std::function<bool(TOpenDialog&)>;
    static void SetExecuteHook(TExecuteHook Hook);

  private:
    std::string StartFolder(AnsiString& ShownName) const;

    AnsiString FDefaultExt;
    AnsiString FFileName;
    AnsiString FFilter;
    int FFilterIndex = 1;
    AnsiString FInitialDir;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    AnsiString FTitle;
    TOpenDialogForm* FForm = nullptr;
};
