#pragma once
// Fires "count" with the number of players (this one plus the connected peers,
// or only the peers in this level with `levelOnly`) once after it starts
// listening and again after each change, for the first object that runs.

#include <memory>

#include "logic/Node.h"

namespace display {
class Event;
}

namespace logic::multiplayer {

class PlayerCount : public Node {
public:
    static constexpr const char* PATH = "logic.multiplayer.PlayerCount";
    using Node::Node;
    static std::shared_ptr<PlayerCount> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t playerCount = 1;
    bool initialized = false;
    // The start of initialisation is logged once, not on every frame that
    // waits for a multiplayer session.
    bool initializeNoted = false;
    bool levelOnly = false;

    void initialize();
    void handlePeerUpdate(display::Event& event);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::multiplayer
