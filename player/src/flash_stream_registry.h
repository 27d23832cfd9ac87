// The registry's bookkeeping, used only by the items themselves.
#pragma once

#include "mv_flash_list.h"

// Appends (Name, Item), creating the registry when there is none.
void RegisterFlashStream(const AnsiString& Name, TmvFlashStream* Item);
// Gives Item's entry the new name in place; nothing when Item has no entry.
void RenameFlashStream(TmvFlashStream* Item, const AnsiString& Name);
// Removes Item's entry; frees the registry when that was the last one.
void UnregisterFlashStream(TmvFlashStream* Item);
