#pragma once
// Picks the level to switch to: the next or previous one in the world's order,
// the current one again, or a level by name; the frame loop switches once the
// level's switch delay has run out. "get" reports the current level's number.

#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace logic::gameflow {

class NextLevel : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.NextLevel";
    using Node::Node;
    static std::shared_ptr<NextLevel> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::optional<std::string> levelName;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    // The status shows the level's name; a name taken away (by undo) clears
    // what it showed, as a null status would keep the old text.
    void syncState() override {
        set_status(levelName ? levelName : (_status ? std::optional<std::string>("") : std::nullopt));
    }
};

}  // namespace logic::gameflow
