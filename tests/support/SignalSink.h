#pragma once
// A node that records every signal it receives, for tests of node kinds:
// wired so that its input i stands for output i of the node under test.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logic/Link.h"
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
    // A sink wired to every output of n, its input i to output i.
    static std::shared_ptr<Sink> attachTo(const logic::Node& n) {
        auto sink = std::make_shared<Sink>();
        sink->name = "sink";
        sink->setup(nullptr, static_cast<int32_t>(n.outputs.size()), 0);
        for (size_t i = 0; i < n.outputs.size(); ++i)
            std::make_shared<logic::Link>()->connect(sink->inputs[i], n.outputs[i]);
        return sink;
    }
};

// A node record as the editor saves it: the card's port counts plus settings.
inline logic::Node::Json nodeRecord(int32_t nIn, int32_t nOut,
                                    const logic::Node::Json& settings = logic::Node::Json::object()) {
    logic::Node::Json r = {{"inputCount", nIn}, {"outputCount", nOut}, {"name", "n"}, {"x", 0}, {"y", 0}};
    for (auto& [k, v] : settings.items()) r[k] = v;
    return r;
}

}  // namespace testsupport
