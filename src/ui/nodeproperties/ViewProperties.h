#pragma once
// Settings of a camera (View) node: automatic scrolling along x and y, the
// scroll bounds in grid cells, the background parallax and whether the
// background repeats. While open, the level editor shows the bounds and the
// running level follows "Background repeats" at once. Every change writes
// the settings of the controls the user changed, so a stored bound beyond its
// stepper's limit stays as it was until that stepper changes.

#include <memory>
#include <string>

#include "logic/components/View.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class ViewProperties : public NodePanel<logic::components::View> {
public:
    static std::shared_ptr<ViewProperties> create(const std::shared_ptr<logic::components::View>& node);

    std::shared_ptr<widgets::HUISlider> parallaxSlider;
    std::shared_ptr<widgets::CheckBox> scrollX;
    std::shared_ptr<widgets::CheckBox> scrollY;
    std::shared_ptr<widgets::NumericStepper> minLeft, maxRight, top, bottom;
    std::shared_ptr<widgets::Label> leftLabel, rightLabel, topLabel, btmLabel;
    std::shared_ptr<widgets::CheckBox> repeat;

    void populate() override;
    // Writes the settings whose controls the user changed and hides the bounds.
    void commit() override;
    // Hides the bounds.
    void cleanup() override;
    void update();

    std::string className() const override { return "ViewProperties"; }

private:
    friend class NodePanel<logic::components::View>;
    ViewProperties() = default;
    // The bound steppers and captions follow the autoscroll boxes.
    void enableBounds();
};

}  // namespace ui::nodeproperties
