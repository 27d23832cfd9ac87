#include "mv_layer.h"

#include "win/modules.h"

TUpdateLayeredWindowProc UpdateLayeredWindowProc = nullptr;

namespace {

void Initialization() {
    // Loaded for good: the handle is never freed, so the address stays valid until the process ends.
    if (HMODULE user32 = LoadLibraryA("user32.dll"))
        UpdateLayeredWindowProc = MvGetProc<TUpdateLayeredWindowProc>(user32, "UpdateLayeredWindow");
}

} // namespace

const TmvUnit mv_layer = {"mv_layer", Initialization, nullptr};
