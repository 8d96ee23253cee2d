#pragma once
// A level with a real physics world made current in the world singleton,
// object classes with sprites of a chosen size, and placed objects built the
// way a level builds them. Every registry the physics touches is put back to
// its start state around each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/World.h"
#include "messages/MessageClasses.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "server/NetworkRegistry.h"
#include "util/TagRegistry.h"

namespace simtest {

using core::Entity;
using core::EntityClass;

class SimFixture : public ::testing::Test {
public:
    static void resetStatics() {
        game::World::resetInstance();
        util::NetworkRegistry::resetInstance();
        util::TagRegistry::resetInstance();
        sim::CollisionListenerRegistry::resetInstance();
        sim::CollisionMerger::blacklistedEntityIds.clear();
        sim::NapeSim::_drag = 0.015;
        BuilderState::mode = BuilderState::PLAY_MODE;
        BuilderState::FPS = 30;
        Grid::resetSize();
    }

protected:
    void SetUp() override {
        // Before the first serializer (the registry's) fixes the class list.
        server::MessageClasses::registerAll();
        resetStatics();
        game::World::get_instance()->gravityY = 10;
        level = std::make_shared<game::Level>(7);
        world = std::make_shared<sim::NapeSim>();
        level->simulator = world;
        game::World::get_instance()->currentLevel = level;
    }

    void TearDown() override {
        for (auto& e : made)
            if (e->entityClass) e->cleanup();
        made.clear();
        if (world) world->cleanup();
        level.reset();
        world.reset();
        resetStatics();
    }

    // A class whose sprite's visible pixels are w x h at (0, 0).
    static std::shared_ptr<EntityClass> makeClass(int32_t id, double w = 32, double h = 32, bool moves = true,
                                                  const char* collider = nullptr) {
        int bw = std::max(1, int(std::ceil(w))), bh = std::max(1, int(std::ceil(h)));
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(bw, bh, true, 0xFF00FF00), 1);
        cls->set_id(id);
        cls->set_name("C" + std::to_string(id));
        cls->set_moves(moves);
        cls->gravityEnabled = true;
        if (collider) cls->collider = collider;
        setBounds(*cls, w, h);
        return cls;
    }

    static void setBounds(EntityClass& cls, double w, double h) {
        auto& img = *cls.get_image();
        img.bounds = display::Rectangle(0, 0, w, h);
        img.boundCenter = display::Point(std::trunc(w * 0.5), std::trunc(h * 0.5));
        img.boundRadius = std::max(1, int(std::trunc(std::max(w, h) * 0.5)) - 1);
    }

    // A placed object of the class at (x, y) with its body built by the level's world.
    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t x = 0, int32_t y = 0,
                                  int32_t id = 1) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        made.push_back(e);
        e->rebuildPhysics(world);
        return e;
    }

    static std::shared_ptr<core::NapePhysics> wrapperOf(const std::shared_ptr<Entity>& e) {
        return std::dynamic_pointer_cast<core::NapePhysics>(e->physics);
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world->update();
    }

    std::shared_ptr<game::Level> level;
    std::shared_ptr<sim::NapeSim> world;
    std::vector<std::shared_ptr<Entity>> made;
};

}  // namespace simtest
