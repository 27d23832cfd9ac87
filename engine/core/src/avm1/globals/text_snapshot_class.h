#pragma once
// TextSnapshot objects: the characters of a clip's static text (MovieClip.getTextSnapshot), which a
// script can search and select.

#include <string>

namespace mv::engine::avm1 {

class Object;
class Vm;

// A snapshot of `text`, of the class scripts see as TextSnapshot now.
Object* new_text_snapshot(Vm& vm, std::u16string text);

} // namespace mv::engine::avm1
