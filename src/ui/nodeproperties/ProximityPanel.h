#pragma once
// What the three proximity panels share (the Proximity and ProximityNape
// triggers and the Proximity component): the target class and object, the
// distance, which objects are reported, and, where the kind has them, the
// region's shape, "Contains targets completely", "Only trigger once" and the
// repeat delay. While open, the panel shows the region around the object
// selected in the level editor through the grid's preview, which follows the
// distance and shape; commit hides it.
//
// The distance reaches the node only at commit. Only what the user changed is
// written: a stored distance below the stepper's minimum of 4 shows as 4 but
// stays as it was, so do a target object missing from the level and a stored
// mix of output flags that the radio buttons cannot show.

#include <memory>
#include <string>

#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

template <class Kind>
class ProximityPanel : public NodePanel<Kind> {
public:
    // Which settings the kind has.
    static constexpr bool HAS_SHAPE = requires(Kind k) { k.shape; };
    static constexpr bool HAS_ONCE = requires(Kind k) { k.once; };

    std::shared_ptr<widgets::NumericStepper> threshold;
    std::shared_ptr<widgets::ComboBox> shape;
    std::shared_ptr<widgets::RadioButton> firstObject;
    std::shared_ptr<widgets::RadioButton> closestObject;
    std::shared_ptr<widgets::RadioButton> allObjects;
    std::shared_ptr<widgets::CheckBox> once;
    std::shared_ptr<widgets::CheckBox> containsObj;
    std::shared_ptr<widgets::NumericStepper> delay;
    std::shared_ptr<widgets::Label> delayLabel;
    std::shared_ptr<widgets::ComboBox> entityClassPicker;
    std::shared_ptr<widgets::ComboBox> entityPicker;

    void populate() override;
    void commit() override;

    // The distance stepper: moves the preview only.
    void updateSize();
    // The radio buttons: written at once.
    void setMode();
    // "Only trigger once", "Contains targets completely" and the delay: at once.
    void setRepeat();
    // The shape list: written at once, the preview redrawn.
    void onShapeSelect();

protected:
    ProximityPanel() = default;
};

}  // namespace ui::nodeproperties
