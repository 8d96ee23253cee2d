#pragma once
// Shared set-up of the engine tests: a fresh class, the test kinds, a clean
// journal, and a helper that joins two ports.

#include <gtest/gtest.h>

#include <memory>

#include "Probe.h"
#include "core/EntityClass.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "util/UUID.h"

namespace logictest {

// 16 hexadecimal digits, the form of a fresh node id.
inline bool isUuid(const std::string& id) {
    return id.size() == 16 && id.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        util::UUID::resetForTests();
        registerKinds();
        journal().clear();
        cls = core::EntityClass::create(nullptr, 1);
        cls->set_name(std::string("Hero"));
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    }
    void TearDown() override {
        if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
    }

    std::shared_ptr<Probe> probe(const std::string& name, double x = 0, double y = 0, int32_t nIn = 1,
                                 int32_t nOut = 1) {
        auto p = Probe::make(cls, nullptr, nIn, nOut);
        p->name = name;
        p->evalPos.x = x;
        p->evalPos.y = y;
        p->behaviorType = Probe::PATH;
        cls->behaviorComponent->nodes[p] = true;
        return p;
    }

    static std::shared_ptr<logic::Link> join(const std::shared_ptr<logic::Node>& from, int32_t o,
                                             const std::shared_ptr<logic::Node>& to, int32_t i) {
        auto link = std::make_shared<logic::Link>();
        link->connect(to->inputs.at(i), from->outputs.at(o));
        return link;
    }

    static std::vector<std::string> seenNames() {
        std::vector<std::string> names;
        for (const auto& s : journal()) names.push_back(s.node);
        return names;
    }

    std::shared_ptr<core::EntityClass> cls;
};

}  // namespace logictest
