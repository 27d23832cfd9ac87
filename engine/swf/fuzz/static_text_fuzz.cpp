// Any bytes as a DefineText, DefineText2 and DefineFont2 body: glyphs and codes or nothing, never
// more codes than bytes, nor more glyphs than records can hold (255 each, a record at least two
// bytes, glyphs of no bits possible) and never more than a million.
#include "mv/swf/static_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool with_alpha : {false, true}) {
        if (auto runs = mv::swf::read_static_text({data, size}, with_alpha)) {
            std::size_t glyphs = 0;
            for (const mv::swf::StaticTextRun& run : *runs)
                glyphs += run.glyphs.size();
            if (glyphs > 255 * size / 2 || glyphs > (std::size_t{1} << 20)) std::abort();
        }
    }
    if (auto codes = mv::swf::read_font_codes({data, size}); codes && codes->size() > size) std::abort();
    return 0;
}
