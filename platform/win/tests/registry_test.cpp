#include "support/scratch_folder.h"
#include "win/paths.h"
#include "win/registry.h"
#include "win/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

bool file_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

const BYTE* bytes(const void* p) {
    return static_cast<const BYTE*>(p);
}

constexpr char16_t k_plugin_key[] = u"SOFTWARE\\MozillaPlugins\\@adobe.com/FlashPlayer";
constexpr char16_t k_plugin_path[] = u"C:\\Windows\\system32\\Macromed\\Flash\\NPSWF32.dll";

// Each test gets its own registry file.
class Registry : public ::testing::Test {
  protected:
    void SetUp() override {
        m_file = (ScratchFolder() / "registry.reg").string();
        MvSetRegistryFile(m_file);
    }
    void TearDown() override { MvSetACP(0); }

    HKEY create(HKEY parent, const char16_t* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition),
                  static_cast<LSTATUS>(ERROR_SUCCESS));
        return key;
    }
    void set_string(HKEY key, const char16_t* name, std::u16string_view text) {
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, bytes(text.data()),
                                 static_cast<DWORD>((text.size() + 1) * 2)),
                  static_cast<LSTATUS>(ERROR_SUCCESS));
    }
    std::string m_file;
};

} // namespace

TEST_F(Registry, ValuesPersistAcrossAReloadAndNamesIgnoreCase) {
    HKEY key = create(HKEY_LOCAL_MACHINE, k_plugin_key);
    set_string(key, u"Path", k_plugin_path);
    DWORD number = 0x12345678;
    EXPECT_EQ(RegSetValueExW(key, u"Version", 0, REG_DWORD, bytes(&number), 4), 0);
    EXPECT_EQ(RegCloseKey(key), 0);
    EXPECT_TRUE(file_exists(m_file));
    EXPECT_FALSE(file_exists(m_file + ".tmp"));

    MvSetRegistryFile(m_file + ".other"); // another, empty registry
    HKEY reopened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, k_plugin_key, 0, KEY_READ, &reopened), ERROR_FILE_NOT_FOUND);

    MvSetRegistryFile(m_file);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\MOZILLAPLUGINS\\@Adobe.COM/flashplayer\\", 0,
                            KEY_READ, &reopened),
              0);
    WCHAR text[64];
    DWORD size = sizeof text, type = 0;
    EXPECT_EQ(RegQueryValueExW(reopened, u"PATH", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(text), k_plugin_path);
    DWORD read = 0;
    size = 4;
    EXPECT_EQ(RegQueryValueExW(reopened, u"version", nullptr, &type, reinterpret_cast<BYTE*>(&read), &size),
              0);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read, number);
    RegCloseKey(reopened);
}

TEST_F(Registry, QuerySizeRules) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Mirvane");
    set_string(key, u"Name", u"abc");
    constexpr DWORD wide_size = 8; // three characters and the terminator, two bytes each

    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, wide_size);
    BYTE buffer[16];
    size = 6;
    EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, wide_size);
    size = wide_size;
    EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, buffer, &size), 0);
    EXPECT_EQ(RegQueryValueExW(key, u"Name", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // No default value was set.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    // The 8-bit calls convert strings through the system code page; sizes count bytes.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "NAME", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 4u);
    char narrow[8];
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof narrow;
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), 0);
    EXPECT_STREQ(narrow, "abc");

    MvSetACP(1252);
    EXPECT_EQ(RegSetValueExA(key, "Cafe", 0, REG_SZ, bytes("caf\xE9"), 5), 0);
    WCHAR wide[8];
    size = sizeof wide;
    EXPECT_EQ(RegQueryValueExW(key, u"cafe", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size), 0);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
    RegCloseKey(key);
}

TEST_F(Registry, ClassesRootIsTheMachinesClassesKey) {
    DWORD disposition = 0;
    HKEY server = create(HKEY_CLASSES_ROOT, u"CLSID\\{00000000-0000-0000-0000-000000000001}\\InprocServer32",
                         &disposition);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    set_string(server, nullptr, u"C:\\server.dll");
    RegCloseKey(server);
    HKEY same = create(HKEY_LOCAL_MACHINE,
                       u"Software\\Classes\\clsid\\{00000000-0000-0000-0000-000000000001}\\InprocServer32",
                       &disposition);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(same, u"", nullptr, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 28u);
    RegCloseKey(same);
}

TEST_F(Registry, DeletionEnumerationAndHandleRules) {
    HKEY parent = create(HKEY_CURRENT_USER, u"Software\\Test");
    RegCloseKey(create(parent, u"beta"));
    RegCloseKey(create(parent, u"Alpha"));
    HKEY gamma = create(parent, u"Gamma\\Leaf");

    WCHAR name[16];
    std::u16string names;
    for (DWORD i = 0;; ++i) {
        DWORD length = 16;
        LSTATUS status = RegEnumKeyExW(parent, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, 0);
        EXPECT_EQ(length, std::char_traits<char16_t>::length(name));
        names += name;
        names += u',';
    }
    EXPECT_EQ(names, u"Alpha,beta,Gamma,");
    DWORD tiny = 5; // "Alpha" needs room for its terminator too
    EXPECT_EQ(RegEnumKeyExW(parent, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    EXPECT_EQ(RegDeleteKeyW(parent, u"GAMMA"), ERROR_ACCESS_DENIED); // still has a subkey
    EXPECT_EQ(RegDeleteKeyW(parent, u"gamma\\leaf"), 0);
    DWORD size;
    EXPECT_EQ(RegQueryValueExW(gamma, u"x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Gamma"), 0);
    EXPECT_EQ(RegDeleteKeyW(parent, u"Gamma"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(gamma), 0);
    EXPECT_EQ(RegCloseKey(gamma), ERROR_INVALID_HANDLE);

    set_string(parent, u"Value", u"v");
    EXPECT_EQ(RegDeleteValueW(parent, u"VALUE"), 0);
    EXPECT_EQ(RegDeleteValueW(parent, u"VALUE"), ERROR_FILE_NOT_FOUND);

    HKEY read_only = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &read_only), 0);
    EXPECT_EQ(RegSetValueExW(read_only, u"x", 0, REG_SZ, bytes(u""), 2), ERROR_ACCESS_DENIED);
    RegCloseKey(read_only);

    HKEY bad = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &bad), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\\\Test", 0, KEY_READ, &bad), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(uintptr_t{0x4321}), u"x", 0, KEY_READ, &bad),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u""), ERROR_ACCESS_DENIED); // a root
    RegCloseKey(parent);
}

TEST_F(Registry, TheFileComesFromTheEnvironmentUnlessATestChoosesOne) {
    ::setenv("MV_REGISTRY_FILE", m_file.c_str(), 1);
    MvSetRegistryFile("");
    EXPECT_EQ(MvGetRegistryFile(), m_file);
    ::unsetenv("MV_REGISTRY_FILE");
    MvSetDriveRoot('C', "/drive-c");
    MvSetRegistryFile("");
    EXPECT_EQ(MvGetRegistryFile(), "/drive-c/mirvane-registry.txt");
    MvSetDriveRoot('C', "");
    MvSetRegistryFile(m_file);
}

TEST_F(Registry, ACorruptFileLoadsAsEmptyAndIsReplacedOnTheNextChange) {
    std::ofstream(m_file) << "MIRVANE REGISTRY 1\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"Broken\"=1:abc\n";
    MvSetRegistryFile(m_file);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fresh"));
    std::stringstream text;
    text << std::ifstream(m_file).rdbuf();
    EXPECT_TRUE(MvParseRegistryText(text.str()));
    EXPECT_NE(text.str().find("Fresh"), std::string::npos);
}
