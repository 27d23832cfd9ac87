// Pieces of the open-file dialog shared by its source files: pattern matching on UTF-16 names, folder
// listing and typed-path resolution on host paths, and the dialog's small controls (label, file list,
// file-name line). Private to the library.
#pragma once

#include "vcl/dialogs.h"

#include <string>
#include <string_view>
#include <vector>

namespace vcl_dialogs {

// MatchesMask on UTF-16 text, so host names (UTF-8) match without a lossy trip through the code page.
bool MatchesMaskW(std::u16string_view Name, std::u16string_view Mask);
bool MatchesMasksW(std::u16string_view Name, const std::vector<AnsiString>& Masks);

// A host folder's entries: ".." first (except at "/"), then folders, then the files the patterns admit,
// each group sorted by name without regard to case. Names starting with '.' are left out unless
// ShowHidden. A folder that cannot be read lists as empty (just "..").
std::vector<TFileListEntry> ListFolder(const std::string& HostFolder, const std::vector<AnsiString>& Masks,
                                       bool ShowHidden);
// The host path a typed path names: absolute ("/..."), in drive form ("C:\..."), or relative to Folder;
// '\' separates like '/', "." and ".." are resolved, and names match without regard to case when the
// exact ones do not exist.
std::string ResolveTypedPath(const std::string& Folder, const AnsiString& Typed);
// The working folder of the process ("/" when it cannot be found).
std::string WorkingFolder();
bool IsFolder(const std::string& HostPath);
bool IsExistingFile(const std::string& HostPath);
// Host paths and names (UTF-8) as the component library's 8-bit strings, and back.
AnsiString HostToAnsi(const std::string& HostText);
std::string AnsiToHost(const AnsiString& Text);

} // namespace vcl_dialogs

// A line of text drawn left-aligned on its parent; with EllipsisLeft, a text too long to fit loses its
// start ("...path/end").
class TDialogLabel : public TGraphicControl {
    MV_CLASS(TDialogLabel, TGraphicControl)
    explicit TDialogLabel(TComponent* AOwner);
    bool EllipsisLeft = false;

  protected:
    void Paint() override;
};

// The dialog's list: one row per entry, a folder or page mark before the name, the selection
// highlighted. A click selects (OnSelect); a double click activates the selected entry (OnActivate).
class TDialogFileList : public TCustomControl {
    MV_CLASS(TDialogFileList, TCustomControl)
    explicit TDialogFileList(TComponent* AOwner);

    static constexpr int RowHeight = 16;
    void SetItems(std::vector<TFileListEntry> Items);
    const std::vector<TFileListEntry>& Items() const { return FItems; }
    int ItemIndex() const { return FItemIndex; }
    // Selects an entry (-1 for none) and scrolls it into sight; fires nothing.
    void SetItemIndex(int Index);
    int TopIndex() const { return FTopIndex; }
    int VisibleRows() const;
    // An entry's row in this control's client coordinates (empty when scrolled out of sight).
    RECT ItemRect(int Index) const;
    int ItemAtPos(int X, int Y) const;
    TNotifyEvent OnSelect;
    TNotifyEvent OnActivate;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

  protected:
    void Paint() override;

  private:
    void ScrollTo(int Top);
    std::vector<TFileListEntry> FItems;
    int FItemIndex = -1;
    int FTopIndex = 0;
};

// A one-line text editor with a cursor mark: characters typed go in at the cursor; Left, Right, Home,
// End, Backspace and Delete edit. Its OnKeyDown sees every key first and may take it (Key = 0).
class TDialogEdit : public TCustomControl {
    MV_CLASS(TDialogEdit, TCustomControl)
    explicit TDialogEdit(TComponent* AOwner);

    AnsiString GetText() const { return FText; }
    // Replaces the text and puts the cursor at its end.
    void SetText(const AnsiString& Value);
    size_t CursorPos() const { return FCursor; }

    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;

  protected:
    void Paint() override;

  private:
    size_t FCursor = 0;
    int FScrollX = 0; // text pixels scrolled off the left, so the cursor stays in sight
};
