#include "widgets/SimpleSprite.h"

#include <stdexcept>
#include <string>

namespace ui {

SimpleSprite::Child SimpleSprite::addChildAt(const Child& child, int index) {
    if (index < 0 || index > get_numChildren())
        throw std::out_of_range("Invalid index position " + std::to_string(index));
    if (!child || child.get() == this) return child;
    if (child->get_parent().get() == this) {
        if (getChildAt(index) != child) setChildIndex(child, index);
        return child;
    }
    // The old parent's own removal runs (its events and overrides included).
    if (auto old = child->get_parent()) old->removeChild(child);
    rawAddChildAt(child, index);
    // Shown on a stage, the child has it too: widgets that open pop-ups, close
    // them on leaving the stage or count frames need it.
    if (auto stage = get_stage()) propagateStage(child, stage);
    return child;
}

}  // namespace ui
