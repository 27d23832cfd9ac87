#pragma once
// Members of MovieClip and Button about how the object is drawn as a picture (SWF 8): filters,
// cacheAsBitmap, and for clips scrollRect.

namespace mv::engine::avm1 {
class Object;
class Vm;
} // namespace mv::engine::avm1

namespace mv::engine {

void install_display_object_members(avm1::Vm& vm, avm1::Object& prototype, bool with_scroll_rect);

} // namespace mv::engine
