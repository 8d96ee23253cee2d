#pragma once
// The Attacher node: "on" creates an object of the chosen class centred on the
// evaluating object's origin and attaches it, so that it follows its carrier;
// "off" detaches it again, which takes it out of the level. A carrier has at
// most one attachment from one node. With `rotate` the new object takes the
// carrier's rotation and mirroring and turns with it. Networked classes follow
// the multiplayer rules of their replication policy.

#include <cstdint>
#include <map>
#include <memory>

#include "logic/Node.h"

namespace logic::components {

class Attachment : public Node {
public:
    static constexpr const char* PATH = "logic.components.Attachment";

    using Node::Node;
    static std::shared_ptr<Attachment> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The attached object turns and mirrors with its carrier.
    bool rotate = false;
    // Held weakly: the node outlives nothing of the game it was loaded with.
    std::weak_ptr<core::EntityClass> attachmentClass;
    // Carrier -> what this node attached to it. The carrier is held weakly: its
    // class owns this node.
    std::map<std::weak_ptr<core::Entity>, EntityPtr, std::owner_less<std::weak_ptr<core::Entity>>> entityToAttachment;

    int32_t get_entityClassId() const { return _entityClassId; }
    // 0 or less clears the class.
    int32_t set_entityClassId(int32_t id);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    // False (logged) when the multiplayer rules stop the signal.
    bool networkAllows(const EntityPtr& parent, const std::shared_ptr<core::EntityClass>& cls);
    int32_t _entityClassId = 0;
};

}  // namespace logic::components
