/*
 * Makes Flash controls on request and counts each live factory and each LockServer lock in the
 * module lock.
 */
#include "class_factory.h"

#include "flash_control.h"
#include "module_lock.h"

#include <new>

namespace mv::activex {

ClassFactory::ClassFactory() {
    ModuleLock::add();
}

ClassFactory::~ClassFactory() {
    ModuleLock::remove();
}

HRESULT ClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    FlashControl* control = nullptr;
    try {
        control = new FlashControl;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = control->QueryInterface(riid, ppvObject);
    // Drops the reference held since creation. After a successful QueryInterface the caller's
    // reference keeps the control alive; after a failed one this call destroys it.
    control->Release();
    return hr;
}

HRESULT ClassFactory::LockServer(BOOL fLock) {
    if (fLock)
        ModuleLock::add();
    else
        ModuleLock::remove();
    return S_OK;
}

} // namespace mv::activex
