#include "win/kernel.h"
#include "win/modules.h"
#include "win/resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string k_hello = "Hello, resources!\n";

std::string bytes_of(HMODULE module, HRSRC resource) {
    HGLOBAL loaded = LoadResource(module, resource);
    if (!loaded) return "<not loaded>";
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
}

// The test module that carries resources, loaded for each test.
class Resources : public ::testing::Test {
  protected:
    void SetUp() override {
        m_module = LoadLibraryW(u"mvtest_resources.dll");
        ASSERT_NE(m_module, nullptr) << GetLastError();
    }
    void TearDown() override { FreeLibrary(m_module); }
    HMODULE m_module = nullptr;
};

} // namespace

TEST_F(Resources, NamesMatchWithoutRegardToCase) {
    HRSRC found = FindResourceW(m_module, u"HELLO", RT_RCDATA);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(FindResourceW(m_module, u"hello", RT_RCDATA), found);
    EXPECT_EQ(FindResourceA(m_module, "HeLLo", RT_RCDATA_A), found);
    EXPECT_EQ(SizeofResource(m_module, found), k_hello.size());
    EXPECT_EQ(bytes_of(m_module, found), k_hello);
    // A file produced by a build step, and the same bytes under a numeric ID.
    EXPECT_EQ(bytes_of(m_module, FindResourceW(m_module, u"Generated", RT_RCDATA)), k_hello);
    HRSRC by_id = FindResourceW(m_module, MAKEINTRESOURCEW(101), RT_RCDATA);
    EXPECT_NE(by_id, nullptr);
    EXPECT_EQ(FindResourceW(m_module, u"#101", MAKEINTRESOURCEW(10)), by_id);
    HRSRC empty = FindResourceW(m_module, u"empty", RT_RCDATA);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SizeofResource(m_module, empty), 0u);
    EXPECT_NE(LoadResource(m_module, empty), nullptr);
}

TEST_F(Resources, MissingNamesTypesAndTablesReportTheirErrors) {
    struct Case {
        HMODULE module;
        LPCWSTR name;
        LPCWSTR type;
        DWORD error;
    } cases[] = {
        {m_module, u"HELLO.TXT", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {m_module, MAKEINTRESOURCEW(102), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
        {m_module, u"HELLO", MAKEINTRESOURCEW(3), ERROR_RESOURCE_TYPE_NOT_FOUND},
        {m_module, u"HELLO", u"TEXT", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {reinterpret_cast<HMODULE>(uintptr_t{0x7654321}), u"HELLO", RT_RCDATA, ERROR_INVALID_HANDLE},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(FindResourceW(c.module, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A module without resources.
    HMODULE plain = LoadLibraryW(u"mvtest_module.dll");
    ASSERT_NE(plain, nullptr);
    SetLastError(0);
    EXPECT_EQ(FindResourceW(plain, u"HELLO", RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
    // A resource handle only works with the module it came from.
    HRSRC found = FindResourceW(m_module, u"HELLO", RT_RCDATA);
    EXPECT_EQ(SizeofResource(plain, found), 0u);
    EXPECT_EQ(LoadResource(m_module, nullptr), nullptr);
    FreeLibrary(plain);
}

TEST(ResourcesOfTheExecutable, NullModuleMeansTheProgram) {
    SetLastError(0);
    HRSRC found = FindResourceW(nullptr, u"mvwin_test_resource", RT_RCDATA);
    if (!found && GetLastError() == ERROR_RESOURCE_DATA_NOT_FOUND)
        GTEST_SKIP() << "this test executable was built without resources";
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(bytes_of(nullptr, found), k_hello);
    EXPECT_EQ(FindResourceA(nullptr, "MVWIN_TEST_RESOURCE", RT_RCDATA_A), found);
}
