// Start-up and shut-down of the unit mv_driver_netscape: finding and loading the plug-in library.
#include "mv_driver_netscape.h"

#include "win/files.h"
#include "win/registry.h"

#include <vector>

namespace NetscapeDriverUnit {
HMODULE PluginModule = nullptr;
AnsiString PluginPath;
FARPROC PluginInitialize = nullptr;
FARPROC PluginShutdown = nullptr;
FARPROC PluginGetEntryPoints = nullptr;
FARPROC PluginDisableSecurity = nullptr;
HMODULE UrlMonModule = nullptr;
MvURLOpenPullStreamWProc URLOpenPullStreamW = nullptr;
} // namespace NetscapeDriverUnit

namespace {

using namespace NetscapeDriverUnit;

// The registered "Path" of the plug-in; an absent value gives an empty path. False when the key is absent.
bool ReadRegisteredPath(AnsiString& Path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, PluginRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    Path.clear();
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, "Path", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size > 0) {
        std::vector<char> value(size + 1, '\0');
        if (RegQueryValueExA(key, "Path", nullptr, &type, reinterpret_cast<LPBYTE>(value.data()), &size) ==
            ERROR_SUCCESS)
            Path = value.data();
    }
    RegCloseKey(key);
    return true;
}

// The executable's folder, with its trailing separator.
AnsiString ExecutableFolder() {
    char name[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    AnsiString path(name, length);
    size_t cut = path.find_last_of("\\/");
    return cut == AnsiString::npos ? AnsiString() : path.substr(0, cut + 1);
}

void Initialization() {
    MvLoadUrlMon(UrlMonModule, NetscapeDriverUnit::URLOpenPullStreamW);

    PluginPath = DefaultPluginPath;
    ReadRegisteredPath(PluginPath);
    const AnsiString besideExecutable = ExecutableFolder() + "npswf32.dll";
    if (GetFileAttributesA(besideExecutable.c_str()) != INVALID_FILE_ATTRIBUTES) PluginPath = besideExecutable;

    PluginModule = PluginPath.empty() ? nullptr : LoadLibraryA(PluginPath.c_str());
    if (!PluginModule) return; // no plug-in: the driver choice falls back to another engine
    PluginGetEntryPoints = GetProcAddress(PluginModule, "NP_GetEntryPoints");
    PluginInitialize = GetProcAddress(PluginModule, "NP_Initialize");
    PluginShutdown = GetProcAddress(PluginModule, "NP_Shutdown");
    PluginDisableSecurity = GetProcAddress(PluginModule, "Flash_DisableLocalSecurity");
}

void Finalization() {
    if (PluginModule) {
        if (PluginShutdown) reinterpret_cast<int16_t (*)()>(PluginShutdown)();
        FreeLibrary(PluginModule);
    }
    PluginModule = nullptr;
    PluginInitialize = PluginShutdown = PluginGetEntryPoints = PluginDisableSecurity = nullptr;
    MvFreeUrlMon(UrlMonModule, NetscapeDriverUnit::URLOpenPullStreamW);
}

} // namespace

const TmvUnit mv_driver_netscape = {"mv_driver_netscape", Initialization, Finalization};
