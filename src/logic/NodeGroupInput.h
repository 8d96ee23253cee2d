#pragma once
// Stands for one input port of its bundle: what arrives at that port leaves
// this node through its only output.

#include <memory>
#include <optional>
#include <string>

#include "logic/NodeGroupEndpoint.h"

namespace logic {

class NodeGroupInput : public NodeGroupEndpoint {
public:
    using NodeGroupEndpoint::NodeGroupEndpoint;
    static constexpr const char* PATH = "logic.NodeGroupInput";

    static std::shared_ptr<NodeGroupInput> create(const std::weak_ptr<core::EntityClass>& entityClass,
                                                  const Json* record);

    // Never forced, whatever the caller passes.
    void makeRenderable(std::optional<bool> force = std::nullopt) override;
    // Shows the tag (first 6 characters) on the bundle port.
    void updateGroupLabel();
    // Keeps 1-4 (else 2) on this node, its output and the bundle port.
    int32_t set_dataType(int32_t type) override;
    // Cuts every link on both sides when the type is about to change.
    void invalidateLinks(int32_t newType);
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void syncState() override { updateGroupLabel(); }
    // Leaves the current bundle's ports for a port on the bundle `groupId`.
    void moveToNodeGroup(const std::string& groupId);
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

protected:
    char direction() const override { return 'i'; }
};

}  // namespace logic
