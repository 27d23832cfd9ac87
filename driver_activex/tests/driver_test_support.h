// The driver's test fixture: each test registers the recording control (or nothing) in a registry file of
// its own, starts the units the driver needs, and creates drivers against the control.
#pragma once

#include "mv_driver_activex.h"
#include "recording_control.h"
#include "scratch_folder.h"

#include "vcl/forms.h"
#include "win/modules.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using TCalls = std::vector<std::string>;

// The folder of the test executable, with its trailing separator.
inline std::u16string TestProgramDirectory() {
    WCHAR exe[4096];
    DWORD n = GetModuleFileNameW(nullptr, exe, 4096);
    std::u16string dir(exe, n);
    return dir.substr(0, dir.find_last_of(u"\\/") + 1);
}

class ActiveXDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        VclSetHeadless(true);
        VclInitialize();
    }

    void SetUp() override {
        MvSetRegistryFile((ScratchFolder() / "registry.txt").string());
        CoInitialize(nullptr);
        const std::u16string module = TestProgramDirectory() + u"mvtest_flashcontrol.dll";
        FModule = LoadLibraryW(module.c_str());
        ASSERT_NE(FModule, nullptr);
        Record = MvGetProc<TControlRecordProc>(FModule, "MvTestFlashControlRecord")();
        Record->Reset();
        if (RegisterControl()) RegisterClassModule(module);
        MvStartUnits({&mv_driver_activex, &mv_flashplayer});
    }

    void TearDown() override {
        MvStopUnits();
        Record->Reset();
        FreeLibrary(FModule);
        CoUninitialize();
        MvSetRegistryFile("");
    }

    // Whether SetUp registers the recording control under the Flash control's class ID.
    virtual bool RegisterControl() { return true; }

    static void RegisterClassModule(const std::u16string& Module) {
        WCHAR id[39];
        StringFromGUID2(CLSID_mvFlashPlayer, id, 39);
        std::u16string path = u"CLSID\\" + std::u16string(id) + u"\\InprocServer32";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  static_cast<LSTATUS>(ERROR_SUCCESS));
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(Module.c_str()),
                       static_cast<DWORD>((Module.size() + 1) * sizeof(WCHAR)));
        RegCloseKey(key);
    }

    std::unique_ptr<TmvFlashDriverActiveX> MakeDriver(int32_t Width = 200, int32_t Height = 100,
                                                      uint32_t Color = 0xFFFFFFFFu) {
        return std::make_unique<TmvFlashDriverActiveX>(Width, Height, Color);
    }

    // The calls recorded since the last look, which are then forgotten.
    TCalls TakeCalls() {
        TCalls calls;
        calls.swap(Record->Calls);
        return calls;
    }

    TControlRecord* Record = nullptr;

  private:
    HMODULE FModule = nullptr;
};
