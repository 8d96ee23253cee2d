#pragma once
// A node that records every signal it receives, for tests of node kinds:
// wired so that its input i stands for output i of the node under test.

#include <cstdint>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace testsupport {

struct Sent {
    int32_t output;
    std::string entity;
    logic::Value value;
    logic::Text text;
    logic::List list;
};

class Sink : public logic::Node {
public:
    using Node::Node;
    std::vector<Sent> sent;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list) override {
        sent.push_back({index, e ? e->name : std::string("null"), value, text, list});
    }
};

}  // namespace testsupport
