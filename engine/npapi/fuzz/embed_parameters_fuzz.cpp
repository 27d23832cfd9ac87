// The embedding's name and value pairs: the input split at NUL bytes into alternating names and values.
#include "embed_parameters.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    std::vector<const char*> names, values;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        names.push_back(parts[i].c_str());
        values.push_back(parts[i + 1].c_str());
    }
    mv::npapi::EmbedParameters::read(static_cast<int>(names.size()), names.data(), values.data());
    return 0;
}
