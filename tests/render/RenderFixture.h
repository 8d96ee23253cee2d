/*
 * Gives render tests a bare world with one empty level, and helpers to make one-colour classes and
 * place objects of them. SetUp resets the shared state and then makes the level current, and place
 * files each object under that level's id. Placed objects are held in made until TearDown, which
 * drops them and the level before resetting again.
 */
#pragma once
// Placed objects on a plain level that is the world's current level, with the
// registries they touch put back to their start state around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Builder.h"
#include "appstate/ScaleMode.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/World.h"
#include "appstate/Grid.h"
#include "render/Profiler.h"
#include "util/TagRegistry.h"

namespace rendertest {

using core::Entity;
using core::EntityClass;

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the world is fetched, because it discards the old instance.
        reset();
        auto world = game::World::get_instance();
        world->_viewWidth = 768;
        world->_viewHeight = 320;
        level = std::make_shared<game::Level>(7);
        level->bgLayer = std::make_shared<display::Sprite>();
        world->currentLevel = level;
    }

    void TearDown() override {
        // Attachments are cleared only on objects that still have a class.
        for (auto& e : made)
            if (e->entityClass) e->attachments.clear();
        made.clear();
        level.reset();
        reset();
    }

    static void reset() {
        game::World::resetInstance();
        util::TagRegistry::resetInstance();
        util::Profiler::resetForTests();
        Builder::mode = Builder::PLAY_MODE;
        Builder::scaleMode = ScaleMode::Letterbox;
        Grid::resetSize();
        Grid::set_editingLayer(1);
        // Time stands at 0 until a test advances it, so measured spans are exact.
        display::Clock::useManual(0);
    }

    // A class whose sprite is a w x h bitmap of one colour.
    static std::shared_ptr<EntityClass> makeClass(int32_t id, int32_t gameLayer = 1, uint32_t argb = 0xFF00FF00,
                                                  int w = 32, int h = 32) {
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(w, h, true, argb), 1);
        cls->set_id(id);
        cls->set_name("Class" + std::to_string(id));
        cls->set_gameLayer(gameLayer);
        return cls;
    }

    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t x = 0, int32_t y = 0) {
        // The image is cloned, so a test can change one object's bounds without touching the class
        // or its other objects.
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        made.push_back(e);
        return e;
    }

    std::shared_ptr<game::Level> level;
    std::vector<std::shared_ptr<Entity>> made;
};

}  // namespace rendertest
