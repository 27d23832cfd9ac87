#pragma once
// Selection's focus methods for a playing movie: getFocus() answers the focused clip or text field
// by its target path (null when nothing has focus), setFocus(target) moves focus to an object or a
// path and answers whether it took. getBeginIndex, getEndIndex and getCaretIndex read the selection
// of the focused text field (-1 without one), and setSelection(begin, end) sets it.

namespace mv::engine {

class FocusManager;

namespace avm1 {
class Vm;
}

// Replaces getFocus, setFocus and the selection methods on the global `Selection` object with ones served by
// `focus`.
void install_selection_focus(avm1::Vm& vm, FocusManager& focus);

} // namespace mv::engine
