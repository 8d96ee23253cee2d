#pragma once
// Settings of an Animation node: which animation of the class's sprite it
// plays (written when picked), whether it loops or stays on its last frame,
// and its priority (written on each change and at commit). A class without a
// sprite image offers no animations.

#include <memory>
#include <string>

#include "logic/properties/Animation.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class AnimationProperties : public NodePanel<logic::properties::Animation> {
public:
    static std::shared_ptr<AnimationProperties> create(const std::shared_ptr<logic::properties::Animation>& node);

    std::shared_ptr<widgets::ComboBox> animPicker;
    std::shared_ptr<widgets::CheckBox> loop;
    std::shared_ptr<widgets::CheckBox> lastFrameSticky;
    std::shared_ptr<widgets::NumericStepper> priority;

    void populate() override;
    void commit() override;
    void update();
    void animationSelectHandler();

    std::string className() const override { return "AnimationProperties"; }

private:
    friend class NodePanel<logic::properties::Animation>;
    AnimationProperties() = default;
};

}  // namespace ui::nodeproperties
