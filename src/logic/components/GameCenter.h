#pragma once
// The Leader Board node: "score" reports the arriving value (cut to a whole
// number) to the named leaderboard of the platform's game-centre service,
// "display" asks the service to show it; both pass the signal on unchanged.
// The first node of a run initialises the service.

#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::components {

class GameCenter : public Node {
public:
    static constexpr const char* PATH = "logic.components.GameCenter";

    // Set once the first node has initialised the service.
    static bool gcInitialized;

    using Node::Node;
    static std::shared_ptr<GameCenter> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::string leaderboardID = "default";

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
