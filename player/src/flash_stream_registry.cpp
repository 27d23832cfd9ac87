// The process-wide registry of embedded movies, by name.
#include "flash_stream_registry.h"

#include "win/strings.h"

#include <algorithm>

TmvFlashStreamRegistry* FlashStreamRegistry = nullptr;

namespace {

TmvFlashStreamRegistry::iterator EntryOf(TmvFlashStream* Item) {
    return std::find_if(FlashStreamRegistry->begin(), FlashStreamRegistry->end(),
                        [Item](const TmvFlashStreamEntry& e) { return e.Item == Item; });
}

} // namespace

void RegisterFlashStream(const AnsiString& Name, TmvFlashStream* Item) {
    if (!FlashStreamRegistry) FlashStreamRegistry = new TmvFlashStreamRegistry;
    FlashStreamRegistry->push_back({Name, Item});
}

void RenameFlashStream(TmvFlashStream* Item, const AnsiString& Name) {
    if (!FlashStreamRegistry) return;
    auto it = EntryOf(Item);
    if (it != FlashStreamRegistry->end()) it->Name = Name;
}

void UnregisterFlashStream(TmvFlashStream* Item) {
    if (!FlashStreamRegistry) return;
    auto it = EntryOf(Item);
    if (it == FlashStreamRegistry->end()) return;
    FlashStreamRegistry->erase(it);
    if (FlashStreamRegistry->empty()) {
        delete FlashStreamRegistry;
        FlashStreamRegistry = nullptr;
    }
}

TmvFlashStream* FindFlashStream(const AnsiString& Name) {
    if (!FlashStreamRegistry) return nullptr;
    for (const TmvFlashStreamEntry& e : *FlashStreamRegistry)
        if (MvAnsiSameText(e.Name, Name)) return e.Item;
    return nullptr;
}

std::unique_ptr<TMemoryStream> ReadRegisteredFlashStream(const AnsiString& Name) {
    TmvFlashStream* item = FindFlashStream(Name);
    if (!item) return nullptr;
    auto copy = std::make_unique<TMemoryStream>();
    item->FData->SetPosition(0);
    copy->CopyFrom(*item->FData, item->FData->GetSize());
    copy->SetPosition(0);
    return copy;
}
