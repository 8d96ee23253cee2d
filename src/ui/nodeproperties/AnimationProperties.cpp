/*
 * Connects the controls to an Animation node in two ways: a picked animation is written by its own
 * handler, while the loop, last-frame and priority controls share update, which writes all three
 * together. Because update reads each of them, it can run only once populate has created them all.
 */
#include "ui/nodeproperties/AnimationProperties.h"

#include <algorithm>
#include <vector>

#include "assets/Image.h"
#include "core/EntityClass.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<AnimationProperties> AnimationProperties::create(
    const std::shared_ptr<logic::properties::Animation>& node) {
    return make<AnimationProperties>(node, "Animation");
}

void AnimationProperties::populate() {
    std::vector<std::string> names;
    auto cls = node->entityClass.lock();
    if (cls && cls->get_image()) names = cls->get_image()->get_animationNames();
    animPicker = addCombo("Pick Animation", names, on(&AnimationProperties::animationSelectHandler), nullptr, 200, 32);
    // A saved name the image no longer offers is not selected, but it stays in the node until
    // another is picked.
    if (node->animationName && std::find(names.begin(), names.end(), *node->animationName) != names.end())
        animPicker->set_selectedItem(*node->animationName);
    loop = addCheckBox("Loop animation", node->loop, on(&AnimationProperties::update));
    lastFrameSticky = addCheckBox("Stay on last frame when done", node->lastFrameSticky,
                                  on(&AnimationProperties::update));
    lastFrameSticky->get_labelWidget()->setSize(200, 18);
    addLabel("Priority:");
    priority = addStepper(node->priority, std::nullopt, std::nullopt, on(&AnimationProperties::update));
}

void AnimationProperties::update() {
    node->loop = loop->get_selected();
    node->priority = util::toInt32(priority->get_value());
    node->lastFrameSticky = lastFrameSticky->get_selected();
}

void AnimationProperties::animationSelectHandler() {
    std::string chosen = shownItem(*animPicker);
    // With nothing shown there is no choice to store, so the node keeps its name and status.
    if (chosen.empty()) return;
    node->animationName = chosen;
    node->set_status(chosen);
}

void AnimationProperties::commit() {
    // Writes the three controls once more; the animation name is left to the selection handler.
    update();
    animPicker->removeList();
}

}  // namespace ui::nodeproperties
