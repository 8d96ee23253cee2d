#pragma once
// Where a tooltip's bubble goes relative to its object.

namespace ui {

enum class TipPos {
    // Built without pointer; the bubble keeps its previous position.
    Left,
    // Above the object, centred, raised by half the object's height; pointer down.
    Top,
    // Right of the object, vertically centred; pointer left.
    Right,
    // Built without pointer; the bubble keeps its previous position.
    Bottom,
    // Above the object's origin line, centred on it (the default); pointer down.
    Center,
};

}  // namespace ui
