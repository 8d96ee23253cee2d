/*
 * Fills the proximity settings panel from a node and writes the user's changes back, as one
 * template compiled for three node kinds. populate() makes the widgets and must run before the
 * other methods, which dereference them; a widget whose setting the kind lacks stays null and is
 * reached only inside if constexpr. Mode, shape, tick boxes and delay go to the node as they
 * change, while target and distance wait for commit(). Grid's static preview is shared state, so
 * commit() sets its size back to 0.
 */
#include "ui/nodeproperties/ProximityPanel.h"

#include "display/Listener.h"
#include "logic/components/Prox2.h"
#include "logic/triggers/Proximity.h"
#include "logic/triggers/ProximityNape.h"
#include "appstate/Grid.h"
#include "ui/nodeproperties/Pickers.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

template <class Kind>
void ProximityPanel<Kind>::populate() {
    auto& n = *this->node;
    entityClassPicker = Pickers::classPicker(this->vBox, -1, n.get_targetClassId());
    entityPicker = Pickers::objectPicker(true, entityClassPicker, n.get_targetEntityId());
    entityClassPicker->setSize(200, 32);
    entityPicker->setSize(200, 32);
    // The pickers come from Pickers, not from the base's builders, so they are watched by hand;
    // otherwise commit() would count neither as touched and drop a newly chosen target.
    for (const auto& picker : {entityClassPicker, entityPicker}) this->watch(picker, "select");

    auto distanceRow = this->addRow();
    this->addLabel("Distance:", 60, 32, distanceRow, 0, 6);
    threshold = this->addStepper(n.threshold, 4, std::nullopt, this->on(&ProximityPanel::updateSize), distanceRow);
    if constexpr (HAS_SHAPE) Grid::set_proximityShape(n.shape);
    // The change handler covers later edits, so the opening size is sent here. It is read from the
    // stepper, not the node: a stored 2 is clamped to 4 and previewed as 4.
    Grid::set_proximitySize(util::toInt32(threshold->get_value()));

    if constexpr (HAS_SHAPE) {
        auto shapeRow = this->addRow();
        this->addLabel("Shape:", 60, 32, shapeRow, 0, 6);
        shape = this->addCombo(n.shape != 0 ? "Box" : "Circle", {"Circle", "Box"},
                               this->on(&ProximityPanel::onShapeSelect), shapeRow, 100, 32);
        shape->set_selectedIndex(n.shape);
    }
    firstObject = this->addRadio("Output first object found", n.firstObject, this->on(&ProximityPanel::setMode));
    closestObject = this->addRadio("Output closest object found", n.nearestOnly, this->on(&ProximityPanel::setMode));
    allObjects = this->addRadio("Output all objects found", n.allObjects, this->on(&ProximityPanel::setMode));
    if constexpr (HAS_ONCE) once = this->addCheckBox("Only trigger once", n.once, this->on(&ProximityPanel::setRepeat));
    if constexpr (HAS_SHAPE)
        containsObj = this->addCheckBox("Contains targets completely", n.contains,
                                        this->on(&ProximityPanel::setRepeat));
    if constexpr (HAS_ONCE) {
        auto delayRow = this->addRow();
        delayLabel = this->addLabel("Repeat Delay:", 80, 32, delayRow, 0, 8);
        delay = this->addStepperLimited(0, std::nullopt, n.delay, this->on(&ProximityPanel::setRepeat), delayRow);
        delayLabel->set_enabled(!once->get_selected());
        delay->set_enabled(!once->get_selected());
    }
}

template <class Kind>
void ProximityPanel<Kind>::updateSize() {
    Grid::set_proximitySize(util::toInt32(threshold->get_value()));
}

// Copies all three buttons, not just the clicked one: choosing one clears the others in its group,
// and their flags must drop with it.
template <class Kind>
void ProximityPanel<Kind>::setMode() {
    auto& n = *this->node;
    n.nearestOnly = closestObject->get_selected();
    n.firstObject = firstObject->get_selected();
    n.allObjects = allObjects->get_selected();
}

template <class Kind>
void ProximityPanel<Kind>::setRepeat() {
    auto& n = *this->node;
    if constexpr (HAS_ONCE) n.once = once->get_selected();
    if constexpr (HAS_SHAPE) n.contains = containsObj->get_selected();
    if constexpr (HAS_ONCE) {
        delayLabel->set_enabled(!n.once);
        delay->set_enabled(!n.once);
        // This handler also serves the tick boxes. A stored delay of -5 is refused by the stepper,
        // which shows 0, so ticking a box must not write that 0 over it.
        if (this->touched(delay)) n.delay = util::toInt32(delay->get_value());
    }
    this->vBox->invalidate();
}

template <class Kind>
void ProximityPanel<Kind>::onShapeSelect() {
    // Explicit instantiation compiles this method for every kind, so the body needs the guard even
    // where no shape list exists.
    if constexpr (HAS_SHAPE) {
        this->node->shape = shape->get_selectedIndex() == 0 ? 0 : 1;
        Grid::set_proximityShape(this->node->shape);
    }
}

template <class Kind>
void ProximityPanel<Kind>::commit() {
    auto& n = *this->node;
    // A new class refills the object list, so the object follows either picker.
    const bool aimed = this->touchedAny({entityClassPicker, entityPicker});
    // One pick stores both ids, so choosing just an object also saves the class shown with it. The
    // test is for a present value, so an id of 0 would still be written.
    if (auto classId = Pickers::selectedClassId(entityClassPicker); classId && aimed) n.set_targetClassId(*classId);
    if (auto objectId = Pickers::selectedObjectId(entityPicker); objectId && aimed) n.set_targetEntityId(*objectId);
    entityPicker->removeList();
    entityClassPicker->removeList();
    if (this->touched(threshold)) n.threshold = util::toInt32(threshold->get_value());
    if constexpr (HAS_ONCE) n.once = once->get_selected();
    if constexpr (HAS_SHAPE) {
        n.contains = containsObj->get_selected();
        shape->removeEventListener("select", display::Listener(shape, "panelSelect", nullptr));
        shape->removeList();
    }
    if (this->touchedAny({firstObject, closestObject, allObjects})) setMode();
    Grid::set_proximitySize(0);
}

// The method bodies live in this .cpp, so a new node kind needs its own line here or its panel
// fails to link.
template class ProximityPanel<logic::triggers::Proximity>;
template class ProximityPanel<logic::triggers::ProximityNape>;
template class ProximityPanel<logic::components::Prox2>;

}  // namespace ui::nodeproperties
