// Any bytes as a DefineText and DefineText2 body: records or an SwfError, never more glyphs than
// records can hold (255 each, a record at least two bytes, glyphs of no bits possible) and never more
// than a million.
#include "mv/swf/reader.h"
#include "mv/swf/static_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto code : {mv::swf::TagCode::define_text, mv::swf::TagCode::define_text2}) {
        try {
            mv::swf::StaticTextDefinition text = mv::swf::read_static_text({data, size}, code);
            std::size_t glyphs = 0;
            for (const mv::swf::TextRecord& record : text.records)
                glyphs += record.glyphs.size();
            if (glyphs > 255 * size / 2 || glyphs > (std::size_t{1} << 20)) std::abort();
        } catch (const mv::swf::SwfError&) {
        }
    }
    return 0;
}
