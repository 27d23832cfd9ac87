#include "registry_store.h"

#include "win/strings.h"

#include <charconv>

namespace mv::win {
namespace {

constexpr std::string_view k_header = "MIRVANE REGISTRY 1";

const char* const k_root_names[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS"};

std::string escape(std::u16string_view name) {
    std::string utf8 = MvWideToUtf8(name), out;
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == ']') {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::u16string> unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hex_digit(text[i + 1]), lo = hex_digit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    std::u16string wide = MvUtf8ToWide(out);
    // Names must survive the round trip: no broken UTF-8 in a name.
    if (MvWideToUtf8(wide) != out) return std::nullopt;
    return wide;
}

void write_key(std::string& out, const RegistryKey& key, const std::string& path) {
    out += '[';
    out += path;
    out += "]\n";
    for (const auto& [upper, value] : key.values) {
        out += value.name.empty() ? "@" : '"' + escape(value.name) + '"';
        out += '=';
        out += std::to_string(value.type);
        out += ':';
        static const char digits[] = "0123456789abcdef";
        for (BYTE b : value.data) {
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        out += '\n';
    }
    for (const auto& [upper, child] : key.children)
        write_key(out, *child, path + "\\" + escape(child->name));
}

bool valid_name(std::u16string_view name) {
    return !name.empty() && name.find(u'\\') == std::u16string_view::npos;
}

// A value line: @=type:hex or "name"=type:hex.
bool parse_value(std::string_view line, RegistryKey& key) {
    std::u16string name;
    size_t pos;
    if (line.size() >= 2 && line[0] == '@' && line[1] == '=') {
        pos = 2;
    } else {
        if (line.empty() || line[0] != '"') return false;
        size_t close = line.find('"', 1);
        if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=')
            return false;
        auto unescaped = unescape(line.substr(1, close - 1));
        if (!unescaped || unescaped->empty()) return false;
        name = *unescaped;
        pos = close + 2;
    }
    size_t colon = line.find(':', pos);
    if (colon == std::string_view::npos || colon == pos) return false;
    uint64_t type = 0;
    auto [end, ec] = std::from_chars(line.data() + pos, line.data() + colon, type);
    if (ec != std::errc() || end != line.data() + colon || type > 0xFFFFFFFFull) return false;
    std::string_view hex = line.substr(colon + 1);
    if (hex.size() % 2) return false;
    RegistryValue value{name, static_cast<DWORD>(type), {}};
    value.data.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hex_digit(hex[i]), lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        value.data.push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    key.values[MvUpperCase(name)] = std::move(value);
    return true;
}

// A key line's path: a root name, then non-empty names separated by "\".
RegistryKey* parse_key(std::string_view path, RegistryTree& tree) {
    RegistryKey* key = nullptr;
    size_t pos = 0;
    while (true) {
        size_t end = path.find('\\', pos);
        std::string_view part =
            path.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        auto name = unescape(part);
        if (!name || !valid_name(*name)) return nullptr;
        if (!key) {
            key = tree.root_named(*name);
            if (!key) return nullptr;
        } else {
            RegistryKey* existing = key->child(*name);
            key = existing ? existing : &key->add_child(*name);
        }
        if (end == std::string_view::npos) return key;
        pos = end + 1;
    }
}

} // namespace

RegistryKey* RegistryKey::child(std::u16string_view name) const {
    auto it = children.find(MvUpperCase(name));
    return it == children.end() ? nullptr : it->second.get();
}

RegistryKey& RegistryKey::add_child(std::u16string_view name) {
    auto key = std::make_shared<RegistryKey>();
    key->name = std::u16string(name);
    key->parent = this;
    RegistryKey& added = *key;
    children[MvUpperCase(name)] = std::move(key);
    return added;
}

RegistryTree::RegistryTree()
    : local_machine(std::make_shared<RegistryKey>()), current_user(std::make_shared<RegistryKey>()),
      users(std::make_shared<RegistryKey>()) {
    local_machine->name = u"HKEY_LOCAL_MACHINE";
    current_user->name = u"HKEY_CURRENT_USER";
    users->name = u"HKEY_USERS";
}

RegistryKey* RegistryTree::root_named(std::u16string_view name) const {
    for (RegistryKey* root : {local_machine.get(), current_user.get(), users.get()})
        if (MvWideSameText(root->name, name)) return root;
    return nullptr;
}

std::string serialize_registry(const RegistryTree& tree) {
    std::string out(k_header);
    out += '\n';
    for (const RegistryKey* root : {tree.local_machine.get(), tree.current_user.get(), tree.users.get()})
        write_key(out, *root, MvWideToUtf8(root->name));
    return out;
}

std::optional<RegistryTree> parse_registry(std::string_view text) {
    RegistryTree tree;
    size_t pos = 0;
    bool header_seen = false;
    RegistryKey* current = nullptr;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!header_seen) {
            if (line != k_header) return std::nullopt;
            header_seen = true;
        } else if (line.empty()) {
            continue;
        } else if (line.front() == '[') {
            if (line.size() < 3 || line.back() != ']') return std::nullopt;
            current = parse_key(line.substr(1, line.size() - 2), tree);
            if (!current) return std::nullopt;
        } else if (!current || !parse_value(line, *current)) {
            return std::nullopt;
        }
    }
    if (!header_seen) return std::nullopt;
    return tree;
}

} // namespace mv::win
