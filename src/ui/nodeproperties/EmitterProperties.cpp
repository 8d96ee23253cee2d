#include "ui/nodeproperties/EmitterProperties.h"

#include <vector>

#include "core/EntityClass.h"
#include "game/Library.h"
#include "game/World.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/ListValue.h"
#include "widgets/NumericStepper.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<EmitterProperties> EmitterProperties::create(
    const std::shared_ptr<logic::components::Emitter>& node) {
    auto panel = make<EmitterProperties>(node, "Emit");
    panel->h = 220;
    return panel;
}

void EmitterProperties::populate() {
    std::vector<std::shared_ptr<core::EntityClass>> classes;
    if (auto library = game::World::get_instance()->library) classes = library->get_allFG();
    picker = Pickers::classList(vBox, "Object to Emit", {}, node->entityClassId);
    rotate = addCheckBox("Rotate objects", node->rotate);
    noExpire = addCheckBox("Don't expire objects", node->maxAge == NEVER_EXPIRES, on(&EmitterProperties::onNoExpire));
    auto ageRow = addRow();
    auto forceRow = addRow();
    auto angleRow = addRow();
    maxAgeLabel = addLabel("Expire After:", 80, 32, ageRow, 0, 6);
    maxAge = addStepperLimited(0, 10000, noExpire->get_selected() ? 0 : node->maxAge, nullptr, ageRow);
    maxAge->set_enabled(!noExpire->get_selected());
    addLabel("Emit Force:", 80, 32, forceRow, 0, 6);
    force = addStepper(node->force, -100, 100, nullptr, forceRow);
    force->set_labelPrecision(4);
    addLabel("Emit Angle:", 80, 32, angleRow, 0, 6);
    angle = addStepper(node->angle, 0, 360, nullptr, angleRow);
    independent = addCheckBox("Angle is independent", node->independent, on(&EmitterProperties::update));
    for (const auto& cls : classes) {
        auto item = widgets::listRecord(
            {{"label", widgets::ListValue(cls->get_name().value_or(""))}, {"id", widgets::ListValue(cls->get_id())}});
        picker->addItem(item);
        if (cls->get_id() == node->entityClassId) picker->set_selectedItem(item);
    }
}

void EmitterProperties::onNoExpire() {
    // The stepper stands at 0 while "Don't expire objects" is ticked; written
    // as it is, unticking would make every particle expire at once. The
    // node's own default of 10 frames is written instead.
    if (!noExpire->get_selected() && maxAge->get_value() == 0) maxAge->set_value(DEFAULT_MAX_AGE);
    update();
}

void EmitterProperties::update() {
    maxAgeLabel->set_enabled(!noExpire->get_selected());
    maxAge->set_enabled(!noExpire->get_selected());
    if (touched(independent)) node->independent = independent->get_selected();
    if (touched(angle)) node->angle = util::toInt32(angle->get_value());
    if (touched(force)) node->force = force->get_value();
    if (touched(rotate)) node->rotate = rotate->get_selected();
    if (touchedAny({noExpire, maxAge}))
        node->maxAge = noExpire->get_selected() ? NEVER_EXPIRES : util::toInt32(maxAge->get_value());
}

void EmitterProperties::commit() {
    if (auto id = Pickers::selectedClassId(picker)) node->entityClassId = *id;
    picker->removeList();
    update();
    if (auto cls = node->particleClass()) node->set_status(cls->get_name().value_or(""));
}

}  // namespace ui::nodeproperties
