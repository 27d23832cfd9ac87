// The platform's built-in modules: their names and export lists. Their code is this library's own.
#pragma once

#include <string_view>

namespace mv::win {

struct BuiltinModule {
    const char* name; // lower case, with ".dll"
    const char* const* exports;
    size_t export_count;

    bool exports_name(std::string_view proc) const;
};

// The built-in module a bare name means ("USER32", "user32.dll", ...), or nullptr.
const BuiltinModule* find_builtin_module(std::string_view name);
// All of them, in a fixed order (a module's index gives its handle).
const BuiltinModule* builtin_modules(size_t& count);

} // namespace mv::win
