/*
 * Creates the three proximity panels through the inherited make() and then sets what differs from
 * the base's defaults. Both triggers pass the same help link, the component its own.
 */
#include "ui/nodeproperties/ProximityProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<ProximityProperties> ProximityProperties::create(
    const std::shared_ptr<logic::triggers::Proximity>& node) {
    auto panel = make<ProximityProperties>(node, "triggers-proximity");
    // Set after make(), because the base derives its own height from the content right after
    // populate().
    panel->h = 250;
    return panel;
}

std::shared_ptr<ProximityNapeProperties> ProximityNapeProperties::create(
    const std::shared_ptr<logic::triggers::ProximityNape>& node) {
    auto panel = make<ProximityNapeProperties>(node, "triggers-proximity");
    panel->h = 250;
    panel->fadeBG = true;
    return panel;
}

std::shared_ptr<Prox2Properties> Prox2Properties::create(const std::shared_ptr<logic::components::Prox2>& node) {
    auto panel = make<Prox2Properties>(node, "Proximity");
    panel->h = 250;
    panel->fadeBG = true;
    return panel;
}

}  // namespace ui::nodeproperties
