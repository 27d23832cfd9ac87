// Registration of the real module and creation through the registry, by the module's entry points
// and by the mvregsvr tool.
#include "test_container.h"

#include "win/modules.h"
#include "win/paths.h"
#include "win/registry.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace mv::activex::test {
namespace {

// StringFromGUID2 writes 38 characters, braces and dashes included, plus a terminating null, which
// is why the buffer holds exactly 39.
std::u16string class_key() {
    WCHAR id[39];
    StringFromGUID2(CLSID_mvFlashPlayer, id, 39);
    return u"CLSID\\" + std::u16string(id);
}

// A string value under HKEY_CLASSES_ROOT, or nothing when the key or value is missing.
std::optional<std::u16string> read_value(const std::u16string& key_path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key_path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    WCHAR data[1024];
    // The size goes in as the buffer's capacity in bytes, not characters, and comes back as the
    // length of the value.
    DWORD size = sizeof(data), type = 0;
    LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // A value of another type, REG_EXPAND_SZ for example, also reads as missing, so a test that
    // expects text fails if the module writes the wrong type.
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // The returned size counts the terminating null: "Apartment" takes 20 bytes, and 20 / 2 - 1
    // leaves its 9 characters.
    return std::u16string(data, size / sizeof(WCHAR) - 1);
}

using Registration = ControlTest;

// SetUp has already run DllRegisterServer on this test's registry file, so the test only reads
// what that call wrote. A null name selects the key's default value.
TEST_F(Registration, WritesTheServerPathAndThreadingModelAndCreatesThroughTheRegistry) {
    EXPECT_EQ(read_value(class_key() + u"\\InprocServer32", nullptr), module_path());
    EXPECT_EQ(read_value(class_key() + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_TRUE(read_value(class_key() + u"\\ProgID", nullptr));

    MvComPtr<IOleObject> object;
    ASSERT_EQ(CoCreateInstance(CLSID_mvFlashPlayer, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                               IID_IOleObject, object.put_void()),
              S_OK);
    DWORD misc = 0;
    EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
    // This flag asks a container to set the client site before initialising the control, the order
    // TestContainer::create follows.
    EXPECT_TRUE(misc & OLEMISC_SETCLIENTSITEFIRST);
    EXPECT_FALSE(misc & OLEMISC_INVISIBLEATRUNTIME);
    EXPECT_TRUE(object.as<ImvFlashPlayer>());
}

TEST_F(Registration, UnregisteringRemovesEverythingAndCreationFails) {
    EXPECT_EQ(call_module_entry("DllUnregisterServer"), S_OK);
    EXPECT_FALSE(read_value(class_key() + u"\\InprocServer32", nullptr));
    EXPECT_FALSE(read_value(u"MvFlash.Player\\CLSID", nullptr));
    HKEY key = nullptr;
    // The class key itself has to be gone, not just the values below it.
    EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, class_key().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    MvComPtr<IOleObject> object;
    EXPECT_EQ(CoCreateInstance(CLSID_mvFlashPlayer, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                               object.put_void()),
              REGDB_E_CLASSNOTREG);
    // Nothing left to remove is no failure.
    EXPECT_EQ(call_module_entry("DllUnregisterServer"), S_OK);
}

TEST_F(Registration, ServesOnlyItsClassAndStaysLoadedWhileObjectsLive) {
    // The test keeps its own hold on the module, so the two entry points stay callable until
    // FreeLibrary.
    HMODULE module = LoadLibraryW(module_path().c_str());
    ASSERT_TRUE(module);
    auto get_class_object = MvGetProc<LPFNGETCLASSOBJECT>(module, "DllGetClassObject");
    auto can_unload = MvGetProc<LPFNCANUNLOADNOW>(module, "DllCanUnloadNow");
    ASSERT_TRUE(get_class_object && can_unload);

    MvComPtr<IClassFactory> factory;
    // IID_IUnknown stands in for a class ID the module does not serve.
    EXPECT_EQ(get_class_object(IID_IUnknown, IID_IClassFactory, factory.put_void()),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_FALSE(factory);
    ASSERT_EQ(get_class_object(CLSID_mvFlashPlayer, IID_IClassFactory, factory.put_void()), S_OK);
    MvComPtr<IUnknown> object;
    // The factory serves as a convenient non-null outer object. Asking for IID_IUnknown, the one
    // interface aggregation permits, leaves the outer object as the only reason to refuse.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, object.put_void()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, object.put_void()), E_NOINTERFACE);
    EXPECT_FALSE(object);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.put_void()), S_OK);
    // The factory goes first, so the S_FALSE below can only be owed to the living object.
    factory = nullptr;
    EXPECT_EQ(can_unload(), S_FALSE);
    // The object's code lives in the module, so its last release has to come before FreeLibrary.
    object = nullptr;
    EXPECT_EQ(can_unload(), S_OK);
    FreeLibrary(module);
}

// The tool runs as its own process on this test's registry file.
int run_tool(const std::string& arguments) {
    WCHAR exe[1024];
    DWORD n = GetModuleFileNameW(nullptr, exe, 1024);
    std::string dir = MvToHostPath(std::u16string(exe, n));
    // Cuts after the last slash and keeps it: "/a/b/tests" becomes "/a/b/", ready for the tool's
    // name.
    dir.resize(dir.find_last_of('/') + 1);
    // The variable points the child process at the same registry file, and the quotes keep paths
    // with spaces in one piece.
    std::string command = "MV_REGISTRY_FILE='" + MvGetRegistryFile() + "' '" + dir + "mvregsvr' " +
                          arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // A tool that did not exit normally gives -1, which no real exit code, 0 to 255, can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Registration, TheToolRegistersAndUnregistersAndReportsFailures) {
    const std::string module = "'" + MvToHostPath(module_path()) + "'";
    // Unregistering comes first because SetUp has already registered the module; the later -s then
    // has to write the keys anew.
    EXPECT_EQ(run_tool("-u " + module), 0);
    MvSetRegistryFile(MvGetRegistryFile()); // read what the tool wrote
    EXPECT_FALSE(read_value(class_key() + u"\\InprocServer32", nullptr));
    EXPECT_EQ(run_tool("-s " + module), 0);
    MvSetRegistryFile(MvGetRegistryFile());
    EXPECT_EQ(read_value(class_key() + u"\\InprocServer32", nullptr), module_path());

    EXPECT_EQ(run_tool("--help"), 0);
    EXPECT_NE(run_tool(""), 0);
    EXPECT_NE(run_tool("-s /no/such/module.ocx"), 0);
    EXPECT_NE(run_tool("-x " + module), 0);
}

} // namespace
} // namespace mv::activex::test
