#pragma once
// Text Compare: "A" stores a text for the placed object; "B" compares it (or
// the node's `hsv` text for an object without one) with the incoming text and
// sends the signal on out of "yes" or "no". Comparisons are byte for byte.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::data {

class TextCompare : public Node {
public:
    static constexpr const char* PATH = "logic.data.TextCompare";
    static constexpr int32_t EQUALS = 0, CONTAINS = 1, STARTS_WITH = 2, CONTAINED_IN = 3;

    using Node::Node;
    static std::shared_ptr<TextCompare> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // The A of objects that received none.
    std::string hsv;
    int32_t mode = EQUALS;
    std::map<std::weak_ptr<core::Entity>, std::string, std::owner_less<std::weak_ptr<core::Entity>>> states;

    bool test(const std::string& a, const std::string& b) const;

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::data
