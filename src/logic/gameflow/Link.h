#pragma once
// Opens its web address in the browser when a signal arrives. Only http and
// https addresses are opened, by the platform's opener (no shell); anything
// else becomes the node's error. "out" fires in every case.

#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace logic::gameflow {

class Link : public Node {
public:
    static constexpr const char* PATH = "logic.gameflow.Link";
    using Node::Node;
    static std::shared_ptr<Link> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::optional<std::string> url;
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
};

}  // namespace logic::gameflow
