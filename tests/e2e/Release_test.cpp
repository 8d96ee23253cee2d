// What the program made goes away with it: nothing it loaded keeps itself alive.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "game/Level.h"
#include "game/Library.h"
#include "server/NetworkRegistry.h"

namespace {

using pebbletest::Program;

TEST_F(Program, ClassesAndObjectsAreFreedOnceTheProgramLetsGo) {
    launch();
    ASSERT_TRUE(playing());
    steps(30);
    auto world = game::World::get_instance();
    std::vector<std::weak_ptr<core::EntityClass>> classes;
    for (const auto& list : {world->library->get_allFG(), world->library->get_allBG(), world->library->get_allUI()})
        for (const auto& cls : list) classes.push_back(cls);
    std::vector<std::weak_ptr<core::Entity>> objects;
    for (const auto& [key, entity] : world->get_level()->entities) objects.push_back(entity);
    ASSERT_FALSE(classes.empty());
    ASSERT_FALSE(objects.empty());
    // As at exit: the program, the world and the objects carried between levels
    // are let go; nothing is unloaded or cleaned up first.
    world.reset();
    app.reset();
    game::World::resetInstance();
    game::Level::globals.clear();
    // Networked objects sit in the network registry, which goes at exit as
    // the world does.
    util::NetworkRegistry::resetInstance();
    size_t classesLeft = 0, objectsLeft = 0;
    for (const auto& c : classes) classesLeft += !c.expired();
    for (const auto& o : objects) objectsLeft += !o.expired();
    EXPECT_EQ(classesLeft, 0u);
    EXPECT_EQ(objectsLeft, 0u);
}

}  // namespace
