#pragma once
// The registry entries of the control's class: what DllRegisterServer writes and
// DllUnregisterServer removes under HKEY_CLASSES_ROOT.
//
//   CLSID\{D27CDB6E-...}                    the class name
//     InprocServer32                        the module's path; ThreadingModel "Apartment"
//     ProgID, VersionIndependentProgID      "MvFlash.Player.10", "MvFlash.Player"
//     Control                               marks an insertable control
//     MiscStatus, MiscStatus\1              the OLEMISC flags of the content aspect
//   MvFlash.Player, MvFlash.Player.10       CLSID, CurVer

#include "win/types.h"

#include <string>

namespace mv::activex {

inline constexpr char16_t prog_id[] = u"MvFlash.Player.10";
inline constexpr char16_t version_independent_prog_id[] = u"MvFlash.Player";

// S_OK, or SELFREG_E_CLASS when a key or value cannot be written.
HRESULT register_server(const std::u16string& module_path, DWORD misc_status);
// Removes whatever of the entries exists; S_OK also when nothing was registered.
HRESULT unregister_server();

} // namespace mv::activex
