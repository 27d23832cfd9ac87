// The registry file loader: any bytes load or are refused, and whatever loads writes back to a file that
// loads to the same registry.
#include "../src/registry_store.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = mv::win::parse_registry(text);
    if (!tree) return 0;
    std::string written = mv::win::serialize_registry(*tree);
    auto reread = mv::win::parse_registry(written);
    if (!reread || mv::win::serialize_registry(*reread) != written) std::abort();
    return 0;
}
