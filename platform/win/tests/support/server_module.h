// Calling an in-process server module's entry points as a registration tool does: loaded for the call,
// freed after it.
#pragma once

#include "win/errors.h"
#include "win/modules.h"

// DllRegisterServer, DllUnregisterServer, ... of the module at Path; E_FAIL when the module does not load,
// E_NOINTERFACE when it lacks the entry.
inline HRESULT CallServerEntry(const char* Path, const char* Entry) {
    HMODULE module = LoadLibraryA(Path);
    if (!module) return E_FAIL;
    auto entry = MvGetProc<HRESULT (*)()>(module, Entry);
    HRESULT hr = entry ? entry() : E_NOINTERFACE;
    FreeLibrary(module);
    return hr;
}
