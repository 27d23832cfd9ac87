#include "server_registration.h"

#include "control_error.h"
#include "mv/sdk/typelib.h"
#include "win/registry.h"
#include "win/strings.h"

#include <memory>
#include <string>
#include <vector>

namespace mv::activex {
namespace {

struct KeyCloser {
    void operator()(std::remove_pointer_t<HKEY>* key) const { RegCloseKey(key); }
};
using Key = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::u16string class_key() {
    WCHAR id[39];
    StringFromGUID2(CLSID_mvFlashPlayer, id, 39);
    return u"CLSID\\" + std::u16string(id);
}

Key create_key(const std::u16string& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return Key(key);
}

// Creates `path` and sets its value `name` (nullptr: the default value) to `text`.
bool write_string(const std::u16string& path, const char16_t* name, const std::u16string& text) {
    Key key = create_key(path);
    if (!key) return false;
    return RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

// Deletes `path` with everything below it; a missing key is no error.
bool delete_tree(const std::u16string& path) {
    HKEY raw = nullptr;
    LSTATUS opened = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &raw);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    Key key(raw);
    std::vector<std::u16string> children;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD length = 256;
        if (RegEnumKeyExW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        children.emplace_back(name, length);
    }
    key.reset();
    bool ok = true;
    for (const std::u16string& child : children)
        ok = delete_tree(path + u"\\" + child) && ok;
    LSTATUS deleted = RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    return ok && (deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND);
}

} // namespace

HRESULT register_server(const std::u16string& module_path, DWORD misc_status) {
    const std::u16string clsid = class_key();
    WCHAR id[39];
    StringFromGUID2(CLSID_mvFlashPlayer, id, 39);
    const std::u16string misc = MvUtf8ToWide(std::to_string(misc_status));
    bool ok = write_string(clsid, nullptr, u"Mirvane Flash Control") &&
              write_string(clsid + u"\\InprocServer32", nullptr, module_path) &&
              write_string(clsid + u"\\InprocServer32", u"ThreadingModel", u"Apartment") &&
              write_string(clsid + u"\\ProgID", nullptr, prog_id) &&
              write_string(clsid + u"\\VersionIndependentProgID", nullptr, version_independent_prog_id) &&
              create_key(clsid + u"\\Control") != nullptr &&
              write_string(clsid + u"\\MiscStatus", nullptr, u"0") &&
              write_string(clsid + u"\\MiscStatus\\1", nullptr, misc) &&
              write_string(prog_id, nullptr, u"Mirvane Flash Control") &&
              write_string(std::u16string(prog_id) + u"\\CLSID", nullptr, id) &&
              write_string(version_independent_prog_id, nullptr, u"Mirvane Flash Control") &&
              write_string(std::u16string(version_independent_prog_id) + u"\\CLSID", nullptr, id) &&
              write_string(std::u16string(version_independent_prog_id) + u"\\CurVer", nullptr, prog_id);
    if (!ok) {
        unregister_server();
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT unregister_server() {
    bool ok = delete_tree(class_key());
    ok = delete_tree(prog_id) && ok;
    ok = delete_tree(version_independent_prog_id) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

} // namespace mv::activex
