// Any bytes as a DefineButton or DefineButton2 body: a definition or SwfError, and the actions read
// never outgrow the input.
#include "mv/swf/button.h"
#include "mv/swf/reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (int version : {1, 2}) {
        try {
            mv::swf::ButtonDefinition b = mv::swf::read_button({data, size}, version);
            std::size_t actions = 0;
            for (const auto& action : b.actions)
                actions += action.actions.size();
            if (actions > size || b.records.size() > size) std::abort();
        } catch (const mv::swf::SwfError&) {
        }
    }
    return 0;
}
