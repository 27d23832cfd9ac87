#include "support/scratch_folder.h"
#include "win/kernel.h"
#include "win/layered.h"
#include "win/modules.h"
#include "win/paths.h"
#include "win/strings.h"
#include "win/urlmon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <unistd.h>

namespace {

std::string executable_host_path() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

std::string executable_host_folder() {
    std::string path = executable_host_path();
    return path.substr(0, path.rfind('/'));
}

// Shows a hidden built-in module again even when an assertion ends the test early.
struct HiddenModule {
    const char* name;
    explicit HiddenModule(const char* n) : name(n) { MvHideBuiltinModule(name, true); }
    ~HiddenModule() { MvHideBuiltinModule(name, false); }
};

} // namespace

TEST(Modules, BareNameFindsTheModuleBesideTheExecutableAndCountsReferences) {
    HMODULE first = LoadLibraryW(u"MVTEST_MODULE.DLL");
    ASSERT_NE(first, nullptr) << GetLastError();
    HMODULE second = LoadLibraryA("mvtest_module"); // ".dll" is implied
    EXPECT_EQ(second, first);
    EXPECT_EQ(GetModuleHandleW(u"mvtest_module.dll"), first);

    auto answer = MvGetProc<int (*)()>(first, "mvtest_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // Missing, differently cased and dependency-only names are not exports of the module.
    for (const char* name : {"mvtest_missing", "MVTEST_ANSWER", "malloc"}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(first, name), nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
    }

    MvGetProc<void (*)(int)>(first, "mvtest_set_value")(7);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(MvGetProc<int (*)()>(first, "mvtest_get_value")(), 7); // still loaded: one reference left
    EXPECT_TRUE(FreeLibrary(first));

    // Unloaded: the old handle is stale, and a new load starts from fresh module state.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(first, "mvtest_answer"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleA("mvtest_module.dll"), nullptr);
    HMODULE again = LoadLibraryW(u"mvtest_module.dll");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(MvGetProc<int (*)()>(again, "mvtest_get_value")(), 0);
    EXPECT_TRUE(FreeLibrary(again));
}

TEST(Modules, PathsGoThroughDriveMappingAndCaseInsensitiveLookup) {
    MvSetDriveRoot('Q', executable_host_folder());
    HMODULE by_name = LoadLibraryW(u"mvtest_module.dll");
    HMODULE by_path = LoadLibraryW(u"q:\\MvTest_Module.DLL");
    EXPECT_NE(by_path, nullptr);
    EXPECT_EQ(by_path, by_name);
    EXPECT_EQ(GetModuleHandleW(u"Q:/mvtest_module.dll"), by_name);
    FreeLibrary(by_path);
    FreeLibrary(by_name);
    MvSetDriveRoot('Q', "");
}

TEST(Modules, MissingFilesAndBadImagesFailCleanly) {
    const std::string folder = ScratchFolder().string();
    std::ofstream(folder + "/notamodule.dll") << "plain text";
    std::ofstream(folder + "/truncated.dll") << "\x7F"
                                                "ELF\x02\x01";
    struct Case {
        std::u16string name;
        DWORD error;
    } cases[] = {
        {u"no_such_module.dll", ERROR_MOD_NOT_FOUND},
        {MvUtf8ToWide(folder + "/missing.dll"), ERROR_MOD_NOT_FOUND},
        {MvUtf8ToWide(folder), ERROR_MOD_NOT_FOUND}, // a folder
        {MvUtf8ToWide(folder + "/notamodule.dll"), ERROR_BAD_EXE_FORMAT},
        {MvUtf8ToWide(folder + "/truncated.dll"), ERROR_BAD_EXE_FORMAT},
        {u"mvtest_broken_import.dll", ERROR_PROC_NOT_FOUND}, // an import nothing provides
        {u"", ERROR_MOD_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name.c_str()), nullptr) << MvWideToUtf8(c.name);
        EXPECT_EQ(GetLastError(), c.error) << MvWideToUtf8(c.name);
    }
    HMODULE bogus = reinterpret_cast<HMODULE>(uintptr_t{0x12345678});
    EXPECT_EQ(GetProcAddress(nullptr, "MulDiv"), nullptr);
    EXPECT_EQ(GetProcAddress(bogus, "MulDiv"), nullptr);
    EXPECT_FALSE(FreeLibrary(bogus));
    WCHAR buffer[8];
    EXPECT_EQ(GetModuleFileNameW(bogus, buffer, 8), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(Modules, BuiltinModulesExportThisLibrarysFunctions) {
    HMODULE user32 = LoadLibraryW(u"USER32");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(LoadLibraryA("user32.dll"), user32);
    HMODULE kernel32 = GetModuleHandleW(u"Kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    EXPECT_NE(kernel32, user32);

    auto update = GetProcAddress(user32, "UpdateLayeredWindow");
    EXPECT_EQ(update, reinterpret_cast<FARPROC>(&UpdateLayeredWindow));
    EXPECT_FALSE(
        UpdateLayeredWindow(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, ULW_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_EQ(GetProcAddress(kernel32, "MulDiv"), reinterpret_cast<FARPROC>(&MulDiv));
    // Each module exports only its own list.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(user32, "MulDiv"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    WCHAR path[64];
    EXPECT_EQ(GetModuleFileNameW(user32, path, 64), 30u);
    EXPECT_EQ(std::u16string(path), u"C:\\Windows\\system32\\user32.dll");
    EXPECT_TRUE(FreeLibrary(user32));
    EXPECT_TRUE(FreeLibrary(user32));
}

TEST(Modules, HiddenBuiltinModuleIsAbsent) {
    EXPECT_FALSE(MvHideBuiltinModule("nosuch.dll", true));
    {
        HiddenModule hidden("URLMON");
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(u"urlmon.dll"), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
        EXPECT_EQ(GetModuleHandleA("urlmon"), nullptr);
    }
    HMODULE urlmon = LoadLibraryW(u"urlmon.dll");
    ASSERT_NE(urlmon, nullptr);
    EXPECT_NE(GetProcAddress(urlmon, "URLOpenPullStreamW"), nullptr); // the downloader the drivers look up
    FreeLibrary(urlmon);
}

TEST(Modules, UrlMonLoadsWithItsDownloaderAndFreesAgain) {
    HMODULE module = nullptr;
    MvURLOpenPullStreamWProc open = nullptr;
    MvLoadUrlMon(module, open);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(open, &URLOpenPullStreamW);
    EXPECT_EQ(GetModuleHandleA("urlmon.dll"), module);
    MvFreeUrlMon(module, open);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(open, nullptr);
    MvFreeUrlMon(module, open); // nothing loaded: nothing happens

    HiddenModule hidden("urlmon.dll");
    open = &URLOpenPullStreamW;
    MvLoadUrlMon(module, open);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(open, nullptr);
}

TEST(Modules, ModuleFileNameOfTheExecutable) {
    std::u16string expected = MvFromHostPath(executable_host_path());
    ASSERT_FALSE(expected.empty());
    WCHAR buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(std::u16string(buffer), expected);
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buffer, 4096), n);

    // Too small: truncated to nSize - 1 characters plus a terminator; the call returns nSize.
    WCHAR small[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(small), expected.substr(0, 4));
    char narrow[4096];
    EXPECT_EQ(GetModuleFileNameA(nullptr, narrow, sizeof narrow), n);
    EXPECT_EQ(MvAnsiToWide(narrow), expected);
}
