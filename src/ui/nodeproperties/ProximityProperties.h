/*
 * Binds the shared proximity panel to its three node kinds. Each class adds just a factory and a
 * class name; widgets, populate() and commit() are inherited from the template.
 */
#pragma once
// The settings panels of the two proximity triggers and of the Proximity
// component (see ProximityPanel).

#include <memory>
#include <string>

#include "logic/components/Prox2.h"
#include "logic/triggers/Proximity.h"
#include "logic/triggers/ProximityNape.h"
#include "ui/nodeproperties/ProximityPanel.h"

namespace ui::nodeproperties {

class ProximityProperties : public ProximityPanel<logic::triggers::Proximity> {
public:
    static std::shared_ptr<ProximityProperties> create(const std::shared_ptr<logic::triggers::Proximity>& node);
    std::string className() const override { return "ProximityProperties"; }

private:
    // The constructor is private so that panels come from create() and live in a shared_ptr.
    // Friendship names one exact specialization, so this argument must match the node kind given
    // to ProximityPanel above, or the base can no longer construct the panel.
    friend class NodePanel<logic::triggers::Proximity>;
    ProximityProperties() = default;
};

class ProximityNapeProperties : public ProximityPanel<logic::triggers::ProximityNape> {
public:
    static std::shared_ptr<ProximityNapeProperties> create(
        const std::shared_ptr<logic::triggers::ProximityNape>& node);
    std::string className() const override { return "ProximityNapeProperties"; }

private:
    friend class NodePanel<logic::triggers::ProximityNape>;
    ProximityNapeProperties() = default;
};

class Prox2Properties : public ProximityPanel<logic::components::Prox2> {
public:
    static std::shared_ptr<Prox2Properties> create(const std::shared_ptr<logic::components::Prox2>& node);
    std::string className() const override { return "Prox2Properties"; }

private:
    friend class NodePanel<logic::components::Prox2>;
    Prox2Properties() = default;
};

}  // namespace ui::nodeproperties
