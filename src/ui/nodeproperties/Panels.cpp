#include "ui/nodeproperties/Panels.h"

#include <memory>
#include <string>

#include "logic/Node.h"
#include "logic/PropertyPanels.h"
#include "ui/nodeproperties/CollisionProperties.h"
#include "ui/nodeproperties/ControllerProperties.h"
#include "ui/nodeproperties/InViewProperties.h"
#include "ui/nodeproperties/KeyboardProperties.h"
#include "ui/nodeproperties/MouseClickProperties.h"
#include "ui/nodeproperties/MouseMoveProperties.h"
#include "ui/nodeproperties/OnceProperties.h"
#include "ui/nodeproperties/PlainProperties.h"
#include "ui/nodeproperties/ProximityProperties.h"
#include "ui/nodeproperties/TimerProperties.h"

namespace ui::nodeproperties {

namespace {

// The panel class P for nodes of P's kind; a node of another class under the
// same path (a stand-in) gets the bare panel.
template <class P>
void add(const std::string& classPath) {
    logic::PropertyPanels::registerPanel(classPath, [](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr {
        if (auto kind = std::dynamic_pointer_cast<typename P::NodeKind>(node)) return P::create(kind);
        return PropertyLayout::createBare(node);
    });
}

// Kinds that save no setting of their own, with their help links.
struct Plain {
    const char* classPath;
    const char* helpLink;
};
constexpr Plain PLAIN[] = {
    {"logic.triggers.Always", "Always"},
    {"logic.triggers.Shake", "Shake"},
    {"logic.logic.DeviceCheck", "DeviceCheck"},
    {"logic.multiplayer.PlayerCheck", ""},
};

}  // namespace

void Panels::registerAll() {
    logic::PropertyPanels::registerPanel(
        "", [](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr { return PropertyLayout::createBare(node); });
    for (const auto& plain : PLAIN) {
        std::string link = plain.helpLink;
        logic::PropertyPanels::registerPanel(plain.classPath, [link](const logic::Node::Ptr& node) -> logic::PropertyPanels::PanelPtr {
            return PlainProperties::create(node, link);
        });
    }
    add<TimerProperties>(logic::triggers::Timer::PATH);
    add<OnceProperties>(logic::triggers::Once::PATH);
    add<InViewProperties>(logic::triggers::InView::PATH);
    add<MouseClickProperties>(logic::triggers::MouseClick::PATH);
    add<MouseMoveProperties>(logic::triggers::MouseMove::PATH);
    add<KeyboardProperties>(logic::triggers::Keyboard::PATH);
    add<ControllerProperties>(logic::triggers::Controller::PATH);
    add<CollisionProperties>(logic::triggers::Collision::PATH);
    add<ProximityProperties>(logic::triggers::Proximity::PATH);
    add<ProximityNapeProperties>(logic::triggers::ProximityNape::PATH);
    add<Prox2Properties>(logic::components::Prox2::PATH);
}

}  // namespace ui::nodeproperties
