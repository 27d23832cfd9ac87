// The registry's tree and its file form. The calls in registry.cpp work on this.
#pragma once

#include "win/types.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::win {

struct RegistryValue {
    std::u16string name; // as first written; empty for the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::u16string name;
    RegistryKey* parent = nullptr; // null for a root and after deletion
    bool deleted = false;
    // Both maps are keyed by the upper-cased name, which also gives the enumeration order.
    std::map<std::u16string, std::shared_ptr<RegistryKey>> children;
    std::map<std::u16string, RegistryValue> values;

    RegistryKey* child(std::u16string_view name) const;
    RegistryKey& add_child(std::u16string_view name);
};

struct RegistryTree {
    std::shared_ptr<RegistryKey> local_machine, current_user, users;

    RegistryTree();
    // The root a top-level name of the file form means ("HKEY_LOCAL_MACHINE", ...).
    RegistryKey* root_named(std::u16string_view name) const;
};

// The file form: a header line, then for each key a line "[ROOT\path]" followed by its values as
// "name"=type:hex. Names are UTF-8 with "%", '"', "]" and control characters escaped as %XX.
std::string serialize_registry(const RegistryTree& tree);
// Nothing when the text is not a well-formed registry file.
std::optional<RegistryTree> parse_registry(std::string_view text);

} // namespace mv::win
