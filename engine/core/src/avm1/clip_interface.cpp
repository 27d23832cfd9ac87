#include "avm1/clip_interface.h"

#include "avm1/object.h"

#include <array>

namespace mv::engine::avm1 {

Object* referent(Object* object) {
    ClipInterface* clip = object ? object->as_clip() : nullptr;
    return clip ? clip->referent() : object;
}

std::string_view display_property_name(int index) {
    static constexpr std::array<std::string_view, 22> names = {
        "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
        "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
        "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
        "_ymouse"};
    if (index < 0 || index >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(index)];
}

} // namespace mv::engine::avm1
