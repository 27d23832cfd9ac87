#pragma once
// TextSnapshot objects: the characters of a clip's static text (MovieClip.getTextSnapshot), which a
// script can search and select.

#include <cstddef>
#include <string>
#include <vector>

namespace mv::engine::avm1 {

class Object;
class Vm;

// A snapshot of `text`, of the class scripts see as TextSnapshot now. `line_starts`: where lines after
// the first begin, in ascending order (getText and getSelectedText can put line endings there).
Object* new_text_snapshot(Vm& vm, std::u16string text, std::vector<std::size_t> line_starts);

} // namespace mv::engine::avm1
