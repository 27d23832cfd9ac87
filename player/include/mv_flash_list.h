// Unit mv_flashplayer, the list part: the movie files carried inside form data (TmvFlashList, its
// collection and items) and the process-wide registry through which drivers find them by name.
#pragma once

#include "vcl/collection.h"
#include "vcl/component.h"
#include "vcl/streams.h"

#include <memory>
#include <vector>

// ---- Embedded movie list -----------------------------------------------------------------------------

// Movie files carried inside form data. Every item of every list joins one process-wide registry by
// name; drivers that resolve a movie name look there first and play the item's bytes instead of a file.

class TmvFlashList;

class TmvFlashStream : public TCollectionItem {
    MV_CLASS(TmvFlashStream, TCollectionItem)
    explicit TmvFlashStream(TCollection* Collection);
    ~TmvFlashStream() override;

    // Another item as the source copies nothing; any other source is the platform's default (an error).
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;
    AnsiString GetDisplayName() const override;

    // "(empty)" while the item holds no bytes, otherwise its name.
    WideString GetFlashStore() const;
    // Renames the item and its registry entry (which keeps its place).
    void SetFlashStore(const WideString& Value);

    TMemoryStream* FData;
    WideString FName;

  private:
    void ReadFlashStream(TStream& Stream);
    void WriteFlashStream(TStream& Stream);
};

class TmvFlashCollection : public TCollection {
    MV_CLASS(TmvFlashCollection, TCollection)
    explicit TmvFlashCollection(TmvFlashList* AList);
    TPersistent* GetOwner() const override;

    TmvFlashList* FList;
};

class TmvFlashList : public TComponent {
    MV_CLASS(TmvFlashList, TComponent)
    explicit TmvFlashList(TComponent* AOwner);
    ~TmvFlashList() override;

    TmvFlashCollection* GetFlashs() const { return FFlashs; }

    TmvFlashCollection* FFlashs;
};

// One registry entry: the name as ANSI text (system code page) and the item it names.
struct TmvFlashStreamEntry {
    AnsiString Name;
    TmvFlashStream* Item;
};
// In order of entry, unsorted, duplicates allowed. Exists only while some item exists (nullptr otherwise).
using TmvFlashStreamRegistry = std::vector<TmvFlashStreamEntry>;
extern TmvFlashStreamRegistry* FlashStreamRegistry;

// The first registered item whose name matches Name regardless of letter case, or nullptr.
TmvFlashStream* FindFlashStream(const AnsiString& Name);
// A new stream holding a copy of the found item's bytes (positioned at 0), or nullptr when no item has
// that name. The item's bytes stay as they are.
std::unique_ptr<TMemoryStream> ReadRegisteredFlashStream(const AnsiString& Name);
