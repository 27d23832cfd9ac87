// The driver's test fixture: each test names a plug-in library in a registry file of its own, starts the
// units the driver needs and creates drivers against the recording plug-in.
#pragma once

#include "mv_driver_netscape.h"
#include "recording_plugin.h"
#include "support/scratch_folder.h"

#include "vcl/forms.h"
#include "win/modules.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TCalls = std::vector<std::string>;

// The folder of the test program, with its trailing separator.
inline std::string TestProgramFolder() {
    return ExecutableFolder();
}

// Names Path as the plug-in's registered path; an empty Path writes the key without the value.
inline void RegisterPluginPath(const std::string& Path) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, NetscapeDriverUnit::PluginRegistryKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              static_cast<LSTATUS>(ERROR_SUCCESS));
    if (!Path.empty())
        RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(Path.c_str()),
                       static_cast<DWORD>(Path.size() + 1));
    RegCloseKey(key);
}

class NetscapeDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        VclSetHeadless(true);
        VclInitialize();
    }

    void SetUp() override {
        MvSetRegistryFile((ScratchFolder() / "registry.txt").string());
        FModule = LoadLibraryA((TestProgramFolder() + "mvtest_npplugin.dll").c_str());
        ASSERT_NE(FModule, nullptr);
        Record = MvGetProc<TPluginRecordProc>(FModule, "MvTestPluginRecord")();
        Record->Reset();
        RegisterPluginPath(TestProgramFolder() + "mvtest_npplugin.dll");
        MvStartUnits({&mv_driver_netscape, &mv_flashplayer});
    }

    void TearDown() override {
        MvStopUnits();
        Record->Reset();
        FreeLibrary(FModule);
        MvSetRegistryFile("");
    }

    std::unique_ptr<TmvFlashDriverNS> MakeDriver(int32_t Width = 200, int32_t Height = 100,
                                                 uint32_t Color = 0xFFFFFFFFu) {
        return std::make_unique<TmvFlashDriverNS>(Width, Height, Color);
    }

    // The calls recorded since the last look, which are then forgotten.
    TCalls TakeCalls() {
        TCalls calls;
        calls.swap(Record->Calls);
        return calls;
    }

    NPNetscapeFuncs& Browser() { return NetscapeDriverUnit::BrowserFuncs; }

    TPluginRecord* Record = nullptr;

  private:
    HMODULE FModule = nullptr;
};
