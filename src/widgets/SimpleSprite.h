#pragma once
// A sprite whose child insertion is cheap: addChildAt re-parents and inserts
// without the "added" event. When this sprite is on a stage, the child (with
// its subtree) gets that stage and "addedToStage", as with the framework's own
// insertion; otherwise it receives the stage when it (or an ancestor) is later
// inserted into a container on the stage. The behaviour canvas and the tile
// renderer use it as a plain container; every widget rests on it.

#include <memory>

#include "display/Sprite.h"

namespace ui {

class SimpleSprite : public display::Sprite {
public:
    SimpleSprite() = default;

    // Hook where a widget builds its child display objects.
    virtual void addChildren() {}

    // Throws std::out_of_range("Invalid index position N") for an index outside
    // 0..numChildren; a child already here only changes place.
    Child addChildAt(const Child& child, int index) override;

    std::string className() const override { return "SimpleSprite"; }
};

}  // namespace ui
