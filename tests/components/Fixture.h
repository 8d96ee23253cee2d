#pragma once
// Component nodes on real placed objects: a current level with a real physics
// world (no gravity unless a test sets it) and a recording render surface,
// classes in the world's library, objects inserted the way a level inserts
// them, nodes made by class path from records with a sink on every output,
// and frames stepped through the level's own per-frame update.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "core/ParticleEmitter.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "logic/components/Ad.h"
#include "logic/components/AdPlatform.h"
#include "logic/components/Calendar.h"
#include "logic/components/Emitter.h"
#include "logic/components/GameCenter.h"
#include "logic/components/GameCenterPlatform.h"
#include "logic/components/Kinds.h"
#include "logic/components/View.h"
#include "logic/triggers/Kinds.h"
#include "model/BehaviorComponent.h"
#include "physics/Body.h"
#include "render/IRenderSurface.h"
#include "messages/MessageClasses.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/CollisionMerger.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Log.h"
#include "server/NetworkRegistry.h"
#include "util/Numbers.h"
#include "util/TagRegistry.h"
#include "util/UUID.h"

namespace comptest {

using core::Entity;
using core::EntityClass;
using logic::Node;
using Json = Node::Json;

struct Sent {
    int32_t output;
    std::string entity;
    logic::Value value;
    logic::Text text;
    logic::List list;
};

// Records every signal; input i stands for output i of the node under test.
class Sink : public Node {
public:
    using Node::Node;
    std::vector<Sent> sent;
    std::function<void(const EntityPtr&, int32_t)> action;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List& list) override {
        sent.push_back({index, e ? e->name : std::string("null"), value, text, list});
        if (action) action(e, index);
    }
};

// A render surface that keeps what the camera writes.
struct Surface : render::IRenderSurface {
    double z = 1;
    std::vector<std::shared_ptr<Entity>> inserted;
    void insert(const std::shared_ptr<Entity>& e, int, bool) override { inserted.push_back(e); }
    void remove(const std::shared_ptr<Entity>&, int, bool) override {}
    double zoom() const override { return z; }
    void set_zoom(double value) override { z = value; }
};

class ComponentTest : public ::testing::Test {
public:
    static void resetStatics() {
        game::World::resetInstance();
        game::World::frame = 0;
        util::NetworkRegistry::resetInstance();
        util::TagRegistry::resetInstance();
        util::UUID::resetForTests();
        sim::CollisionListenerRegistry::resetInstance();
        sim::CollisionMerger::blacklistedEntityIds.clear();
        core::ParticleEmitter::releasePool();
        logic::components::Emitter::resetForTests();
        ui::KeyHandler::resetForTests();
        Node::cleanupAll();
        BuilderState::resetStatics();
        BuilderState::mode = BuilderState::PLAY_MODE;
        BuilderState::FPS = 30;
        BuilderState::startupComplete = true;
        Grid::resetSize();
        logic::components::View::shakeX = logic::components::View::shakeY = 0;
        logic::components::Ad::resetStatics();
        logic::components::AdPlatform::install(nullptr);
        logic::components::GameCenter::gcInitialized = false;
        logic::components::GameCenterPlatform::install(nullptr);
        logic::components::Calendar::resetClock();
    }

protected:
    void SetUp() override {
        // Before the first serializer (the network registry's) fixes the class list.
        server::MessageClasses::registerAll();
        resetStatics();
        logic::components::Kinds::registerAll();
        logic::triggers::Kinds::registerAll();
        auto world = game::World::get_instance();
        world->gravityY = 0;
        world->set_viewWidth(320);
        world->_viewHeight = 160;
        level = std::make_shared<game::Level>(7);
        sim = std::make_shared<sim::NapeSim>();
        surface = std::make_shared<Surface>();
        level->simulator = sim;
        level->renderSurface = surface;
        level->_loaded = true;
        world->currentLevel = level;
    }

    void TearDown() override {
        for (auto& n : nodes) n->cleanup();
        nodes.clear();
        sinks.clear();
        for (auto& e : made)
            if (e->entityClass) {
                e->attachments.clear();
                e->clearCollisions();
            }
        for (auto& c : classes)
            if (c->behaviorComponent) c->behaviorComponent->cleanup();
        if (level) {
            // Live particles and their objects hold each other until retired.
            auto emitters = level->emitters;
            for (auto& pe : emitters) pe->cleanup();
            core::ParticleEmitter::releasePool();
            level->entities.clear();
            level->smartObjects.clear();
            level->dynamicObjects.clear();
            level->deadList.clear();
            level->zombies.clear();
            level->emitters.clear();
        }
        if (sim) sim->cleanup();
        made.clear();
        classes.clear();
        level.reset();
        sim.reset();
        resetStatics();
    }

    // A class of w x h sprites with a behaviour set, in the game's library.
    std::shared_ptr<EntityClass> makeClass(int32_t id, const std::string& name, int w = 16, int h = 16,
                                           bool moves = true, int32_t layer = 1) {
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(w, h, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name(name);
        cls->set_moves(moves);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        auto& img = *cls->get_image();
        img.bounds = display::Rectangle(0, 0, w, h);
        img.boundCenter = display::Point(w / 2, h / 2);
        cls->imageRect = display::Rectangle(0, 0, w, h);
        game::World::get_instance()->library->insert(cls);
        classes.push_back(cls);
        return cls;
    }

    // An object of the class at display position (x, y), inserted into the level.
    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t x, int32_t y, int32_t id,
                                  const std::string& name) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        e->name = name;
        made.push_back(e);
        level->insert(e);
        return e;
    }

    // A node of the kind on the class, made from the record (or none), with a
    // sink on every output.
    template <class Kind = Node>
    std::shared_ptr<Kind> node(const std::shared_ptr<EntityClass>& cls, const std::string& path,
                               Json record = nullptr) {
        auto n = Node::create(path, cls, record.is_null() ? nullptr : &record);
        EXPECT_TRUE(n) << path;
        if (!n) return nullptr;
        nodes.push_back(n);
        cls->behaviorComponent->nodes[n] = true;
        if (n->isTrigger) {
            cls->triggers.push_back(n);
            cls->sortTriggers();
        }
        auto sink = std::make_shared<Sink>(cls);
        sink->name = "sink";
        sink->setup(nullptr, std::max<int32_t>(1, int32_t(n->outputs.size())), 0);
        cls->behaviorComponent->nodes[sink] = true;
        for (size_t i = 0; i < n->outputs.size(); ++i) {
            auto link = std::make_shared<logic::Link>();
            link->connect(sink->inputs[i], n->outputs[i]);
        }
        sinks[n.get()] = sink;
        return std::dynamic_pointer_cast<Kind>(n);
    }
    std::vector<Sent>& sent(const std::shared_ptr<Node>& n) { return sinks.at(n.get())->sent; }
    Sink& sinkOf(const std::shared_ptr<Node>& n) { return *sinks.at(n.get()); }

    // A record as the editor saves it: port counts of a new node plus settings.
    static Json record(const std::string& path, Json settings = Json::object()) {
        auto palette = Node::create(path, {}, nullptr);
        Json r = palette->data();
        palette->cleanup();
        Node::resetOnToggleMode.erase(palette);
        for (auto& [k, v] : settings.items()) r[k] = v;
        return r;
    }

    // One processed frame through the level's own update (physics, objects,
    // emitters, last frame's dead objects).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clockMs += 34;
            auto world = game::World::get_instance();
            world->curTimeSecs = double(clockMs) / 1000.0;
            ++game::World::frame;
            level->think(world->curTimeSecs);
        }
    }

    static logic::Value v(double d) { return d; }
    static void send(const std::shared_ptr<Node>& n, const std::shared_ptr<Entity>& e, int32_t input,
                     logic::Value value = 1.0) {
        n->evaluate(e, input, value, std::nullopt, nullptr);
    }
    static math::Vector2D velocity(const std::shared_ptr<Entity>& e) {
        math::Vector2D out;
        e->physics->getLinearVelocity(out);
        return out;
    }

    std::shared_ptr<game::Level> level;
    std::shared_ptr<sim::NapeSim> sim;
    std::shared_ptr<Surface> surface;
    std::vector<std::shared_ptr<EntityClass>> classes;
    std::vector<std::shared_ptr<Entity>> made;
    std::vector<std::shared_ptr<Node>> nodes;
    std::map<Node*, std::shared_ptr<Sink>> sinks;
    int64_t clockMs = 1000;
};

}  // namespace comptest
