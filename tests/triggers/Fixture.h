#pragma once
// A headless level for the trigger tests: object classes with behaviour sets,
// placed objects, a sink node that records every signal it receives, a fake
// frame clock and a real multiplayer session over the scripted page. Every
// class-wide registry the nodes touch is put back to its start state around
// each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "logic/triggers/InView.h"
#include "logic/triggers/Kinds.h"
#include "logic/triggers/MouseClick.h"
#include "model/BehaviorComponent.h"
#include "platform/Gamepad.h"
#include "serial/Serializer.h"
#include "support/ScriptedSession.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsgPayload.h"
#include "logic/triggers/ControllerHandler.h"
#include "appstate/Grid.h"
#include "logic/triggers/KeyHandler.h"
#include "server/NetworkDebugDraw.h"
#include "server/NetworkRegistry.h"
#include "util/Numbers.h"
#include "util/TagRegistry.h"

namespace triggertest {

using core::Entity;
using core::EntityClass;
using logic::Node;

// One signal seen by a sink: "<sink>:<input>=<value or text>@<object>".
inline std::vector<std::string>& seen() {
    static std::vector<std::string> s;
    return s;
}

struct Sink : Node {
    using Node::Node;
    static std::shared_ptr<Sink> make(const std::shared_ptr<EntityClass>& cls, const std::string& name, int inputs = 2,
                                      const std::vector<int32_t>* types = nullptr) {
        auto s = std::make_shared<Sink>(cls);
        s->name = name;
        s->setup(nullptr, inputs, 0, types, nullptr);
        // The class's behaviour set owns its nodes; links hold them only weakly.
        if (cls->behaviorComponent) cls->behaviorComponent->nodes[s] = true;
        return s;
    }
    std::function<void(const EntityPtr&)> action;
    void evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                  const logic::List&) override {
        std::string v = value ? util::numberToText(*value) : (text ? "'" + *text + "'" : "null");
        seen().push_back(name + ":" + std::to_string(index) + "=" + v + "@" + (e ? e->name : "none"));
        if (action) action(e);
    }
};

class TriggerTest : public ::testing::Test {
public:
    static void resetStatics() {
        game::World::resetInstance();
        game::World::frame = 0;
        util::TagRegistry::resetInstance();
        util::NetworkRegistry::resetInstance();
        util::NetworkDebugDraw::resetInstance();
        ui::KeyHandler::resetForTests();
        ui::ControllerHandler::resetInstance();
        platform::Gamepad::resetAll();
        logic::triggers::MouseClick::resetForTests();
        logic::triggers::InView::viewInUse = false;
        logic::Node::cleanupAll();
        BuilderState::resetStatics();
        BuilderState::mode = BuilderState::PLAY_MODE;
        Grid::resetSize();
        Grid::onDeleteSelected = nullptr;
    }

protected:
    void SetUp() override {
        // Before the first serializer (the network registry's) fixes the class list.
        server::MessageClasses::registerAll();
        resetStatics();
        seen().clear();
        logic::triggers::Kinds::registerAll();
        level = std::make_shared<game::Level>(7);
        level->set_name("One");
        level->_loaded = true;
        game::World::get_instance()->currentLevel = level;
        game::World::get_instance()->levels.push_back(level);
    }

    void TearDown() override {
        session.reset();
        for (auto& cls : classes)
            if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
        for (auto& e : objects) e->clearCollisions();
        objects.clear();
        classes.clear();
        resetStatics();
    }

    std::shared_ptr<EntityClass> makeClass(int32_t id, const std::string& name, int32_t layer = 1) {
        auto cls = EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name(name);
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
        classes.push_back(cls);
        return cls;
    }

    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t id, const std::string& name,
                                  int32_t x = 0, int32_t y = 0) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        e->name = name;
        objects.push_back(e);
        return e;
    }

    // A node of the kind made from a record (or none), placed on the canvas.
    template <class K = Node>
    std::shared_ptr<K> add(const std::shared_ptr<EntityClass>& cls, const std::string& path,
                           const Node::Json* record = nullptr, double x = 0, double y = 0) {
        // Saved records always carry the common keys; fill in those a test leaves out.
        Node::Json full;
        if (record) {
            auto palette = Node::create(path, cls, nullptr);
            auto base = palette->data();
            palette->cleanup();
            Node::resetOnToggleMode.erase(palette);
            full = *record;
            for (const char* key : {"inputCount", "outputCount", "name"})
                if (!full.contains(key)) full[key] = base[key];
            record = &full;
        }
        auto node = Node::create(path, cls, record);
        EXPECT_TRUE(node) << path;
        node->evalPos.x = x;
        node->evalPos.y = y;
        cls->behaviorComponent->nodes[node] = true;
        if (node->isTrigger) cls->triggers.push_back(node);
        cls->sortTriggers();
        return std::dynamic_pointer_cast<K>(node);
    }

    static std::shared_ptr<logic::Link> join(const std::shared_ptr<Node>& from, int32_t o,
                                             const std::shared_ptr<Node>& to, int32_t i) {
        auto link = std::make_shared<logic::Link>();
        link->connect(to->inputs.at(i), from->outputs.at(o));
        return link;
    }

    // One processed frame: the clock moves by `ms`, then every object updates.
    void step(int64_t ms = 34) {
        clockMs += ms;
        auto world = game::World::get_instance();
        world->curTimeSecs = static_cast<double>(clockMs) / 1000.0;
        ++game::World::frame;
        auto list = objects;
        for (auto& e : list) {
            if (renderTiles) e->preRender();  // the tile (and its mouse target) follow the object
            e->think(world->curTimeSecs);
        }
    }

    // The signals seen since the last call, then forgets them.
    static std::vector<std::string> take() {
        auto out = seen();
        seen().clear();
        return out;
    }

    // A real multiplayer session with open links to the peers, played through
    // the scripted page; what it sends collects in sentSoFar().
    std::shared_ptr<server::MultiplayerController> multiplayer(const std::vector<std::string>& peers = {}) {
        session = std::make_unique<test::ScriptedSession>();
        session->connectTo(peers);
        session->sent();  // the level announcements of connecting
        outbox.clear();
        return session->mpc;
    }

    // Every message sent to the peers since the session began or clearSent.
    const std::vector<test::ScriptedSession::Sent>& sentSoFar() {
        for (auto& s : session->sent()) outbox.push_back(std::move(s));
        return outbox;
    }
    void clearSent() {
        sentSoFar();
        outbox.clear();
    }

    std::unique_ptr<test::ScriptedSession> session;
    std::vector<test::ScriptedSession::Sent> outbox;
    std::shared_ptr<game::Level> level;
    std::vector<std::shared_ptr<EntityClass>> classes;
    std::vector<std::shared_ptr<Entity>> objects;
    int64_t clockMs = 1000;
    // Off when a test sets object bounds by hand.
    bool renderTiles = true;
};

using Strings = std::vector<std::string>;

}  // namespace triggertest
