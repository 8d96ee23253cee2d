/*
 * Builds a small graph of nodes for each test and clears the engine's shared state afterwards.
 * Nodes go into the class's node map and, in a separate step, onto a canvas; their group decides
 * which one, so it is set first. Signals started by a test leave entries in a global journal,
 * which seenNames() turns into a list of names to compare. Since registries, canvases and the
 * journal are static, a derived fixture has to call this SetUp and TearDown from its own.
 */
#pragma once
// Shared set-up of the engine tests: a fresh class, the test kinds, a clean
// journal, and a helper that joins two ports.

#include <gtest/gtest.h>

#include <memory>

#include "Probe.h"
#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "logic/LiveMode.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "ui/BehaviorWindow.h"
#include "logic/Workbench.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "util/UUID.h"

namespace logictest {

// 16 hexadecimal digits, the form of a fresh node id.
inline bool isUuid(const std::string& id) {
    // Both conditions are needed: "00000000000000e1" passes, while a 15-digit string fails on
    // length and a "g" anywhere fails the search. Either letter case is accepted.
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
        // The class's nodes go first, while the registries and canvases reset below still exist.
        // The check allows for a test that has dropped the component.
        if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
        logic::NodeGroup::resetStatics();
        ui::Workbench::resetStatics();
        ui::BehaviorWindow::instance.reset();
        logic::LiveMode::reset();
        logic::Node::timingEnabled = false;
        logic::Node::resetTiming();
        BuilderState::live = false;
        display::Clock::useSystem();
    }

    // A bundle as the editor makes one: empty, registered, on the class's canvas.
    std::shared_ptr<logic::NodeGroup> bundle(const std::string& name, const std::string& group = "") {
        auto g = logic::NodeGroup::create(cls, nullptr);
        g->name = name;
        g->set_group(group);
        g->initGroup();
        cls->behaviorComponent->nodes[g] = true;
        g->addToWorkbench(false);
        return g;
    }

    // Bundle Input and Output nodes made on the open canvas of the bundle.
    template <typename Kind>
    std::shared_ptr<Kind> inside(const std::shared_ptr<logic::NodeGroup>& g, double y = 0) {
        // Kind::create is not told the bundle, so it has to find its canvas open on top of the
        // stack. Popping right after creation puts back the canvas that was open before.
        ui::Workbench::push(g->childWorkbench);
        auto n = Kind::create(cls, nullptr);
        ui::Workbench::pop();
        n->evalPos.y = y;
        cls->behaviorComponent->nodes[n] = true;
        n->addToWorkbench(false);
        n->makeRenderable();
        return n;
    }

    // A probe placed in a bundle.
    std::shared_ptr<Probe> probeIn(const std::shared_ptr<logic::NodeGroup>& g, const std::string& name, double y = 0) {
        auto p = probe(name, 0, y);
        p->set_group(g->get_id());
        p->addToWorkbench(false);
        return p;
    }

    // Adds the probe to the class but to no canvas. Tests that need it on one call addToWorkbench
    // themselves, after any change of group.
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
        // The input goes first here, the reverse of this helper's own from-to order. A port index
        // out of range throws from at().
        link->connect(to->inputs.at(i), from->outputs.at(o));
        return link;
    }

    // Keeps the order of the signals and any repeats, so comparing lists also catches a node that
    // ran twice.
    static std::vector<std::string> seenNames() {
        std::vector<std::string> names;
        for (const auto& s : journal()) names.push_back(s.node);
        return names;
    }

    std::shared_ptr<core::EntityClass> cls;
};

}  // namespace logictest
