#pragma once
// The settings panels of the bundle input and output nodes (see EndpointPanel).

#include <memory>
#include <string>

#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "ui/nodeproperties/EndpointPanel.h"

namespace ui::nodeproperties {

class NodeGroupInputProperties : public EndpointPanel<logic::NodeGroupInput> {
public:
    static std::shared_ptr<NodeGroupInputProperties> create(const std::shared_ptr<logic::NodeGroupInput>& node);
    std::string className() const override { return "NodeGroupInputProperties"; }

private:
    friend class NodePanel<logic::NodeGroupInput>;
    NodeGroupInputProperties() = default;
};

class NodeGroupOutputProperties : public EndpointPanel<logic::NodeGroupOutput> {
public:
    static std::shared_ptr<NodeGroupOutputProperties> create(const std::shared_ptr<logic::NodeGroupOutput>& node);
    std::string className() const override { return "NodeGroupOutputProperties"; }

private:
    friend class NodePanel<logic::NodeGroupOutput>;
    NodeGroupOutputProperties() = default;
};

}  // namespace ui::nodeproperties
