#include "embed_parameters.h"

#include <cctype>
#include <string_view>

namespace mv::npapi {
namespace {

constexpr int32_t max_size = 32767; // the largest a window record's rectangle can show

bool same_text(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Decimal digits only, at most max_size; 0 for anything else (a percentage, a sign, a blank).
int32_t pixels(std::string_view text) {
    if (text.empty()) return 0;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
        if (value > max_size) return 0;
    }
    return value;
}

} // namespace

EmbedParameters EmbedParameters::read(int count, const char* const* names, const char* const* values) {
    EmbedParameters parameters;
    if (!names || !values) return parameters;
    for (int i = 0; i < count; ++i) {
        if (!names[i] || !values[i]) continue;
        const std::string_view name = names[i], value = values[i];
        if (same_text(name, "wmode"))
            parameters.transparent = same_text(value, "transparent");
        else if (same_text(name, "width"))
            parameters.width = pixels(value);
        else if (same_text(name, "height"))
            parameters.height = pixels(value);
        else if (same_text(name, "id") || (same_text(name, "name") && parameters.name.empty()))
            parameters.name = value;
    }
    return parameters;
}

} // namespace mv::npapi
