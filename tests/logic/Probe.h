#pragma once
// Test node kinds: a probe that records every signal it receives and passes
// it on, and a trigger that fires once per poll.

#include <memory>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace logictest {

struct Seen {
    std::string node;
    int32_t index;
    logic::Value value;
    logic::Text text;
};

// Every signal seen by any probe, in order.
std::vector<Seen>& journal();

class Probe : public logic::Node {
public:
    using Node::Node;
    static constexpr const char* PATH = "test.Probe";
    static std::shared_ptr<Probe> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record,
                                       int32_t nIn = 1, int32_t nOut = 1);
    double gain = 1;
    bool passOn = true;
    bool record = true;
    int32_t resets = 0;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list = nullptr) override;
    void reset(bool) override { ++resets; }
};

class Pulse : public logic::Node {
public:
    using Node::Node;
    static constexpr const char* PATH = "test.Pulse";
    static std::shared_ptr<Pulse> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);
    int32_t filter = 0;
    void trigger(const EntityPtr& e, double time) override;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list) override;
    std::optional<int32_t> collisionTriggerFilter() const override {
        return filter ? std::optional<int32_t>(filter) : std::nullopt;
    }
};

// Registers both kinds under their paths.
void registerKinds();

}  // namespace logictest
