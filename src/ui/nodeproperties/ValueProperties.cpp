/*
 * Edits a number's label, start value and rounding mode. Each control has its own handler that
 * writes to the node at once. At commit a changed value is written again at full precision; if
 * only the mode changed, the stored value is sent again so that the mode takes hold. The label is
 * saved last.
 */
#include "ui/nodeproperties/ValueProperties.h"

#include <cmath>
#include <vector>

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<ValueProperties> ValueProperties::create(const std::shared_ptr<logic::logic::Value>& node) {
    return make<ValueProperties>(node, "Number");
}

namespace {
// Order matters: an entry's index plus 1 is the node's roundMode.
const std::vector<std::string> ROUND_MODES{"No Rounding", "Round to nearest integer", "Round up", "Round down"};
}

void ValueProperties::populate() {
    addLabel("Label:");
    tagText = addInput(node->get_tag().value_or(""), on(&ValueProperties::updateTag), nullptr, 116, 32);
    addLabel("Current value:");
    stepper = addStepper(node->get_startVal(), std::nullopt, std::nullopt, on(&ValueProperties::step));
    stepper->setSize(116, 32);
    stepper->set_labelPrecision(4);
    roundMode = addCombo("No Rounding", ROUND_MODES, on(&ValueProperties::update), nullptr, 190, 32);
    int32_t mode = node->roundMode;
    LOG("select round mode:", mode);
    // Valid modes are 1 to 4; anything else leaves the list at its first caption and the node's
    // mode as stored.
    if (mode < 1 || mode > 4) {
        LOG("unknown rounding mode:", mode);
        return;
    }
    roundMode->set_selectedIndex(mode - 1);
    // Mode 3 gives entry 2, "Round up"; mode 1 needs no new caption, since the list was created
    // showing it.
    if (mode > 1) roundMode->setLabelButtonLabel(ROUND_MODES[mode - 1]);
}

double ValueProperties::roundTo4(double value) { return std::floor(value * 10000 + 0.5) / 10000.0; }

void ValueProperties::updateTag() { node->set_tag(tagText->get_text()); }

void ValueProperties::step() { node->set_startVal(roundTo4(stepper->get_value())); }

void ValueProperties::update() {
    int32_t index = roundMode->get_selectedIndex();
    LOG("update round mode:", index);
    // An index outside the four entries, such as -1, leaves the mode alone.
    if (index >= 0 && index <= 3) node->roundMode = index + 1;
}

void ValueProperties::commit() {
    // A new rounding mode applies to the start value as the panel closes;
    // an untouched stepper hands on the value as saved, not as it shows it.
    if (touched(stepper)) node->set_startVal(stepper->get_value());
    else if (touched(roundMode)) node->set_startVal(node->get_startVal());
    commitTag(tagText->get_text());
}

}  // namespace ui::nodeproperties
