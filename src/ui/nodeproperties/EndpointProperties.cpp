#include "ui/nodeproperties/EndpointProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<NodeGroupInputProperties> NodeGroupInputProperties::create(
    const std::shared_ptr<logic::NodeGroupInput>& node) {
    return make<NodeGroupInputProperties>(node, "NewInput");
}

std::shared_ptr<NodeGroupOutputProperties> NodeGroupOutputProperties::create(
    const std::shared_ptr<logic::NodeGroupOutput>& node) {
    return make<NodeGroupOutputProperties>(node, "NewOutput");
}

}  // namespace ui::nodeproperties
