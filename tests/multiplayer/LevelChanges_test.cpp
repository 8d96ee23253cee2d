// What this player has told the others follows what it has across level
// changes: the level's own unload and load, through the world. Objects it made
// in a level it left are never made again at a peer of its next level; an
// object of a "global" class comes along, and its spawn with it.

#include "ScriptedPeers.h"

#include <set>

#include "logic/components/Kinds.h"
#include "logic/components/Spawn2.h"
#include "logic/gameflow/NextLevel.h"
#include "logic/multiplayer/SharedValue.h"
#include "messages/PeerMsgSharedVal.h"
#include "server/PeerController.h"
#include "server/ToldSpawns.h"

namespace mptest {
namespace {

using logic::components::Spawn2;
using server::PeerMsg;

struct Role {
    const char* name;
    bool host;  // this player hosts each level (else the other player does)
    friend void PrintTo(const Role& row, std::ostream* os) { *os << row.name; }
};

class LevelChanges : public Play, public ::testing::WithParamInterface<Role> {
protected:
    static constexpr int32_t A = 21, B = 22;

    void SetUp() override {
        Play::SetUp();
        logic::components::Kinds::registerAll();
        game::Level::resetGlobals();
        auto world = game::World::get_instance();
        world->vantrelVersion = 2;
        gem = makeClass(11, "Gem");
        token = makeClass(13, "Token");
        token->persistence = std::string(core::EntityClass::PERSISTENCE_LOCAL);
        badge = makeClass(12, "Badge");
        badge->persistence = std::string(core::EntityClass::PERSISTENCE_GLOBAL);
        for (const auto& cls : {gem, token, badge}) {
            cls->networkEnabled = true;
            cls->set_replicationPolicy(2);
            world->library->insert(cls);
        }
        // Each level places this player's own player object.
        for (int32_t id : {A, B}) {
            auto url = "http://127.0.0.1:9/api/entity/" + std::to_string(id) + "/for_level?auth_token=null";
            nlohmann::json me = {
                {"id", id * 100 + 1}, {"entity_class_id", 5}, {"grid_pos_x", 2}, {"grid_pos_y", 1}, {"name", "me"}};
            nlohmann::json objects = nlohmann::json::array({{{"entity", me}}});
            net->packaged.emplace_back(server::packagedReplyId(url), objects.dump());
        }
        a = std::make_shared<game::Level>(nlohmann::ordered_json{{"id", A}, {"name", "A"}, {"ordinal", 1}});
        b = std::make_shared<game::Level>(nlohmann::ordered_json{{"id", B}, {"name", "B"}, {"ordinal", 2}});
        world->levels = {a, b};
        makeGem = add<Spawn2>(hero, Spawn2::PATH, &spawnOf(11));
        makeBadge = add<Spawn2>(hero, Spawn2::PATH, &spawnOf(12));
        makeToken = add<Spawn2>(hero, Spawn2::PATH, &spawnOf(13));
        makeCrate = add<Spawn2>(hero, Spawn2::PATH, &spawnOf(6));
    }

    void TearDown() override {
        game::World::get_instance()->set_level(nullptr);
        game::Level::resetGlobals();
        Play::TearDown();
    }

    static const logic::Node::Json& spawnOf(int32_t classId) {
        static std::map<int32_t, logic::Node::Json> records;
        return records[classId] = {{"entityClassId", classId}, {"spawnX", 40}, {"spawnY", 20}};
    }

    // Enters the level through the world, runs frames until it has loaded,
    // and plays it with the other player: the host shows itself, the other
    // says it is in the level, and is sent this player's full state.
    void enter(const std::shared_ptr<game::Level>& next) {
        auto world = game::World::get_instance();
        world->set_level(next);
        play(next);
    }
    // The level's "Restart Current" node, fired by this player's object: the
    // level's own frames switch to it again.
    void restart(const std::function<void()>& whileLoading = nullptr) {
        auto here = level;
        logic::Node::Json rec = {{"levelName", "Restart Current"}};
        auto node = add<logic::gameflow::NextLevel>(hero, logic::gameflow::NextLevel::PATH, &rec);
        node->evaluate(mine(), 0, 1.0, std::nullopt, nullptr);
        ASSERT_EQ(here->nextLevel.lock(), here);
        for (int i = 0; i < 40 && here->nextLevel.lock(); ++i) {
            here->think(i / 30.0);
            tick(34);
        }
        ASSERT_FALSE(here->nextLevel.lock()) << "the level switched";
        ASSERT_FALSE(here->get_loaded()) << "it loads again";
        if (whileLoading) whileLoading();
        play(here);
    }
    void play(const std::shared_ptr<game::Level>& next) {
        for (int i = 0; i < 10 && !next->get_loaded(); ++i) {
            next->think(i / 30.0);
            tick(34);
        }
        ASSERT_TRUE(next->get_loaded());
        level = next;
        if (GetParam().host) {
            host()->elect();
            ASSERT_TRUE(mpc->isHost());
            inLevel(other());
        } else {
            // The host hears this player in the level, then pings.
            inLevel(other());
            ping(other());
        }
        runFor(1.2);
        ASSERT_TRUE(inTheLevel(other()));
    }

    // The spawn node's "spawn" input, on the object.
    static void fire(const std::shared_ptr<Spawn2>& node, const std::shared_ptr<core::Entity>& on) {
        node->evaluate(on, 2, 1.0, std::nullopt, nullptr);
    }
    std::string other() const { return GetParam().host ? HIGH : LOW; }
    std::shared_ptr<core::Entity> mine() {
        for (const auto& [key, e] : level->entities)
            if (e->entityClass == hero && e->isMine && e->get_id() > 0) return e;
        return nullptr;
    }
    // The objects of the class made here at run time, in the current level.
    std::vector<int32_t> made(const std::shared_ptr<core::EntityClass>& cls) {
        std::vector<int32_t> ids;
        for (const auto& [key, e] : level->entities)
            if (e->entityClass == cls && e->get_id() < 0) ids.push_back(e->get_id());
        return ids;
    }
    std::set<int32_t> told() {
        std::set<int32_t> ids;
        links().toldSpawns.each([&](const auto& spawn) { ids.insert(spawn->entityId); });
        return ids;
    }
    // What the other player has of this player's run-time objects, after the
    // messages sent since this player entered its current level: its copies
    // of what this player made elsewhere went as this player left.
    std::set<int32_t> atTheOther(const std::vector<Sent>& since) {
        std::set<int32_t> ids;
        for (const auto& s : since) {
            if (s.levelId != level->id || (!s.peer.empty() && s.peer != other())) continue;
            if (auto spawn = std::dynamic_pointer_cast<server::PeerMsgSpawn>(s.payload)) ids.insert(spawn->entityId);
            if (auto ev = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
                ev && ev->event == server::PeerMsgEvent::DESPAWN)
                ids.erase(ev->value);
        }
        return ids;
    }

    // A third level, which places a gem and no player object.
    std::shared_ptr<game::Level> levelWithoutPlayers() {
        constexpr int32_t C = 23;
        auto url = "http://127.0.0.1:9/api/entity/" + std::to_string(C) + "/for_level?auth_token=null";
        nlohmann::json gem = {{"id", C * 100 + 7}, {"entity_class_id", 11}, {"grid_pos_x", 4}, {"grid_pos_y", 1}};
        net->packaged.emplace_back(server::packagedReplyId(url), nlohmann::json::array({{{"entity", gem}}}).dump());
        auto c = std::make_shared<game::Level>(nlohmann::ordered_json{{"id", C}, {"name", "C"}, {"ordinal", 3}});
        game::World::get_instance()->levels.push_back(c);
        return c;
    }

    std::shared_ptr<core::EntityClass> gem, token, badge;
    std::shared_ptr<game::Level> a, b;
    std::shared_ptr<Spawn2> makeGem, makeBadge, makeToken, makeCrate;
};

// A → B → A → B, making objects in each visit of A: two of a class without
// persistence, two shared crates when this player hosts, and on the first
// visit one of a "local" class (it stays with its level) and one of a
// "global" class. At each step the list holds what this player has, and the
// other player is made exactly that: in B nothing of A's but the global one.
TEST_P(LevelChanges, ObjectsOfALevelLeftAreNeverToldInTheNext) {
    const bool hosting = GetParam().host;
    connectTo({other()});
    std::shared_ptr<core::Entity> carried;
    std::vector<size_t> sizes;
    for (int visit = 0; visit < 4; ++visit) {
        const bool inA = visit % 2 == 0;
        sent();
        enter(inA ? a : b);
        if (HasFatalFailure()) return;
        auto me = mine();
        ASSERT_TRUE(me) << "no player object in " << level->get_name();
        if (inA) {
            for (int i = 0; i < 2; ++i) fire(makeGem, me);
            if (hosting)
                for (int i = 0; i < 2; ++i) fire(makeCrate, me);
            if (visit == 0) {
                fire(makeToken, me);
                fire(makeBadge, me);
                auto made = this->made(badge);
                ASSERT_EQ(made.size(), 1u);
                carried = level->entities.begin()->second;
                for (const auto& [key, e] : level->entities)
                    if (e->get_id() == made[0]) carried = e;
            }
        }
        auto since = sent();
        sizes.push_back(links().toldSpawns.size());
        // What this player has: the run-time objects of this visit, and the
        // global one, which is still its own and still goes out in its states.
        ASSERT_TRUE(carried);
        EXPECT_TRUE(carried->entityClass && !carried->zombie) << "visit " << visit;
        auto& own = util::NetworkRegistry::get_instance()->pawnEntities;
        EXPECT_NE(std::find(own.begin(), own.end(), carried), own.end()) << "visit " << visit;
        std::set<int32_t> has{carried->get_id()};
        for (const auto& cls : {gem, crate, token})
            for (int32_t id : made(cls)) has.insert(id);
        EXPECT_EQ(told(), has) << "visit " << visit << ": the list";
        EXPECT_EQ(atTheOther(since), has) << "visit " << visit << ": the other player in " << level->get_name();
    }
    // Two gems (and two crates) each visit of A, the token and the badge
    // made on the first and the token back on the second; the badge in B.
    const std::vector<size_t> expected =
        hosting ? std::vector<size_t>{6, 1, 6, 1} : std::vector<size_t>{4, 1, 4, 1};
    EXPECT_EQ(sizes, expected);
}

// A copy of the other player's object of a "global" class goes with its
// owner's leave or despawn, and does not come back in this player's next
// level for its class: the other player's words name nothing of it there.
TEST_P(LevelChanges, AGoneCopyOfAGlobalClassStaysGone) {
    connectTo({other()});
    for (bool byLeave : {true, false}) {
        SCOPED_TRACE(byLeave ? "its owner left" : "its owner despawned it");
        enter(a);
        if (HasFatalFailure()) return;
        spawn(other(), 12, -5, true);
        ASSERT_TRUE(copyOf(other(), -5)) << "the other player's badge is copied here";
        if (byLeave) {
            leaveLevel(other());
        } else {
            deliver(other(), PeerMsg::EVENT,
                    std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -5));
        }
        runFor(0.2);
        ASSERT_TRUE(made(badge).empty()) << "gone in " << level->get_name();
        enter(b);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(made(badge).empty()) << "back in " << level->get_name();
        EXPECT_FALSE(copyOf(other(), -5));
    }
}

// A player object of a "global" class placed in the first level only comes
// along into the next, which places none: it still stands for its player
// there, so the other player, carried along the same way, gets its copy
// here and its words for it are taken.
TEST_P(LevelChanges, AComeAlongPlayerObjectStillStandsForItsPlayer) {
    hero->persistence = std::string(core::EntityClass::PERSISTENCE_GLOBAL);
    auto c = levelWithoutPlayers();
    connectTo({other()});
    enter(a);
    if (HasFatalFailure()) return;
    auto me = mine();
    ASSERT_TRUE(me);
    ASSERT_TRUE(copyOf(other(), A * 100 + 1)) << "the other player's copy in A";
    enter(c);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mine(), me) << "this player's own came along";
    auto copy = copyOf(other(), A * 100 + 1);
    ASSERT_TRUE(copy) << "the other player's copy in C";
    state(other(), 50, {A * 100 + 1}, 333);
    EXPECT_EQ(copy->netStateFrom, other()) << "its state is taken";
    EXPECT_EQ(copy->netStateFrame, 50);
}

// The shared value of this player's object that comes along goes with it:
// the other player, meeting it in the next level, is told it with the rest
// of this player's state, not left without it until it changes.
TEST_P(LevelChanges, AComeAlongObjectKeepsItsSharedValue) {
    hero->persistence = std::string(core::EntityClass::PERSISTENCE_GLOBAL);
    logic::Node::Json rec = {{"uuid", "00000000000000aa"}};
    auto score = add<logic::multiplayer::SharedValue>(hero, "logic.multiplayer.SharedValue", &rec);
    auto c = levelWithoutPlayers();
    connectTo({other()});
    enter(a);
    if (HasFatalFailure()) return;
    auto me = mine();
    ASSERT_TRUE(me);
    score->evaluate(me, 0, 5.0, std::nullopt, nullptr);
    sent();
    enter(c);
    if (HasFatalFailure()) return;
    ASSERT_EQ(mine(), me) << "it came along";
    std::vector<int32_t> told;
    for (const auto& s : sent())
        if (auto v = std::dynamic_pointer_cast<server::PeerMsgSharedVal>(s.payload);
            v && v->entity == me->get_id() && (s.peer.empty() || s.peer == other()))
            told.push_back(v->value);
    EXPECT_EQ(told, std::vector<int32_t>{5}) << "the other player in C is told its score once";
}

// This player enters its level again (the world unloads and loads it). The
// other player, not knowing yet, takes out an object of its own that this
// player's copy of went with the unload: its despawn, which waited for the
// load, names nothing here, a race of honest players and no error.
TEST_P(LevelChanges, ADespawnOfAnObjectThatWentWithTheLevelIsNoError) {
    connectTo({other()});
    enter(a);
    if (HasFatalFailure()) return;
    spawn(other(), 5, -5, true);
    ASSERT_TRUE(copyOf(other(), -5));
    util::log::Capture cap;
    game::World::get_instance()->set_level(a);
    deliver(other(), PeerMsg::EVENT, std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -5));
    for (int i = 0; i < 10 && !a->get_loaded(); ++i) {
        a->think(i / 30.0);
        tick(34);
    }
    ASSERT_TRUE(a->get_loaded());
    runFor(0.5);
    EXPECT_FALSE(copyOf(other(), -5));
    EXPECT_TRUE(cap.contains("despawn of -5 from " + other() + ": none here"));
    for (const auto& line : cap.lines())
        EXPECT_FALSE(line.find("ERROR") != std::string::npos && line.find("despawn") != std::string::npos) << line;
}

// What a spawn node made of a persistent class is the level's to keep, not the
// node's to take back when the next level (or the same one again) loads: a
// "global" object follows its player into every level, a "local" one is back
// with its level, also when the level restarts through the game's own node.
// At each step the owner has them in its level, and the list and the other
// player have exactly those; one of no persistence is made only in its visit.
TEST_P(LevelChanges, WhatASpawnNodeMadeOfAPersistentClassStaysWithItsOwner) {
    connectTo({other()});
    std::set<int32_t> keep;
    auto make = [&](const std::shared_ptr<Spawn2>& node, const std::shared_ptr<core::EntityClass>& cls) {
        auto before = made(cls);
        fire(node, mine());
        int32_t id = 0;
        for (int32_t e : made(cls))
            if (std::find(before.begin(), before.end(), e) == before.end()) id = e;
        EXPECT_NE(id, 0) << "made";
        keep.insert(id);
        return id;
    };
    auto check = [&](const char* step, const std::vector<Sent>& since) {
        SCOPED_TRACE(step);
        std::set<int32_t> here;
        for (const auto& cls : {badge, token, gem})
            for (int32_t id : made(cls)) here.insert(id);
        EXPECT_EQ(here, keep) << "what this player has in " << level->get_name();
        EXPECT_EQ(told(), keep) << "the list";
        EXPECT_EQ(atTheOther(since), keep) << "the other player in " << level->get_name();
    };
    enter(a);
    if (HasFatalFailure()) return;
    const int32_t carried = make(makeBadge, badge);
    make(makeToken, token);
    const std::set<int32_t> inA = keep;
    fire(makeGem, mine());
    sent();
    enter(b);
    if (HasFatalFailure()) return;
    keep = {carried};
    check("in B", sent());
    sent();
    enter(a);
    if (HasFatalFailure()) return;
    keep = inA;
    check("back in A", sent());
    make(makeToken, token);
    fire(makeGem, mine());
    sent();
    restart();
    if (HasFatalFailure()) return;
    check("A restarted", sent());
}

// The other player's full state says again what it has: a spawn of an object
// made here already from its own word is moot, not a fault. Its word came
// first when it made the object before it counted this player in the level,
// or, when this player restarts the level, when the host made crates before
// it read this player's leave (they come, of the same level, while this
// player loads it again; the host's full state then repeats them). Each
// object is made once, and no error is logged.
TEST_P(LevelChanges, ASpawnSaidAgainByAFullStateIsMadeOnce) {
    const bool hosting = GetParam().host;
    util::log::Capture log;
    auto errors = [&] {
        std::vector<std::string> lines;
        for (const auto& line : log.lines())
            if (line.rfind("server/", 0) == 0 && line.find("ERROR") != std::string::npos) lines.push_back(line);
        return lines;
    };
    connectTo({other()});
    enter(a);
    if (HasFatalFailure()) return;
    // Its own object, told as it made it, then in its full state.
    spawn(other(), 12, -7, true);
    spawn(other(), 12, -7, true);
    runFor(0.5);
    EXPECT_TRUE(copyOf(other(), -7));
    EXPECT_EQ(madeInLevel(badge), 1u) << "its object, made once";
    EXPECT_EQ(log.count("said again"), 1u);
    if (!hosting) {
        // The host's crates, made after this player left and before the host
        // read so: they come while this player loads the level again.
        restart([&] {
            spawn(other(), 6, -1002, false);
            spawn(other(), 6, -1003, false);
        });
        if (HasFatalFailure()) return;
        EXPECT_TRUE(copyOf(other(), -1002)) << "made from its own word";
        spawn(other(), 6, -1002, false);
        spawn(other(), 6, -1003, false);
        runFor(0.5);
        EXPECT_TRUE(copyOf(other(), -1002));
        EXPECT_TRUE(copyOf(other(), -1003));
        EXPECT_EQ(madeInLevel(crate), 2u) << "the host's crates, made once each";
        EXPECT_EQ(log.count("said again"), 3u);
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Roles, LevelChanges, ::testing::Values(Role{"AsNonHost", false}, Role{"AsHost", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
