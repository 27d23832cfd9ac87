#pragma once
// The name and value pairs of an embedding (the attributes of its tag) that the plug-in acts on.

#include <cstdint>
#include <string>

namespace mv::npapi {

struct EmbedParameters {
    bool transparent = false; // "wmode" is "transparent": the movie lies over what the drawable holds
    int32_t width = 0;        // "width" and "height" in pixels; 0 when absent or not a plain number
    int32_t height = 0;
    std::string name; // "id", else "name": the page's functions for this movie start with it

    // Reads `count` pairs; null names or values, unknown names and malformed values are passed over.
    static EmbedParameters read(int count, const char* const* names, const char* const* values);
};

} // namespace mv::npapi
