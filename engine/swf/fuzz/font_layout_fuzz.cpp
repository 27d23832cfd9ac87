// Any bytes as a DefineFont2 or DefineFont3 body: a layout or nothing, never more characters than
// the input could name.
#include "mv/swf/font_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (auto code : {mv::swf::TagCode::define_font2, mv::swf::TagCode::define_font3}) {
        std::optional<mv::swf::FontLayout> font = mv::swf::read_font_layout({data, size}, code);
        if (font && font->advances.size() > size) std::abort();
    }
    return 0;
}
