#include "ui/nodeproperties/CollisionProperties.h"

#include "ui/nodeproperties/Pickers.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

using logic::triggers::Collision;

std::shared_ptr<CollisionProperties> CollisionProperties::create(const std::shared_ptr<Collision>& node) {
    auto panel = make<CollisionProperties>(node, "Collision");
    panel->h = 160;
    return panel;
}

void CollisionProperties::populate() {
    entityClassPicker = Pickers::classPicker(vBox, -1, node->get_targetClassId(), Pickers::ANY_TYPE);
    entityPicker = Pickers::objectPicker(true, entityClassPicker, node->get_targetEntityId());
    entityClassPicker->setSize(200, 32);
    entityPicker->setSize(200, 32);
    for (const auto& picker : {entityClassPicker, entityPicker}) watch(picker, "select");
    int32_t filter = node->get_collisionFilter();
    LOG("cf:", filter, " top:", filter & Collision::TOP);
    auto upDown = addRow();
    top = addCheckBox("Top", filter & Collision::TOP, nullptr, upDown);
    bottom = addCheckBox("Bottom", filter & Collision::BOTTOM, nullptr, upDown);
    auto sides = addRow();
    left = addCheckBox("Left", filter & Collision::LEFT, nullptr, sides);
    right = addCheckBox("Right", filter & Collision::RIGHT, nullptr, sides);
    auto row = addRow();
    addLabel("Repeat Delay", 80, 32, row, 0, 6);
    delay = addStepperLimited(0, 100, node->delay, nullptr, row);
    delay->setSize(100, 32);
    vBox->set_spacing(8);
}

void CollisionProperties::commit() {
    // A new class refills the object list, so the object follows either picker.
    const bool aimed = touchedAny({entityClassPicker, entityPicker});
    if (auto classId = Pickers::selectedClassId(entityClassPicker); classId && aimed) node->set_targetClassId(*classId);
    if (auto objectId = Pickers::selectedObjectId(entityPicker); objectId && aimed) node->set_targetEntityId(*objectId);
    entityClassPicker->removeList();
    entityPicker->removeList();
    int32_t filter = (top->get_selected() ? Collision::TOP : 0) | (bottom->get_selected() ? Collision::BOTTOM : 0) |
                     (left->get_selected() ? Collision::LEFT : 0) | (right->get_selected() ? Collision::RIGHT : 0);
    if (touchedAny({top, bottom, left, right})) node->set_collisionFilter(filter);
    if (touched(delay)) node->delay = util::toInt32(delay->get_value());
    LOG("collision filter settings: ", filter);
}

}  // namespace ui::nodeproperties
