#pragma once
// The Random node: "new" sends a whole number drawn between two bounds, both
// of which can come out. The bounds are the node's settings; "min" and "max"
// replace them for one placed object.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "logic/logic/LogicNode.h"

namespace logic::logic {

class Random : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Random";

    // The program-wide source of reals in [0, 1): by default the generator of
    // the expression language's Math.random, so one seed drives both.
    static std::function<double()> source;
    static void resetSourceForTests();

    using LogicNode::LogicNode;
    static std::shared_ptr<Random> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    struct Bounds {
        int32_t min;
        int32_t max;
    };

    int32_t min = 0;
    int32_t max = 10;
    // Bounds of the objects that received "min" or "max"; held weakly so that
    // a removed object does not stay alive in its class's node.
    std::map<std::weak_ptr<core::Entity>, Bounds, std::owner_less<std::weak_ptr<core::Entity>>> states;

    // floor(r * (max - min) + min + 0.5), cut to 32 bits.
    static int32_t generate(int32_t min, int32_t max);

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    void syncState() override;
    // The status line: the two bounds joined by "-".
    void showRange(int32_t lo, int32_t hi);
};

}  // namespace logic::logic
