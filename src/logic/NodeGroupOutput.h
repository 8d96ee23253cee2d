#pragma once
// Stands for one output port of its bundle: what arrives at this node's only
// input leaves the bundle through that port.

#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace logic {

class Port;

class NodeGroupOutput : public Node {
public:
    using Node::Node;
    static constexpr const char* PATH = "logic.NodeGroupOutput";

    static std::shared_ptr<NodeGroupOutput> create(const std::weak_ptr<core::EntityClass>& entityClass,
                                                   const Json* record);

    // Id of the bundle port this node feeds; the port itself is found again by it.
    std::optional<std::string> portId;
    int32_t _dataType = 2;

    void makeRenderable(bool force = true) override;
    void updateGroupLabel();
    std::shared_ptr<Port> get_outputPort() const { return _outputPort.lock(); }
    std::shared_ptr<Port> set_outputPort(const std::shared_ptr<Port>& port);
    void remapPortId(const std::string& newGroupId);
    int32_t get_dataType() const { return _dataType; }
    int32_t set_dataType(int32_t type);
    void invalidateLinks(int32_t newType);
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void moveToNodeGroup(const std::string& groupId);
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

private:
    // Held weakly: a port the bundle dropped is gone here too.
    std::weak_ptr<Port> _outputPort;
};

}  // namespace logic
