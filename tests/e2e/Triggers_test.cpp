// Trigger nodes in the running program, against the level's own physics world.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Level.h"
#include "game/Library.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"

namespace {

using pebbletest::Program;

// Counts the signals it receives per object.
struct Counter : logic::Node {
    using Node::Node;
    std::map<std::string, int> hits;
    void evaluate(const EntityPtr& e, int32_t, logic::Value, const logic::Text&, const logic::List&) override {
        ++hits[e ? e->name : "none"];
    }
};

// Gives a loaded class a trigger from a saved record, wired to a counter.
std::shared_ptr<Counter> addTrigger(const std::shared_ptr<core::EntityClass>& cls, const std::string& path,
                                    const logic::Node::Json& record) {
    if (!cls->behaviorComponent) cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    auto node = logic::Node::create(path, cls, &record);
    auto counter = std::make_shared<Counter>(cls);
    counter->setup(nullptr, 1, 0, nullptr, nullptr);
    cls->behaviorComponent->nodes[node] = true;
    cls->behaviorComponent->nodes[counter] = true;
    cls->triggers.push_back(node);
    cls->sortTriggers();
    auto link = std::make_shared<logic::Link>();
    link->connect(counter->inputs.at(0), node->outputs.at(0));
    auto level = game::World::get_instance()->get_level();
    for (const auto& [key, entity] : level->entities)
        if (entity->entityClass == cls) level->makeSmartObject(entity);
    return counter;
}

TEST_F(Program, PebblesLandingOnTheMergedGroundFireTheirCollisionTriggerAndRestingDoesNot) {
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    auto pebble = world->library->byName(std::string("Pebble"));
    auto ground = world->library->byName(std::string("Ground"));
    ASSERT_NE(pebble, nullptr);
    ASSERT_NE(ground, nullptr);
    auto counter = addTrigger(pebble, "logic.triggers.Collision",
                              {{"inputCount", 0}, {"outputCount", 1}, {"name", "Collision"},
                               {"targetClassId", ground->get_id()}, {"targetEntityId", 0},
                               {"collisionFilter", 2}, {"delay", 0}});
    logic::Node::resetAll(false);  // as a level load does: the node listens to the level's world
    // The pebbles fall from where they were placed and come to rest on the ground.
    steps(450);
    size_t pebbles = 0;
    for (const auto& [key, entity] : world->get_level()->entities)
        if (entity->entityClass == pebble) ++pebbles;
    ASSERT_GT(pebbles, 0u);
    // Each pebble hit the ground at its bottom (once per bounce).
    EXPECT_EQ(counter->hits.size(), pebbles);
    auto landed = counter->hits;
    for (const auto& [name, n] : landed) EXPECT_GE(n, 1) << name;
    steps(60);
    EXPECT_EQ(counter->hits, landed);
}

}  // namespace
