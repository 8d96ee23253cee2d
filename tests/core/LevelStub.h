#pragma once
// A headless level for placed-object tests: a recording physics world, a
// recording render surface and a level that records despawns and list hooks.
// The fixture makes it the world's current level and puts every registry the
// objects touch back to its start state around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Node.h"
#include "logic/components/Emitter.h"
#include "logic/components/Mailbox.h"
#include "physics/Circle.h"
#include "logic/logic/Global.h"
#include "render/IRenderSurface.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/ISim.h"
#include "appstate/Grid.h"
#include "server/NetworkRegistry.h"
#include "util/TagRegistry.h"
#include "util/UUID.h"

namespace coretest {

using core::Entity;
using core::EntityClass;

struct FakeSim : sim::ISim {
    struct Added {
        std::shared_ptr<Entity> entity;
        bool collides;
        bool solid;
    };
    std::vector<Added> added;
    int destroyed = 0;

    // Gives the wrapper a plain body at its position, outside any space.
    void addBody(const std::shared_ptr<Entity>& entity, bool collides, bool solid) override {
        added.push_back({entity, collides, solid});
        if (auto w = std::dynamic_pointer_cast<core::NapePhysics>(entity->physics)) {
            w->body = physics::Body::create(physics::BodyType::DYNAMIC, {w->_pos.x, w->_pos.y});
            w->body->addShape(physics::Circle::create(4));
        }
    }
    void destroyPhysics(const std::shared_ptr<core::IPhysics>&) override { ++destroyed; }
};

struct FakeSurface : render::IRenderSurface {
    struct Call {
        std::shared_ptr<Entity> entity;
        int layer;
        bool flag;
    };
    std::vector<Call> inserts;
    std::vector<Call> removes;
    std::vector<std::string>* log = nullptr;

    void insert(const std::shared_ptr<Entity>& entity, int layer, bool tileOnly) override {
        inserts.push_back({entity, layer, tileOnly});
        if (log) log->push_back("insert");
    }
    void remove(const std::shared_ptr<Entity>& entity, int layer, bool flag) override {
        removes.push_back({entity, layer, flag});
        if (log) log->push_back("remove");
    }
};

struct TestLevel : game::Level {
    using game::Level::Level;
    std::vector<std::shared_ptr<Entity>> despawned;
    std::vector<std::shared_ptr<Entity>> smart;
    std::vector<std::shared_ptr<Entity>> dynamic;

    void despawn(const std::shared_ptr<Entity>& entity) override {
        despawned.push_back(entity);
        messageRegistry->unregisterAllMailboxes(entity);
        entity->cleanup();
    }
    void makeSmartObject(const std::shared_ptr<Entity>& entity) override {
        for (const auto& e : smart)
            if (e == entity) return;
        smart.push_back(entity);
    }
    void handleDynamic(const std::shared_ptr<Entity>& entity) override { dynamic.push_back(entity); }
};

// A trigger node that writes "<name>@<object name>" into a shared log.
struct RecordingTrigger : logic::Node {
    RecordingTrigger(std::string n, std::vector<std::string>* log) : log(log) {
        name = std::move(n);
        isTrigger = true;
    }
    std::vector<std::string>* log;
    bool active = true;
    std::vector<std::string> resets;
    std::vector<std::string> despawns;

    bool get_active() const override { return active; }
    void trigger(const std::shared_ptr<Entity>& entity, double) override { log->push_back(name + "@" + entity->name); }
    void resetEntity(const std::shared_ptr<Entity>& entity) override { resets.push_back(entity->name); }
    void onDespawn(const std::shared_ptr<Entity>& entity) override { despawns.push_back(entity->name); }
};

// A mailbox that writes "<name>:<value>@<object name>" into a shared log and
// may run an action on delivery.
struct RecordingMailbox : logic::components::Mailbox {
    RecordingMailbox(std::string n, std::string message, std::vector<std::string>* log) : log(log) {
        name = std::move(n);
        msg = std::move(message);
    }
    std::vector<std::string>* log;
    std::function<void(const std::shared_ptr<Entity>&)> action;

    void evaluate(const std::shared_ptr<Entity>& entity, int32_t input, logic::Value value,
 const std::optional<std::string>&,
                  const logic::List&) override {
        log->push_back(name + ":" + util::numberToText(value.value_or(0)) + "@" + entity->name + (input == 0 ? "" : "!"));
        if (action) action(entity);
    }
};

class LevelFixture : public ::testing::Test {
public:
    static void resetStatics() {
        game::World::resetInstance();
        util::TagRegistry::resetInstance();
        util::NetworkRegistry::resetInstance();
        sim::CollisionListenerRegistry::resetInstance();
        sim::CollisionMerger::blacklistedEntityIds.clear();
        logic::logic::Global::resetForTests();
        logic::components::Emitter::resetForTests();
        core::Perms::setCanSave(false);
        BuilderState::mode = BuilderState::PLAY_MODE;
        Grid::resetSize();
        Grid::set_editingLayer(1);
        Entity::legacyOffsetX = 10;
        Entity::legacyOffsetY = 5;
        logic::Node::startFrame();  // each test starts a frame of its own
    }

protected:
    void SetUp() override {
        resetStatics();
        level = std::make_shared<TestLevel>(7);
        sim = std::make_shared<FakeSim>();
        surface = std::make_shared<FakeSurface>();
        level->simulator = sim;
        level->renderSurface = surface;
        game::World::get_instance()->currentLevel = level;
        game::World::get_instance()->id = 1881875;
    }

    void TearDown() override {
        for (auto& e : made)
            if (e->entityClass) {
                e->clearCollisions();
                e->attachments.clear();
            }
        made.clear();
        resetStatics();
    }

    static std::shared_ptr<display::BitmapData> bitmap(int w = 32, int h = 32) {
        return std::make_shared<display::BitmapData>(w, h, true, 0xFF00FF00);
    }

    static std::shared_ptr<EntityClass> makeClass(int32_t id, const std::string& name, int32_t layer = 1) {
        auto cls = EntityClass::create(bitmap(), layer);
        cls->set_id(id);
        cls->set_name(name);
        return cls;
    }

    // A placed object of the class with its own sprite, in the current level.
    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t x = 0, int32_t y = 0,
                                  int32_t id = 0, const std::string& name = "") {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        if (!name.empty()) e->name = name;
        made.push_back(e);
        return e;
    }

    std::shared_ptr<TestLevel> level;
    std::shared_ptr<FakeSim> sim;
    std::shared_ptr<FakeSurface> surface;
    std::vector<std::shared_ptr<Entity>> made;
};

}  // namespace coretest
