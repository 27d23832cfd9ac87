// Any bytes, two to a character, as a text field's restrict string: every character it is asked about
// is refused, taken as it is, or taken in its other case, never anything else.
#include "display/text_restrict.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u32string restrict;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        restrict.push_back(char32_t(data[i] | data[i + 1] << 8));
    mv::engine::TextRestrict filter(restrict);
    for (char32_t c = 0; c < 0x200; ++c) {
        std::optional<char32_t> taken = filter.admit(c);
        if (!taken || *taken == c) continue;
        char32_t a = *taken < c ? *taken : c, b = *taken < c ? c : *taken;
        if (b - a != 32) std::abort();
    }
    return 0;
}
