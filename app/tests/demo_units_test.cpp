// The program's units: start-up order and what each start-up leaves behind, shut-down in reverse.
#include "demo_program.h"
#include "mv_driver_activex.h"
#include "mv_driver_netscape.h"
#include "mv_flashplayer.h"
#include "mv_layer.h"

#include "win/modules.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(DemoUnitsTest, StartInOrderAndStopInReverse) {
    const std::vector<std::string> expected = {"mv_driver_netscape", "mv_driver_activex", "mv_flashplayer",
                                               "mv_layer", "mvdemofrm"};
    std::vector<std::string> names;
    for (const TmvUnit* unit : DemoUnits())
        names.push_back(unit->Name);
    EXPECT_EQ(names, expected);

    StartDemoUnits();
    EXPECT_NE(ActiveXDriverUnit::URLOpenPullStreamW, nullptr);
    EXPECT_NE(NetscapeDriverUnit::URLOpenPullStreamW, nullptr);
    EXPECT_NE(NetscapeDriverUnit::PluginModule, nullptr) << "the plug-in library beside the program";
    EXPECT_EQ(DefaultDriverClass, TmvFlashDriver::DriverClass());
    EXPECT_EQ(reinterpret_cast<void*>(UpdateLayeredWindowProc),
              reinterpret_cast<void*>(&UpdateLayeredWindow));

    MvStopUnits();
    for (const TmvUnit* unit : DemoUnits())
        EXPECT_FALSE(MvUnitRunning(*unit)) << unit->Name;
    EXPECT_EQ(DefaultDriverClass, nullptr);
    EXPECT_EQ(ActiveXDriverUnit::UrlMonModule, nullptr);
    EXPECT_EQ(NetscapeDriverUnit::UrlMonModule, nullptr);
    // The layered-window look-up outlives its unit: the library is never released.
    EXPECT_NE(UpdateLayeredWindowProc, nullptr);
}

// The registry and the default path are the unit's own tests' matter (they run where no copy lies beside
// the program); here the copy beside the demo wins over a registered path.
TEST(DemoUnitsTest, ThePlugInBesideTheProgramWinsOverTheRegistry) {
    const std::string store = std::string(std::getenv("MV_TEST_TMP")) + "/demo_units_registry.txt";
    std::filesystem::create_directories(std::filesystem::path(store).parent_path());
    std::filesystem::remove(store);
    MvSetRegistryFile(store);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, NetscapeDriverUnit::PluginRegistryKey, 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char path[] = "D:\\Plugins\\npswf32.dll";
    ASSERT_EQ(RegSetValueExA(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
              ERROR_SUCCESS);
    RegCloseKey(key);

    char program[4096];
    const std::string exe(program, GetModuleFileNameA(nullptr, program, sizeof program));
    const std::string folder = exe.substr(0, exe.find_last_of("\\/") + 1);
    MvStartUnits({&mv_driver_netscape});
    EXPECT_EQ(NetscapeDriverUnit::PluginPath, folder + "npswf32.dll");
    EXPECT_NE(NetscapeDriverUnit::PluginModule, nullptr);
    MvStopUnits();
    MvSetRegistryFile("");
}

} // namespace
