#pragma once
// MovieClip's drawing methods: moveTo, lineTo, curveTo, lineStyle, lineGradientStyle, beginFill,
// beginGradientFill, beginBitmapFill, endFill and clear. They take pixels and draw into the clip's
// Drawing in twips.

namespace mv::engine::avm1 {

class Object;
class Vm;

// Adds the drawing methods to MovieClip.prototype.
void install_drawing_methods(Vm& vm, Object& prototype);

} // namespace mv::engine::avm1
