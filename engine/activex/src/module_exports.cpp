// The module's entry points, as every in-process server exports them.
#include "class_factory.h"
#include "control_error.h"
#include "flash_control.h"
#include "module_lock.h"
#include "mv/sdk/typelib.h"
#include "server_registration.h"
#include "win/comptr.h"
#include "win/paths.h"

#include <dlfcn.h>

namespace {
// The module's own path in the platform's form: the loader's record of the file that holds this code
// (where the platform would use the module handle its loader passed in at start-up).
std::u16string own_module_path() {
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&own_module_path), &info) || !info.dli_fname) return {};
    return MvFromHostPath(info.dli_fname);
}
} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_mvFlashPlayer)) return CLASS_E_CLASSNOTAVAILABLE;
    MvComPtr<mv::activex::ClassFactory> factory =
        MvComPtr<mv::activex::ClassFactory>::attach(new (std::nothrow) mv::activex::ClassFactory);
    if (!factory) return E_OUTOFMEMORY;
    return factory->QueryInterface(riid, ppv);
}

extern "C" HRESULT DllCanUnloadNow() {
    return mv::activex::ModuleLock::in_use() ? S_FALSE : S_OK;
}

extern "C" HRESULT DllRegisterServer() {
    std::u16string path = own_module_path();
    if (path.empty()) return mv::activex::SELFREG_E_CLASS;
    return mv::activex::register_server(path, mv::activex::FlashControl::misc_status);
}

extern "C" HRESULT DllUnregisterServer() {
    return mv::activex::unregister_server();
}
