/*
 * Shows a switch's start state and port type and writes both back through one handler, update,
 * whichever control was used. The panel has no commit of its own, so update is where the node gets
 * its values.
 */
#include "ui/nodeproperties/SwitchProperties.h"

#include <algorithm>

#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"

namespace ui::nodeproperties {

std::shared_ptr<SwitchProperties> SwitchProperties::create(const std::shared_ptr<logic::logic::Switch>& node) {
    return make<SwitchProperties>(node, "Switch");
}

void SwitchProperties::populate() {
    // The on member, a radio button, hides the inherited on function, so the handler helper has to
    // be qualified.
    on = addRadio("on", node->get_on(), PropertyLayout::on(&SwitchProperties::update));
    off = addRadio("off", !node->get_on(), PropertyLayout::on(&SwitchProperties::update));
    addLabel("Type:");
    type = addCombo("Number", dataTypeItems(), PropertyLayout::on(&SwitchProperties::update), nullptr, 190, 32);
    auto item = dataTypeItem(node->get_dataType());
    if (!item) {
        LOG("unknown storage type:", node->get_dataType());
        return;
    }
    type->set_selectedItem(*item);
}

void SwitchProperties::update() {
    node->set_on(on->get_selected());
    std::string shown = shownItem(*type);
    const auto& items = dataTypeItems();
    auto index = std::find(items.begin(), items.end(), shown) - items.begin();
    LOG("update switch type:", index);
    auto t = dataTypeOf(shown);
    if (!t) return;
    // Comes before set_dataType, while the node still holds its old type to compare the new one
    // with.
    node->invalidateLinks(*t);
    node->set_dataType(*t);
}

}  // namespace ui::nodeproperties
