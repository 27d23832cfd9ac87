// What other parts of this library need to know about a loaded module (resources look inside it).
#pragma once

#include "win/types.h"

#include <optional>
#include <string>

namespace mv::win {

struct ModuleView {
    void* dl_handle;       // for dlsym; the executable's for the executable
    bool builtin;          // one of the platform's own modules (code of this library)
    std::string host_path; // the file it was loaded from
};

// The module a handle names; null means the executable. Nothing for a stale or foreign handle.
std::optional<ModuleView> module_view(HMODULE module);
// The address of `symbol` when the module itself (not one of its dependencies) defines it.
void* module_own_symbol(const ModuleView& module, const char* symbol);

} // namespace mv::win
