/*
 * Implements a string list in two layers. The base class expresses text conversion, assignment,
 * searching and form-data storage through Get, GetCount, Insert, Delete and Clear, and the
 * concrete class supplies vector storage with bounds checks. Changes are bracketed by Changing and
 * Changed, which fire their events only while the update count is zero, so a batch is announced
 * once at its start and once at its end.
 */
#include "vcl/stringlist.h"

#include "vcl/filer.h"

MV_CLASS_IMPL(TStrings, TPersistent)
MV_CLASS_IMPL(TStringList, TStrings)

// ---- TStrings ----

void TStrings::Error(int Index) const {
    throw EListError(FmtMessage(vclmsg::ListIndexError, {IntToStr(Index)}));
}

// The fallback for lists without a direct way to replace an item; TStringList overrides it with a
// plain assignment.
void TStrings::Put(int Index, const AnsiString& S) {
    Updating([&] {
        Delete(Index);
        Insert(Index, S);
    });
}

int TStrings::Add(const AnsiString& S) {
    int index = GetCount();
    Insert(index, S);
    return index;
}

void TStrings::AddStrings(const TStrings* Strings) {
    if (!Strings) return;
    // Read the source's count once: adding a list to itself doubles it rather than looping.
    const int n = Strings->GetCount();
    Updating([&] {
        for (int i = 0; i < n; ++i)
            Add(Strings->Get(i));
    });
}

int TStrings::IndexOf(const AnsiString& S) const {
    for (int i = 0, n = GetCount(); i < n; ++i)
        if (SameText(Get(i), S)) return i;
    return -1;
}

AnsiString TStrings::GetText() const {
    AnsiString text;
    for (int i = 0, n = GetCount(); i < n; ++i)
        text += Get(i) + "\r\n";
    return text;
}

void TStrings::SetText(const AnsiString& Value) {
    Updating([&] {
        // Accepts CR LF, a lone CR or a lone LF as one line break. For "a", CR LF, CR LF, "b" the
        // items are "a", an empty string and "b"; a break at the very end adds no empty item.
        Clear();
        size_t pos = 0;
        while (pos < Value.size()) {
            size_t end = Value.find_first_of("\r\n", pos);
            if (end == AnsiString::npos) end = Value.size();
            Add(Value.substr(pos, end - pos));
            pos = end;
            if (pos < Value.size() && Value[pos] == '\r') ++pos;
            if (pos < Value.size() && Value[pos] == '\n') ++pos;
        }
    });
}

void TStrings::BeginUpdate() {
    // The state is set before the count goes up, because Changing is silent once the count is
    // above zero. EndUpdate mirrors this by lowering the count first.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount == 0) return; // unmatched: nothing to end
    if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Without this check, Clear would empty the source before it could be copied.
    if (source == this) return;
    Updating([&] {
        Clear();
        AddStrings(source);
    });
}

void TStrings::DefineProperties(TFiler& Filer) {
    // The last argument tells the filer whether there is data to write, so an empty list stores no
    // "Strings" entry.
    Filer.DefineProperty(
        "Strings", [this](TReader& r) { ReadData(r); }, [this](TWriter& w) { WriteData(w); }, GetCount() > 0);
}

void TStrings::ReadData(TReader& Reader) {
    Reader.ReadListBegin();
    Updating([&] {
        Clear();
        while (!Reader.EndOfList())
            Add(Reader.ReadString());
    });
    Reader.ReadListEnd();
}

void TStrings::WriteData(TWriter& Writer) const {
    Writer.WriteListBegin();
    for (int i = 0, n = GetCount(); i < n; ++i)
        Writer.WriteString(Get(i));
    Writer.WriteListEnd();
}

// ---- TStringList ----

AnsiString TStringList::Get(int Index) const {
    // The bounds check comes first here and in the modifying methods, so a bad index throws before
    // an event fires or the list changes.
    if (Index < 0 || Index >= GetCount()) Error(Index);
    return FList[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const AnsiString& S) {
    if (Index < 0 || Index >= GetCount()) Error(Index);
    Changing();
    FList[static_cast<size_t>(Index)] = S;
    Changed();
}

void TStringList::Insert(int Index, const AnsiString& S) {
    // An index equal to the count is allowed and appends; Add depends on that.
    if (Index < 0 || Index > GetCount()) Error(Index);
    Changing();
    FList.insert(FList.begin() + Index, S);
    Changed();
}

void TStringList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) Error(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list changes nothing, so it fires no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

void TStringList::Changing() {
    if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
    if (UpdateCount() == 0) OnChange(this);
}
