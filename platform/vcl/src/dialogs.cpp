// The common dialog base and the open-file dialog component.
#include "dialogs_parts.h"

#include "vcl/filer.h"

#include <filesystem>
#include <memory>

using namespace vcl_dialogs;

MV_CLASS_IMPL(TCommonDialog, TComponent,
              Prop("OnClose", &TCommonDialog::GetOnClose, &TCommonDialog::SetOnClose),
              Prop("OnShow", &TCommonDialog::GetOnShow, &TCommonDialog::SetOnShow))
MV_CLASS_IMPL(TOpenDialog, TCommonDialog,
              Prop("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt),
              Prop("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName),
              Prop("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter),
              Prop("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex).Default(1),
              Prop("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir),
              Prop("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
                  .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing}),
              Prop("Title", &TOpenDialog::GetTitle, &TOpenDialog::SetTitle))

namespace {
// The variable exists only to run the registration during static initialisation, so the class can
// be found by name.
const bool registered = [] {
    RegisterClass(TOpenDialog::StaticClass());
    return true;
}();

TOpenDialog::TExecuteHook& ExecuteHook() {
    static TOpenDialog::TExecuteHook hook;
    return hook;
}

// A drive prefix counts as a folder part even without a slash: "C:a.txt" has one, "a.txt" does
// not.
bool HasFolderPart(const AnsiString& Path) {
    return Path.find_first_of("/\\") != AnsiString::npos || (Path.size() >= 2 && Path[1] == ':');
}
} // namespace

// ---- TCommonDialog ----

// ---- TOpenDialog ----

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

TOpenDialog::~TOpenDialog() {
    Destroying();
}

void TOpenDialog::SetDefaultExt(const AnsiString& Value) {
    // Drops a single leading dot, so ".txt" and "txt" are stored alike.
    FDefaultExt = !Value.empty() && Value[0] == '.' ? Value.substr(1) : Value;
}

void TOpenDialog::SetExecuteHook(TExecuteHook Hook) {
    ExecuteHook() = std::move(Hook);
}

HWND TOpenDialog::Handle() const {
    // Not null only while Execute has a form, and then only if that form has a handle.
    return FForm ? FForm->GetHandle() : nullptr;
}

// Tries the file name's folder, then InitialDir, then the working folder. For a name with a folder
// part, ShownName is filled only if the parent folder exists; a bare name is shown whichever
// folder is chosen.
std::string TOpenDialog::StartFolder(AnsiString& ShownName) const {
    const std::string cwd = WorkingFolder();
    if (!FFileName.empty()) {
        std::string path = ResolveTypedPath(cwd, FFileName);
        if (HasFolderPart(FFileName)) {
            if (IsFolder(path)) return path;
            std::filesystem::path p(path);
            if (IsFolder(p.parent_path().string())) {
                ShownName = HostToAnsi(p.filename().string());
                return p.parent_path().string();
            }
        } else {
            ShownName = FFileName;
        }
    }
    if (!FInitialDir.empty()) {
        std::string path = ResolveTypedPath(cwd, FInitialDir);
        if (IsFolder(path)) return path;
    }
    return cwd;
}

bool TOpenDialog::Execute() {
    // A hook replaces the whole dialog, including the OnShow and OnClose events. It is called
    // through a copy, so it may replace the stored hook while running.
    if (TExecuteHook hook = ExecuteHook()) return hook(*this);
    if (FForm) return false; // already showing
    AnsiString shownName;
    std::string folder = StartFolder(shownName);
    std::vector<TFilterEntry> filters = ParseFilter(FFilter);

    auto form = std::make_unique<TOpenDialogForm>(nullptr);
    form->SetCaption(FTitle.empty() ? AnsiString("Open") : FTitle);
    form->SetPosition(poScreenCenter);
    // FilterIndex counts from 1 and the form from 0, hence the shift here and back again after the
    // dialog closes.
    form->Setup(filters, FFilterIndex - 1, FOptions.Contains(ofForceShowHidden), FDefaultExt);
    form->OpenFolder(folder);
    form->SetEditText(shownName);
    form->SetOnShow(TNotifyEvent([this](TObject*) { FOnShow(this); }));

    // A borrowed pointer that marks the dialog as showing. It is cleared on the exception path
    // too, or later calls would return false and Handle would use a destroyed form.
    FForm = form.get();
    TModalResult result = mrCancel;
    try {
        result = form->ShowModal();
    } catch (...) {
        FForm = nullptr;
        throw;
    }
    FForm = nullptr;
    // Cancelling, or an empty path, leaves FFileName and FFilterIndex as they were.
    bool ok = result == mrOk && !form->ChosenPath().empty();
    if (ok) {
        FFileName = HostToAnsi(form->ChosenPath());
        if (!filters.empty()) FFilterIndex = form->FilterIndex() + 1;
    }
    // The form is gone before OnClose runs, so a handler may call Execute again.
    form.reset();
    FOnClose(this);
    return ok;
}
