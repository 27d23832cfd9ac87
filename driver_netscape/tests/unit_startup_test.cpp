// The unit's start-up and shut-down: where the plug-in library comes from, the calls that bring it up
// and down and their order, and what happens when it is missing, broken or lacks its entry points.
#include "netscape_test_support.h"

#include <filesystem>
#include <unistd.h>

namespace {

using namespace NetscapeDriverUnit;

class UnitStartup : public NetscapeDriverTest {
  protected:
    // Restarts the unit against a fresh registry: Path names the library (nullptr: no key at all).
    void Restart(const char* Path) {
        MvStopUnits();
        static int run = 0;
        MvSetRegistryFile((ScratchFolder() / ("registry" + std::to_string(++run) + ".txt")).string());
        if (Path) RegisterPluginPath(*Path ? TestProgramFolder() + Path : "");
        TakeCalls();
        MvStartUnits({&mv_driver_netscape, &mv_flashplayer});
    }
};

TEST_F(UnitStartup, BringsThePlugInUpInOrderAndDownAgain) {
    EXPECT_EQ(TakeCalls(), (TCalls{"NP_GetEntryPoints size=0",
                                   "NP_Initialize size=" + std::to_string(sizeof(NPNetscapeFuncs)),
                                   "Flash_DisableLocalSecurity"}));
    EXPECT_TRUE(TmvFlashDriverNS::IsAvailable());
    EXPECT_EQ(PluginPath, TestProgramFolder() + "mvtest_npplugin.dll");
    EXPECT_EQ(Record->Browser, &BrowserFuncs);
    EXPECT_EQ(ChooseDriverClass(mvNetscape), TmvFlashDriverNS::DriverClass());

    MvStopUnits();
    EXPECT_EQ(TakeCalls(), TCalls{"NP_Shutdown"});
    EXPECT_EQ(PluginModule, nullptr);
    EXPECT_TRUE(PluginPath.empty());
    EXPECT_FALSE(TmvFlashDriverNS::IsAvailable());
}

TEST_F(UnitStartup, WithoutAUsableLibraryTheDriverIsUnavailableAndTheChoiceFallsBack) {
    struct Case {
        const char* Path; // registered path, "" for a key without one, nullptr for no key
        std::string ExpectedPath;
    };
    const Case cases[] = {
        {"missing.dll", TestProgramFolder() + "missing.dll"},
        {"mvtest_npplugin_broken.dll", TestProgramFolder() + "mvtest_npplugin_broken.dll"},
        {"mvtest_npplugin_noentry.dll", TestProgramFolder() + "mvtest_npplugin_noentry.dll"},
        {"", ""},
        {nullptr, DefaultPluginPath},
    };
    for (const Case& c : cases) {
        Restart(c.Path);
        EXPECT_FALSE(TmvFlashDriverNS::IsAvailable()) << (c.Path ? c.Path : "no key");
        EXPECT_EQ(PluginPath, c.ExpectedPath);
        EXPECT_EQ(ChooseDriverClass(mvNetscape), TmvFlashDriver::DriverClass());
        EXPECT_TRUE(TakeCalls().empty());
    }
}

// A library without NP_GetEntryPoints is loaded but never initialised, so it is not shut down either.
TEST_F(UnitStartup, ALibraryWithoutEntryPointsIsNeitherInitialisedNorShutDown) {
    HMODULE module = LoadLibraryA((TestProgramFolder() + "mvtest_npplugin_noentry.dll").c_str());
    ASSERT_NE(module, nullptr);
    TPluginRecord* record = MvGetProc<TPluginRecordProc>(module, "MvTestPluginRecord")();
    record->Reset();
    Restart("mvtest_npplugin_noentry.dll");
    EXPECT_NE(PluginModule, nullptr);
    MvStopUnits();
    EXPECT_TRUE(record->Calls.empty());
    EXPECT_TRUE(PluginPath.empty());
    FreeLibrary(module);
}

// Only the executable's folder counts: a library of that name in the working folder is never loaded.
TEST_F(UnitStartup, TheLibraryIsLookedForBesideTheExecutableNotInTheWorkingFolder) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "mvdriver_netscape_tests")) << folder;

    const std::filesystem::path working = ScratchFolder() / "working";
    std::filesystem::create_directories(working);
    std::filesystem::copy_file(folder + "mvtest_npplugin.dll", working / "npswf32.dll");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(working);
    Restart(nullptr);
    std::filesystem::current_path(before);
    EXPECT_EQ(PluginPath, DefaultPluginPath);
    EXPECT_FALSE(TmvFlashDriverNS::IsAvailable());
}

TEST_F(UnitStartup, ADriverWithoutThePlugInDoesNothingAndAnswersEmpty) {
    Restart("missing.dll");
    TmvFlashDriverNS d(40, 30, 0xFFFFFFFFu);
    EXPECT_NE(d.FBits, nullptr);
    d.LoadMovie(u"movie.swf");
    d.Play();
    d.SetSize(50, 40);
    EXPECT_EQ(d.GetVariable(u"x"), u"");
    EXPECT_FALSE(d.IsPlaying());
    EXPECT_EQ(d.TotalFrames(), 0);
    d.SetReturnValue(u"answer");
    EXPECT_EQ(d.FReturnValue, u"answer");
    EXPECT_TRUE(TakeCalls().empty());
}

} // namespace
