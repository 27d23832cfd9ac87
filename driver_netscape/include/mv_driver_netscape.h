// Unit mv_driver_netscape: the Netscape plug-in driver's process-wide state.
//
// At start-up the unit loads urlmon (for downloads), then finds the Flash plug-in library: a copy named
// "npswf32.dll" beside the executable, else the path registered under
// HKEY_LOCAL_MACHINE\SOFTWARE\MozillaPlugins\@adobe.com/FlashPlayer ("Path"), else the system default.
// When the library loads, its entry points are looked up. Shut-down reverses this.
#pragma once

#include "mv_units.h"
#include "vcl/sysutils.h"
#include "win/modules.h"
#include "win/urlmon.h"

namespace NetscapeDriverUnit {
extern HMODULE PluginModule; // 0 when no plug-in library was loaded
extern AnsiString PluginPath;
extern FARPROC PluginInitialize;       // NP_Initialize
extern FARPROC PluginShutdown;         // NP_Shutdown
extern FARPROC PluginGetEntryPoints;   // NP_GetEntryPoints
extern FARPROC PluginDisableSecurity;  // Flash_DisableLocalSecurity
extern HMODULE UrlMonModule;           // 0 when urlmon did not load
extern MvURLOpenPullStreamWProc URLOpenPullStreamW;

// Where the plug-in is looked for when neither the executable's folder nor the registry names one.
constexpr const char* DefaultPluginPath = "C:\\Windows\\system32\\Macromed\\Flash\\NPSWF32.dll";
constexpr const char* PluginRegistryKey = "SOFTWARE\\MozillaPlugins\\@adobe.com/FlashPlayer";
} // namespace NetscapeDriverUnit

extern const TmvUnit mv_driver_netscape;
