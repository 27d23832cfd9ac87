// The open dialog's form: layout, navigation, and what Enter, OK, Cancel and the list do.
#include "dialogs_parts.h"

#include "vcl/buttons.h"

#include <algorithm>
#include <filesystem>

MV_CLASS_IMPL(TOpenDialogForm, TForm)

using namespace vcl_dialogs;

namespace {

// Client layout of the 420 x 300 dialog.
constexpr int kWidth = 420, kHeight = 300, kMargin = 8;
constexpr int kFieldLeft = 84, kButtonWidth = 72, kButtonLeft = kWidth - kMargin - kButtonWidth;
constexpr int kListTop = 30, kListHeight = 196;
constexpr int kNameTop = 236, kTypeTop = 266, kRowHeight = 22;

template <class T> T* Place(TOpenDialogForm* Form, int Left, int Top, int Width, int Height) {
    auto* control = new T(Form);
    control->SetBounds(Left, Top, Width, Height);
    control->SetParent(Form);
    return control;
}

TSpeedButton* MakeButton(TOpenDialogForm* Form, int Left, int Top, int Width, const AnsiString& Caption) {
    auto* button = Place<TSpeedButton>(Form, Left, Top, Width, kRowHeight);
    button->SetCaption(Caption);
    return button;
}

std::string JoinHost(const std::string& Folder, const std::string& Name) {
    std::string out = (std::filesystem::path(Folder) / Name).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool HasWildcard(const AnsiString& Text) {
    return Text.find_first_of("*?") != AnsiString::npos;
}

} // namespace

TOpenDialogForm::TOpenDialogForm(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Open");
    SetBounds(0, 0, kWidth, kHeight);
    auto* lookIn = Place<TDialogLabel>(this, kMargin, kMargin, kFieldLeft - kMargin, 16);
    lookIn->SetCaption("Look in:");
    FFolderLabel = Place<TDialogLabel>(this, kFieldLeft, kMargin, kWidth - kFieldLeft - kMargin, 16);
    FFolderLabel->EllipsisLeft = true;
    FList = Place<TDialogFileList>(this, kMargin, kListTop, kWidth - 2 * kMargin, kListHeight);
    FList->SetName("FileList");
    FList->OnSelect = TNotifyEvent(this, &TOpenDialogForm::ListSelected);
    FList->OnActivate = TNotifyEvent(this, &TOpenDialogForm::ListActivated);
    FNameLabel = Place<TDialogLabel>(this, kMargin, kNameTop + 3, kFieldLeft - kMargin, 16);
    FNameLabel->SetCaption("File name:");
    FEdit = Place<TDialogEdit>(this, kFieldLeft, kNameTop, kButtonLeft - kFieldLeft - kMargin, kRowHeight);
    FEdit->SetName("FileNameEdit");
    FEdit->SetOnKeyDown(TKeyEvent(this, &TOpenDialogForm::EditKeyDown));
    FTypeLabel = Place<TDialogLabel>(this, kMargin, kTypeTop + 3, kFieldLeft - kMargin, 16);
    FTypeLabel->SetCaption("Files of type:");
    FFilterButton = MakeButton(this, kFieldLeft, kTypeTop, kButtonLeft - kFieldLeft - kMargin, "");
    FFilterButton->SetName("FilterButton");
    FFilterButton->SetOnClick(TNotifyEvent(this, &TOpenDialogForm::FilterClick));
    FOKButton = MakeButton(this, kButtonLeft, kNameTop, kButtonWidth, "OK");
    FOKButton->SetName("OKButton");
    FOKButton->SetOnClick(TNotifyEvent(this, &TOpenDialogForm::OKClick));
    FCancelButton = MakeButton(this, kButtonLeft, kTypeTop, kButtonWidth, "Cancel");
    FCancelButton->SetName("CancelButton");
    FCancelButton->SetOnClick(TNotifyEvent(this, &TOpenDialogForm::CancelClick));
    // Every key goes to the file-name line; it passes the list's keys on (EditKeyDown).
    SetActiveControl(FEdit);
}

void TOpenDialogForm::Setup(std::vector<TFilterEntry> Filters, int FilterIndex, bool ShowHidden,
                            const AnsiString& DefaultExt) {
    FFilters = std::move(Filters);
    FFilterIndex = FilterIndex >= 0 && FilterIndex < static_cast<int>(FFilters.size()) ? FilterIndex : 0;
    FShowHidden = ShowHidden;
    FDefaultExt = DefaultExt;
    if (!FDefaultExt.empty() && FDefaultExt[0] == '.') FDefaultExt.erase(0, 1);
    FTypedMasks.clear();
    UpdateFilterCaption();
    if (!FFolder.empty()) Refresh();
}

void TOpenDialogForm::UpdateFilterCaption() {
    bool any = !FFilters.empty();
    FTypeLabel->SetVisible(any);
    FFilterButton->SetVisible(any);
    // One entry is shown but there is nothing to choose.
    FFilterButton->SetEnabled(FFilters.size() > 1);
    FFilterButton->SetCaption(any ? FFilters[static_cast<size_t>(FFilterIndex)].Name : AnsiString());
}

void TOpenDialogForm::OpenFolder(const std::string& HostFolder) {
    FFolder = HostFolder;
    FFolderLabel->SetCaption(HostToAnsi(HostFolder));
    Refresh();
}

void TOpenDialogForm::Refresh() {
    static const std::vector<AnsiString> none;
    const std::vector<AnsiString>& masks = !FTypedMasks.empty() ? FTypedMasks
                                           : FFilters.empty()
                                               ? none
                                               : FFilters[static_cast<size_t>(FFilterIndex)].Masks;
    FList->SetItems(ListFolder(FFolder, masks, FShowHidden));
}

void TOpenDialogForm::SetEditText(const AnsiString& Text) {
    FEdit->SetText(Text);
}
AnsiString TOpenDialogForm::EditText() const {
    return FEdit->GetText();
}
const std::vector<TFileListEntry>& TOpenDialogForm::Items() const {
    return FList->Items();
}
int TOpenDialogForm::ItemIndex() const {
    return FList->ItemIndex();
}

RECT TOpenDialogForm::ItemRect(int Index) const {
    RECT r = FList->ItemRect(Index);
    if (r.right <= r.left) return r;
    TPoint o = FList->ClientOriginInForm();
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

TControl* TOpenDialogForm::FileList() const {
    return FList;
}
TControl* TOpenDialogForm::FileNameEdit() const {
    return FEdit;
}
TControl* TOpenDialogForm::OKButton() const {
    return FOKButton;
}
TControl* TOpenDialogForm::CancelButton() const {
    return FCancelButton;
}
TControl* TOpenDialogForm::FilterButton() const {
    return FFilterButton;
}

void TOpenDialogForm::ListSelected(TObject*) {
    int i = FList->ItemIndex();
    if (i >= 0) FEdit->SetText(FList->Items()[static_cast<size_t>(i)].Name);
}

void TOpenDialogForm::ListActivated(TObject*) {
    int i = FList->ItemIndex();
    if (i < 0) return;
    Open(JoinHost(FFolder, FList->Items()[static_cast<size_t>(i)].HostName), false);
}

void TOpenDialogForm::MoveSelection(int Delta) {
    int count = static_cast<int>(FList->Items().size());
    if (count == 0) return;
    int current = FList->ItemIndex();
    int next = current < 0 ? (Delta > 0 ? 0 : count - 1) : std::clamp(current + Delta, 0, count - 1);
    FList->SetItemIndex(next);
    ListSelected(FList);
}

void TOpenDialogForm::EditKeyDown(TObject*, WORD& Key, TShiftState) {
    switch (Key) {
    case VK_RETURN:
        AcceptEditText();
        break;
    case VK_ESCAPE:
        SetModalResult(mrCancel);
        break;
    case VK_UP:
        MoveSelection(-1);
        break;
    case VK_DOWN:
        MoveSelection(1);
        break;
    case VK_PRIOR:
        MoveSelection(-FList->VisibleRows());
        break;
    case VK_NEXT:
        MoveSelection(FList->VisibleRows());
        break;
    default:
        return;
    }
    Key = 0;
}

void TOpenDialogForm::AcceptEditText() {
    AnsiString text = FEdit->GetText();
    if (text.empty()) return;
    // The selected entry's shown name stands for its name on disk, which the code page may not spell.
    int i = FList->ItemIndex();
    if (i >= 0 && FList->Items()[static_cast<size_t>(i)].Name == text) {
        Open(JoinHost(FFolder, FList->Items()[static_cast<size_t>(i)].HostName), false);
        return;
    }
    if (HasWildcard(text)) {
        // A typed pattern lists what it matches, as the platform's dialog does; a folder before it
        // ("/data/*.swf") is opened first.
        std::string folder = FFolder;
        size_t slash = text.find_last_of("/\\");
        if (slash != AnsiString::npos) {
            folder = ResolveTypedPath(FFolder, slash == 0 ? AnsiString("/") : text.substr(0, slash));
            if (!IsFolder(folder)) return;
            text.erase(0, slash + 1);
        }
        std::vector<TFilterEntry> typed = ParseFilter("|" + text);
        FTypedMasks = typed.empty() ? std::vector<AnsiString>{} : typed[0].Masks;
        FEdit->SetText(text);
        if (folder != FFolder)
            OpenFolder(folder);
        else
            Refresh();
        return;
    }
    Open(ResolveTypedPath(FFolder, text), true);
}

void TOpenDialogForm::Open(const std::string& HostPath, bool FromTypedText) {
    if (IsFolder(HostPath)) {
        OpenFolder(HostPath);
        FEdit->SetText("");
        return;
    }
    std::string path = HostPath;
    if (!IsExistingFile(path) && FromTypedText && !FDefaultExt.empty() &&
        std::filesystem::path(path).filename().string().find('.') == std::string::npos)
        path += "." + AnsiToHost(FDefaultExt);
    // A name that exists nowhere leaves the dialog open, so the user can correct it.
    if (!IsExistingFile(path)) return;
    FChosen = path;
    SetModalResult(mrOk);
}

void TOpenDialogForm::OKClick(TObject*) {
    AcceptEditText();
}

void TOpenDialogForm::CancelClick(TObject*) {
    SetModalResult(mrCancel);
}

void TOpenDialogForm::FilterClick(TObject*) {
    if (FFilters.size() < 2) return;
    FFilterIndex = (FFilterIndex + 1) % static_cast<int>(FFilters.size());
    FTypedMasks.clear();
    UpdateFilterCaption();
    Refresh();
}
