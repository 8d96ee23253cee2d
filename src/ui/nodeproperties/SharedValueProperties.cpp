/*
 * A text field and a stepper edit the node's tag and start value. The stepper writes through
 * step() as it changes, while the text is read only in commit().
 */
#include "ui/nodeproperties/SharedValueProperties.h"

#include "display/Event.h"
#include "display/TextField.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"

namespace ui::nodeproperties {

std::shared_ptr<SharedValueProperties> SharedValueProperties::create(
    const std::shared_ptr<logic::multiplayer::SharedValue>& node) {
    return make<SharedValueProperties>(node, "");
}

void SharedValueProperties::populate() {
    addLabel("Label:");
    // A node without a tag shows an empty field.
    tagText = addInput(node->get_tag().value_or(""), nullptr, nullptr, 180, 32);
    addLabel("Current value:");
    stepper = addStepper(node->get_startVal(), std::nullopt, std::nullopt, on(&SharedValueProperties::step));
}

void SharedValueProperties::step() { node->set_startVal(util::toInt32(stepper->get_value())); }

void SharedValueProperties::commit() {
    // The start value is written only if the stepper was touched; the tag text is handed to
    // commitTag() on every commit.
    if (touched(stepper)) step();
    commitTag(tagText->get_text());
}

}  // namespace ui::nodeproperties
