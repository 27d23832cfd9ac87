// String lists: TStrings, the abstract list that string-list properties are typed as, and TStringList,
// the list that holds its strings.
//
// A list stores itself in form data as the defined property "Strings": a list value of strings, written
// only when the list is not empty ("Items.Strings = ('a' 'b')" in the text form).
#pragma once

#include "vcl/persistent.h"

#include <vector>

class TReader;
class TWriter;

class TStrings : public TPersistent {
    MV_CLASS(TStrings, TPersistent)

    virtual int GetCount() const = 0;
    int Count() const { return GetCount(); }
    // Raise EListError for an index outside 0..Count-1.
    virtual AnsiString Get(int Index) const = 0;
    virtual void Put(int Index, const AnsiString& S);
    AnsiString Strings(int Index) const { return Get(Index); }
    AnsiString operator[](int Index) const { return Get(Index); }

    // Appends S and answers its index.
    virtual int Add(const AnsiString& S);
    void AddStrings(const TStrings* Strings);
    // Index may be Count (appends); anything else outside the list raises EListError.
    virtual void Insert(int Index, const AnsiString& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    // The first string equal to S without regard to case (in the system code page); -1 when none.
    virtual int IndexOf(const AnsiString& S) const;

    // Every string followed by a CR LF pair. Setting splits at CR LF, LF or CR; a final line break does
    // not add an empty string.
    AnsiString GetText() const;
    void SetText(const AnsiString& Value);

    // Changes between BeginUpdate and the matching EndUpdate are reported once, at the end.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;

  protected:
    // Called when the first BeginUpdate starts an update (true) and when the last EndUpdate ends it.
    virtual void SetUpdateState(bool Updating) {}
    [[noreturn]] void Error(int Index) const;
    // Runs Change inside BeginUpdate / EndUpdate, ending the update also when it raises.
    template <typename F> void Updating(F&& Change) {
        BeginUpdate();
        try {
            Change();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

  private:
    void ReadData(TReader& Reader);
    void WriteData(TWriter& Writer) const;

    int FUpdateCount = 0;
};

// A list of strings in memory. OnChanging fires before and OnChange after every change, or once around a
// whole BeginUpdate / EndUpdate bracket.
class TStringList : public TStrings {
    MV_CLASS(TStringList, TStrings)
    TStringList() = default;

    int GetCount() const override { return static_cast<int>(FList.size()); }
    AnsiString Get(int Index) const override;
    void Put(int Index, const AnsiString& S) override;
    void Insert(int Index, const AnsiString& S) override;
    void Delete(int Index) override;
    void Clear() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

  protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changing();
    virtual void Changed();

  private:
    std::vector<AnsiString> FList;
};
