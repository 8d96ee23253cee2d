// What a player object carries is that player's, whatever its class: the
// crate its attachment node drops is taken back at every peer and from what
// a later joiner is sent, and the game's nodes on another player's carried
// crate read that player, never this one.

#include "ScriptedPeers.h"

#include "display/Stage.h"
#include "logic/components/Attachment.h"
#include "logic/components/Kinds.h"
#include "logic/components/View.h"
#include "logic/multiplayer/SharedValue.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/Keyboard.h"
#include "logic/triggers/MouseClick.h"
#include "logic/triggers/MouseMove.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "render/IRenderSurface.h"
#include "server/HostController.h"
#include "server/PeerController.h"

namespace mptest {
namespace {

using logic::components::Attachment;
using server::PeerMsg;
using server::PeerMsgEvent;
using triggertest::Sink;
using triggertest::Strings;

constexpr int64_t CARRIED_FRAME_MS = 16;
constexpr int CARRIED_FRAMES_A_SECOND = 1000 / CARRIED_FRAME_MS;

class Carried : public Play {
protected:
    void SetUp() override {
        Play::SetUp();
        logic::components::Kinds::registerAll();
    }
    std::shared_ptr<Attachment> attacher(const std::shared_ptr<core::EntityClass>& on, int32_t classId) {
        logic::Node::Json rec = {{"entityClassId", classId}};
        return add<Attachment>(on, Attachment::PATH, &rec);
    }
    // The node's inputs as the carrier's behaviour reaches them.
    static void pickUp(const std::shared_ptr<Attachment>& att, const std::shared_ptr<core::Entity>& carrier) {
        att->evaluate(carrier, 0, 1.0, std::nullopt, nullptr);
    }
    static void drop(const std::shared_ptr<Attachment>& att, const std::shared_ptr<core::Entity>& carrier) {
        att->evaluate(carrier, 1, 1.0, std::nullopt, nullptr);
    }
    static std::vector<int32_t> spawnsIn(const std::vector<Sent>& list, int32_t classId) {
        std::vector<int32_t> ids;
        for (const auto& s : list)
            if (s.type == PeerMsg::SPAWN)
                if (auto p = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload); p && p->classId == classId)
                    ids.push_back(p->entityId);
        return ids;
    }
    // Despawns of the id in the list, to every peer (a broadcast) or to the one.
    static size_t despawnsIn(const std::vector<Sent>& list, int32_t id, const std::string& to) {
        size_t n = 0;
        for (const auto& s : list)
            if (s.type == PeerMsg::EVENT && (s.peer.empty() || s.peer == to))
                if (auto ev = std::dynamic_pointer_cast<PeerMsgEvent>(s.payload);
                    ev && ev->event == PeerMsgEvent::DESPAWN && ev->value == id)
                    ++n;
        return n;
    }
};

// --- a carried crate its owner drops ---

// This player's player object picks up a crate (a shared class) with its
// attachment node and drops it through the node's "off", as host or not.
// Both peers hear its despawn within a second of frames, and a player that
// enters the level later is sent only the crate it carries now, after five
// crates picked up and dropped.
class ADroppedCrate : public Carried, public ::testing::WithParamInterface<bool> {};

TEST_P(ADroppedCrate, IsGoneAtEveryPeerAndNeverSentToALaterJoiner) {
    const bool hosting = GetParam();
    const std::string other = HIGH, joiner = "uy";
    loadLevel();
    auto att = attacher(hero, 6);
    if (hosting) {
        connectTo({other, joiner});
        inLevel(other);
        host()->elect();
        if (!mpc->isHost()) host()->makeHost();
        ASSERT_TRUE(mpc->isHost());
    } else {
        connectTo({LOW, other, joiner});
        inLevel(LOW);
        inLevel(other);
        ping(LOW);
        ASSERT_EQ(host()->believedHost, LOW);
        ASSERT_FALSE(mpc->isHost());
    }
    const std::vector<std::string> peers = hosting ? std::vector<std::string>{other}
                                                   : std::vector<std::string>{LOW, other};
    std::vector<int32_t> dropped;
    for (int n = 0; n < 5; ++n) {
        sent();
        pickUp(att, me);
        ASSERT_EQ(me->attachments.size(), 1u);
        const int32_t id = me->attachments[0]->get_id();
        ASSERT_EQ(spawnsIn(sent(), 6), std::vector<int32_t>{id}) << "the pick-up was not told";
        drop(att, me);
        EXPECT_TRUE(me->attachments.empty());
        std::vector<Sent> told = sent();
        int frames = 0;
        auto everyPeerHeard = [&] {
            for (const auto& p : peers)
                if (despawnsIn(told, id, p) == 0) return false;
            return true;
        };
        while (frames < CARRIED_FRAMES_A_SECOND && !everyPeerHeard()) {
            tick(CARRIED_FRAME_MS);
            ++frames;
            for (auto& s : sent()) told.push_back(std::move(s));
        }
        for (const auto& p : peers) EXPECT_EQ(despawnsIn(told, id, p), 1u) << "crate " << n << " at " << p;
        dropped.push_back(id);
    }
    pickUp(att, me);
    ASSERT_EQ(me->attachments.size(), 1u);
    const int32_t held = me->attachments[0]->get_id();
    sent();
    inLevel(joiner);
    for (int f = 0; f < CARRIED_FRAMES_A_SECOND; ++f) tick(CARRIED_FRAME_MS);
    std::vector<Sent> toJoiner;
    for (auto& s : sent())
        if (s.peer == joiner) toJoiner.push_back(std::move(s));
    EXPECT_EQ(spawnsIn(toJoiner, 6), std::vector<int32_t>{held}) << "the joiner is sent crates dropped before it came";
}

INSTANTIATE_TEST_SUITE_P(Carried, ADroppedCrate, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ByTheHost" : "ByAPeer"; });

// The host's game runs the attachment node of another player's carried
// crate: that crate is its owner's to carry with, so the host makes nothing
// on it and tells nothing.
TEST_F(Carried, TheHostAttachesNothingToAnotherPlayersCarriedCrate) {
    const std::string owner = HIGH;
    auto att = attacher(crate, 6);
    loadLevel();
    connectTo({owner});
    host()->elect();
    if (!mpc->isHost()) host()->makeHost();
    ASSERT_TRUE(mpc->isHost());
    inLevel(owner);
    spawn(owner, 6, -5, true, 70);
    auto item = copyOf(owner, -5);
    ASSERT_TRUE(item);
    sent();
    pickUp(att, item);
    EXPECT_TRUE(item->attachments.empty());
    EXPECT_EQ(spawnsIn(sent(), 6), std::vector<int32_t>{}) << "the host announced a crate on another player's crate";
}

// --- the owner's side of a carried crate's nodes ---

// This player's player object carries a crate whose class has a key node and
// a pointer node (its own class has neither): its key presses and its
// pointer go to the peers, whose copies of the crate read them.
TEST_F(Carried, ACarriedCratesNodesSendItsOwnersInput) {
    auto stage = display::Stage::create(768, 320);
    auto keys = ui::KeyHandler::create(stage);
    logic::Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", 39}};
    add(crate, "logic.triggers.Keyboard", &rec);
    add(crate, logic::triggers::MouseMove::PATH);
    auto att = attacher(hero, 6);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    pickUp(att, me);
    ASSERT_EQ(me->attachments.size(), 1u);
    sent();
    stage->handleKeyDown(39, 0);
    size_t told = 0;
    for (const auto& s : sent())
        if (s.type == PeerMsg::KEYBOARD)
            if (auto k = std::dynamic_pointer_cast<server::PeerMsgKeypress>(s.payload); k && k->keyCode == 39 && k->down)
                ++told;
    EXPECT_EQ(told, 1u) << "the carried crate's key went to no peer";
    EXPECT_TRUE(util::NetworkRegistry::get_instance()->replicateMouseMove) << "the pointer stays here";
}

// --- the game's nodes on another player's carried crate ---

// A render surface that keeps where the view is.
struct CarriedSurface : render::IRenderSurface {
    void insert(const std::shared_ptr<core::Entity>&, int, bool) override {}
    void remove(const std::shared_ptr<core::Entity>&, int, bool) override {}
    double zoom() const override { return 1; }
    void set_zoom(double) override {}
};

// The owner's player object carries a crate (made here from its spawn, as
// its attachment node announces it). A node of the crate's class, on that
// copy, meets this player's own input and then the owner's: it answers the
// owner's alone. "theirs" is what the copy's node gives for the owner's
// input; this player's input gives nothing there.
enum class NodeKind { SharedValue, Key, Pointer, Click, View };
struct NodeRow {
    const char* name;
    NodeKind kind;
    friend void PrintTo(const NodeRow& row, std::ostream* os) { *os << row.name; }
};

class ANodeOnTheirCrate : public Carried, public ::testing::WithParamInterface<NodeRow> {};

TEST_P(ANodeOnTheirCrate, ReadsTheirOwner) {
    const auto& row = GetParam();
    const std::string hostId = LOW, owner = "u0x";
    auto stage = display::Stage::create(768, 320);
    auto keys = ui::KeyHandler::create(stage);
    std::shared_ptr<logic::Node> node;
    switch (row.kind) {
        case NodeKind::SharedValue: node = add(crate, logic::multiplayer::SharedValue::PATH); break;
        case NodeKind::Key: {
            logic::Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", 39}};
            node = add(crate, "logic.triggers.Keyboard", &rec);
            break;
        }
        case NodeKind::Pointer: node = add(crate, logic::triggers::MouseMove::PATH); break;
        case NodeKind::Click: {
            logic::Node::Json rec = {{"global", false}, {"rightClick", false}};
            node = add(crate, "logic.triggers.MouseClick", &rec);
            break;
        }
        case NodeKind::View: node = add(crate, logic::components::View::PATH); break;
    }
    ASSERT_TRUE(node);
    auto sink = Sink::make(crate, "s");
    if (row.kind != NodeKind::View) join(node, 0, sink, 0);
    loadLevel();
    connectTo({hostId, owner});
    inLevel(hostId);
    ping(hostId);
    inLevel(owner);
    spawn(owner, 6, -5, true, 70);
    auto item = copyOf(owner, -5);
    ASSERT_TRUE(item);
    ASSERT_EQ(item->entityClass, crate);
    item->name = "item";
    objects.push_back(item);
    logic::Node::resetAll(false);  // as a level load in play does
    auto surface = std::make_shared<CarriedSurface>();
    level->renderSurface = surface;
    auto atItem = [] {
        Strings out;
        for (const auto& s : triggertest::TriggerTest::take())
            if (s.size() > 5 && s.compare(s.size() - 5, 5, "@item") == 0) out.push_back(s);
        return out;
    };
    sent();
    // This player's own input.
    switch (row.kind) {
        case NodeKind::SharedValue: node->evaluate(item, 0, 99.0, std::nullopt, nullptr); break;
        case NodeKind::Key: stage->handleKeyDown(39, 0); break;
        case NodeKind::Pointer: level->newMouse = display::Point(11, 12); break;
        // A click of this player's reaches another player's object only
        // through the node's own test, which the owner's click below passes.
        case NodeKind::Click: break;
        case NodeKind::View: node->evaluate(item, 0, 500.0, std::nullopt, nullptr); break;
    }
    // Before the frame, in which the level's own crate has the view follow it.
    EXPECT_EQ(surface->scroll.x, 0) << "another player's crate moved this player's view";
    step();
    EXPECT_EQ(atItem(), Strings{}) << "this player's input reached another player's crate";
    if (row.kind == NodeKind::SharedValue)
        EXPECT_EQ(countOf(sent(), PeerMsg::SHARED_VAL), 0u) << "this player told a value of another player's crate";
    // The owner's input.
    Strings theirs;
    switch (row.kind) {
        case NodeKind::SharedValue:
            deliver(owner, PeerMsg::SHARED_VAL, std::make_shared<server::PeerMsgSharedVal>(-5, 0, 21));
            theirs = {"s:0=21@item"};
            break;
        case NodeKind::Key:
            deliver(owner, PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
            theirs = {"s:0=1@item"};
            break;
        case NodeKind::Pointer:
            deliver(owner, PeerMsg::MOUSE_MOVE,
                    std::make_shared<server::PeerMsgMouseMove>(game::World::frame, 300, 200, 0, 0));
            theirs = {"s:0=300@item"};
            break;
        case NodeKind::Click:
            deliver(owner, PeerMsg::MOUSE_CLICK, std::make_shared<server::PeerMsgMouseClick>(0, false, -5));
            theirs = {"s:0=1@item"};
            break;
        case NodeKind::View: break;
    }
    tick(CARRIED_FRAME_MS);
    step();
    EXPECT_EQ(atItem(), theirs);
    if (row.kind == NodeKind::View) {
        // The same signal on the level's crate moves the view.
        node->evaluate(box, 0, 500.0, std::nullopt, nullptr);
        EXPECT_EQ(surface->scroll.x, -500);
    }
    if (row.kind == NodeKind::SharedValue) {
        auto shared = std::static_pointer_cast<logic::multiplayer::SharedValue>(node);
        EXPECT_EQ(shared->states[item], 21) << "the copy holds this player's value, not its owner's";
    }
    level->renderSurface = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Carried, ANodeOnTheirCrate,
                         ::testing::Values(NodeRow{"SharedValue", NodeKind::SharedValue}, NodeRow{"Key", NodeKind::Key},
                                           NodeRow{"Pointer", NodeKind::Pointer}, NodeRow{"Click", NodeKind::Click},
                                           NodeRow{"View", NodeKind::View}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
