#pragma once
// Measures the texts of an interface piece against the boxes that show them.

#include <string>
#include <vector>

namespace display {
class DisplayObject;
}

namespace widgettest {

// Every text under `frame` that its box does not hold, one line each: a text
// field's text past its own fixed box (the field clips there), a text past a
// button it captions or past a clipping container's edges, or past `frame`'s
// own box (`frame` is a widget: its width and height). A bitmap caption is
// measured across only, as its line box reaches below its letters. Text
// scrolled wholly out of a clipping container is not shown and not measured;
// invisible subtrees are skipped. Empty when every text is held.
std::vector<std::string> textOutsideItsBox(const display::DisplayObject& frame);

}  // namespace widgettest
