#pragma once
// Sets the simulated time of one physics step from a signal (1 to 60; 30 is
// normal speed), so the game's physics runs faster or slower while the frame
// loop keeps its pace. Every reset brings the normal rate back.

#include <memory>

#include "logic/Node.h"

namespace logic::gameflow {

class FrameRate : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.FrameRate";
    using Node::Node;
    static std::shared_ptr<FrameRate> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::gameflow
