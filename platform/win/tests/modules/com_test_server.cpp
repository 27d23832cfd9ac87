// An in-process COM server for the creation tests: one class, served by DllGetClassObject.
#include "win/comobject.h"
#include "win/objidl.h"

namespace {
// {6A1F0C5E-2B7D-4E21-9C3A-5D8E7F901234}
constexpr CLSID kServedClass = {0x6A1F0C5E, 0x2B7D, 0x4E21, {0x9C, 0x3A, 0x5D, 0x8E, 0x7F, 0x90, 0x12, 0x34}};

int g_live_objects = 0;

class ServedObject final : public MvComObject<IPersist> {
  public:
    ServedObject() { ++g_live_objects; }
    ~ServedObject() override { --g_live_objects; }
    HRESULT GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = kServedClass;
        return S_OK;
    }
};

class Factory final : public MvComObject<IClassFactory> {
  public:
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new ServedObject;
        HRESULT hr = object->QueryInterface(riid, ppv);
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == kServedClass)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new Factory;
    HRESULT hr = factory->QueryInterface(riid, ppv);
    factory->Release();
    return hr;
}

extern "C" HRESULT DllCanUnloadNow() {
    return g_live_objects == 0 ? S_OK : S_FALSE;
}

// Lets the tests see that every object they were given has been released.
extern "C" int MvTestServerLiveObjects() {
    return g_live_objects;
}
