#pragma once
// Where an icon button puts its caption.

namespace ui {

enum class IconButtonAlign {
    // Icon at iconX, caption left-aligned to its right, vertically centred.
    LabelRight,
    // Icon centred and raised by half of labelOffset, caption centred below it.
    LabelBottom,
};

}  // namespace ui
