#pragma once
// One whole number per placed object, kept equal between players: "send" sets
// it, "+" adds to it, and every evaluation fires "sync" with the object's
// number. A change goes to every connected peer; a value received from a peer
// arrives with the input index -1 and is not sent back.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace events {
class DespawnEvent;
}

namespace logic::multiplayer {

class SharedValue : public Node {
public:
    static constexpr const char* PATH = "logic.multiplayer.SharedValue";
    using Node::Node;
    static std::shared_ptr<SharedValue> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t startVal = 0;
    std::map<EntityPtr, int32_t> states;
    std::string uuid;

    int32_t get_startVal() const { return startVal; }
    int32_t set_startVal(int32_t value);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    // An object that goes takes its value with it: nothing tells it again,
    // and no later object may carry it.
    void despawned(events::DespawnEvent& event);
};

}  // namespace logic::multiplayer
