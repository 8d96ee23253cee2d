#pragma once
// Levels under test: a recording physics world and render surface made for
// every level load, object classes in the world's library, object records
// answered from packaged replies (or the loopback back end), and every static
// the level touches put back around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "model/BehaviorComponent.h"
#include "render/IRenderSurface.h"
#include "server/BackendFixture.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "server/RESTClient.h"
#include "server/RestUrl.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/ISim.h"
#include "ui/ConnectionAlert.h"
#include "appstate/Grid.h"
#include "server/NetworkRegistry.h"
#include "util/TagRegistry.h"

namespace leveltest {

using core::Entity;
using core::EntityClass;
using game::Level;
using Json = nlohmann::ordered_json;

// Only counts calls: no body is ever moved, so positions in a test change only through the level
// or the test itself.
struct FakeSim : sim::ISim {
    int updates = 0, renders = 0, cleanups = 0, bodies = 0, destroyed = 0;
    void addBody(const std::shared_ptr<Entity>&, bool, bool) override { ++bodies; }
    void destroyPhysics(const std::shared_ptr<core::IPhysics>&) override { ++destroyed; }
    void cleanup() override { ++cleanups; }
    void update() override { ++updates; }
    void render() override { ++renders; }
};

// Keeps shared pointers to what it was given, so an object stays alive and comparable after the
// level lets go of it.
struct FakeSurface : render::IRenderSurface {
    std::vector<std::shared_ptr<Entity>> inserted;
    std::vector<std::pair<std::shared_ptr<Entity>, bool>> removed;
    // Runs parallel to inserted: entry i is the flag passed with the i-th insert.
    std::vector<bool> tileOnly;
    int renders = 0, cleanups = 0, resizes = 0;
    bool spriteMode = false;
    double _zoom = 1;

    // Stores the value and returns it, so tests can read the mode the level chose.
    bool set_spriteMode(bool value) override { return spriteMode = value; }
    void insert(const std::shared_ptr<Entity>& e, int, bool only) override {
        inserted.push_back(e);
        tileOnly.push_back(only);
    }
    void remove(const std::shared_ptr<Entity>& e, int, bool only) override { removed.emplace_back(e, only); }
    void render() override { ++renders; }
    void cleanup() override { ++cleanups; }
    void resize() override { ++resizes; }
    double zoom() const override { return _zoom; }
};

// A trigger that counts how often it fired, per object name.
struct CountingTrigger : logic::Node {
    // Marked as a trigger and active at all times, so a name missing from fired means the object
    // was not updated.
    CountingTrigger() { isTrigger = true; }
    std::vector<std::string> fired;
    bool get_active() const override { return true; }
    void trigger(const std::shared_ptr<Entity>& entity, double) override { fired.push_back(entity->name); }
};

// Base of the level tests. Levels and classes made through its helpers are held here until
// TearDown.
struct LevelFixture : backend::BackendFixture {
    std::vector<std::shared_ptr<FakeSim>> sims;
    std::vector<std::shared_ptr<FakeSurface>> surfaces;

    void SetUp() override {
        // Before the first serializer (the network registry's) fixes the class list.
        server::MessageClasses::registerAll();
        BackendFixture::SetUp();
        resetStatics();
        // The factories capture this fixture, so they must not outlive it; TearDown sets them back
        // to null.
        Level::simulatorFactory = [this] {
            auto s = std::make_shared<FakeSim>();
            sims.push_back(s);
            return s;
        };
        Level::renderSurfaceFactory = [this] {
            auto s = std::make_shared<FakeSurface>();
            // 768 by 320 pixels shows 24 by 10 tiles of 32.
            s->viewRect = display::Rectangle(0, 0, 768, 320);
            surfaces.push_back(s);
            return s;
        };
        BuilderState::startupComplete = true;
        // Set for each test, since some switch to BUILD_MODE and do not switch back.
        BuilderState::mode = BuilderState::PLAY_MODE;
        world()->id = 1881875;
        // Paused at the start, so a test can tell whether finishing a load started the world.
        world()->paused = true;
    }

    void TearDown() override {
        // Levels that never finished loading are passed over; a test that leaves a request open
        // has to end it itself.
        for (auto& level : levels) {
            if (level->get_loaded()) level->unload();
        }
        levels.clear();
        classes.clear();
        Level::simulatorFactory = nullptr;
        Level::renderSurfaceFactory = nullptr;
        // Done on the way out as well, so globals and registries filled by this test do not reach
        // the next one in the same process.
        resetStatics();
        BackendFixture::TearDown();
    }

    static void resetStatics() {
        Level::resetGlobals();
        util::TagRegistry::resetInstance();
        util::NetworkRegistry::resetInstance();
        sim::CollisionListenerRegistry::resetInstance();
        core::Perms::setCanSave(false);
        ui::ConnectionAlert::shown().clear();
        Grid::resetSize();
        // Layer 1 is the game layer.
        Grid::set_editingLayer(1);
        // The shift taken off grid positions under layout version 1. Tests overwrite it, so it is
        // put back here.
        Entity::legacyOffsetX = 10;
        Entity::legacyOffsetY = 5;
    }

    static std::shared_ptr<game::World> world() { return game::World::get_instance(); }

    // A class in the world's library; layer 0 background, 1 game, 2 interface.
    std::shared_ptr<EntityClass> addClass(int32_t id, const std::string& name, int32_t layer = 1) {
        // The picture is one 32 by 32 tile, which is why a grid column of 2 comes out at pixel 64
        // in the tests.
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name(name);
        world()->library->insert(cls);
        // The fixture keeps its own reference, which TearDown drops after the levels are unloaded.
        classes.push_back(cls);
        return cls;
    }

    // Gives the class a behaviour with a counting trigger.
    static std::shared_ptr<CountingTrigger> giveBehaviour(const std::shared_ptr<EntityClass>& cls) {
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        auto trigger = std::make_shared<CountingTrigger>();
        // Shared by all objects of the class, so fired mixes their names; count by name when
        // several exist.
        cls->triggers.push_back(trigger);
        return trigger;
    }

    std::shared_ptr<Level> makeLevel(int32_t id, const std::string& name = "L") {
        // The id doubles as the ordinal, so levels made with rising ids are also in rising order.
        auto level = std::make_shared<Level>(Json{{"id", id}, {"name", name}, {"ordinal", id}});
        levels.push_back(level);
        return level;
    }

    // Has to match the client's URL character for character, query included, because the packaged
    // id is derived from it. Level 3 gives the services URL followed by
    // "/entity/3/for_level?auth_token=null".
    std::string forLevelUrl(int32_t levelId) const {
        return services() + "/entity/" + std::to_string(levelId) + "/for_level?auth_token=null";
    }
    // Packages the reply to the level's object request.
    void packageObjects(int32_t levelId, const Json& reply) {
        // Calling this again for the same level replaces the reply, which the retry tests rely on.
        packageText(server::packagedReplyId(forLevelUrl(levelId)), reply.dump());
    }

    // Positions are in grid cells and may be fractional or negative. Without a name, id 450
    // becomes "o450".
    static Json record(int32_t id, int32_t classId, double col, double row, const std::string& name = "") {
        return Json{{"entity",
                     {{"id", id}, {"entity_class_id", classId}, {"grid_pos_x", col}, {"grid_pos_y", row},
                      {"name", name.empty() ? "o" + std::to_string(id) : name}}}};
    }

    // Enters the level the way the world does, and runs frames until it has
    // loaded (at most `frames`).
    void enter(const std::shared_ptr<Level>& level, int frames = 10) {
        // Starts the load. The loop stops as soon as the level is loaded, and nothing is asserted
        // here, so callers that need a loaded level must check for it.
        world()->set_level(level);
        for (int i = 0; i < frames && !level->get_loaded(); ++i) level->think(i / 30.0);
    }

    // An empty level 3, "Field", entered and loaded.
    std::shared_ptr<Level> enterEmptyField() {
        packageObjects(3, Json::array());
        auto field = makeLevel(3, "Field");
        enter(field);
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(field->get_loaded());
        return field;
    }

    std::vector<std::shared_ptr<Level>> levels;
    std::vector<std::shared_ptr<EntityClass>> classes;
};

}  // namespace leveltest
