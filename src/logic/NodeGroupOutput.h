#pragma once
// Stands for one output port of its bundle: what arrives at this node's only
// input leaves the bundle through that port.

#include <memory>
#include <optional>
#include <string>

#include "logic/NodeGroupEndpoint.h"

namespace logic {

class Port;

class NodeGroupOutput : public NodeGroupEndpoint {
public:
    using NodeGroupEndpoint::NodeGroupEndpoint;
    static constexpr const char* PATH = "logic.NodeGroupOutput";

    static std::shared_ptr<NodeGroupOutput> create(const std::weak_ptr<core::EntityClass>& entityClass,
                                                   const Json* record);

    // Forced unless the caller says false: drawn again, it lays its port out anew.
    void makeRenderable(std::optional<bool> force = std::nullopt) override;
    void updateGroupLabel();
    // A tag written back by undo shows on the bundle port too.
    void syncState() override { updateGroupLabel(); }
    std::shared_ptr<Port> get_outputPort() const { return _outputPort.lock(); }
    std::shared_ptr<Port> set_outputPort(const std::shared_ptr<Port>& port);
    // Keeps 1, 3 or 4 (else 2) on this node's input and the bundle port.
    int32_t set_dataType(int32_t type) override;
    void invalidateLinks(int32_t newType);
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void moveToNodeGroup(const std::string& groupId);
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

protected:
    char direction() const override { return 'o'; }

private:
    // Held weakly: a port the bundle dropped is gone here too.
    std::weak_ptr<Port> _outputPort;
};

}  // namespace logic
