// States go over a channel that may lose them and that lets them overtake
// the reliable words they follow. An object of this player's that comes to
// rest after its last state was lost is named again on the 4-s cycle, where
// its body is, so that every copy ends within a pixel of it; and the states that honest peers
// send around a spawn, a despawn, a leave or two hosts meeting name what is
// not here without an error line, while a placed id this level never had
// stays one.

#include "ScriptedPeers.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "appstate/BuilderState.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "logic/properties/Physics.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/Keyboard.h"
#include "messages/PeerMsgKeypress.h"
#include "server/HostController.h"
#include "sim/NapeSim.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace mptest {
namespace {

using server::PeerMsg;

// The states sent since the last look that name the id, with the x of each.
std::vector<int32_t> restXsOf(const std::vector<Sent>& out, int32_t id) {
    std::vector<int32_t> xs;
    for (const auto& s : out)
        if (s.type == PeerMsg::ENTITY_STATE)
            if (auto st = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload))
                for (size_t i = 0; i < st->eid->size(); ++i)
                    if ((*st->eid)[i] == id) xs.push_back((*st->x)[i]);
    return xs;
}

struct RestRow {
    const char* name;
    bool hosts;  // this player hosts: its object is the level's shared crate
    friend void PrintTo(const RestRow& row, std::ostream* os) { *os << row.name; }
};

class ComesToRest : public Play, public ::testing::WithParamInterface<RestRow> {};

// The object moves, its last state is lost on the way, and it falls asleep:
// within a cycle it is named again where it rests, and once a cycle only.
TEST_P(ComesToRest, AnObjectWhoseLastStateWasLostIsNamedAgainWhereItRests) {
    loadLevel();
    std::shared_ptr<core::Entity> mine;
    if (GetParam().hosts) {
        connectTo({HIGH});
        inLevel(HIGH);
        runFor(6.1);
        ASSERT_TRUE(mpc->isHost());
        mine = box;
    } else {
        connectTo({LOW});
        inLevel(LOW);
        ping(LOW);
        ASSERT_FALSE(mpc->isHost());
        mine = me;
        me->physics = std::make_shared<FakeBody>();
    }
    auto body = std::static_pointer_cast<FakeBody>(mine->physics);
    body->sleeping = false;
    body->pos = {100, 40};
    runFor(0.5, 16);
    body->pos = {123, 40};
    tick(60);
    auto last = restXsOf(sent(), mine->get_id());
    ASSERT_FALSE(last.empty());
    ASSERT_EQ(last.back(), 123);  // lost on the way
    body->sleeping = true;
    for (int second = 0; second < 4; ++second) {
        if (!GetParam().hosts) ping(LOW);
        runFor(1, 16);
    }
    auto again = restXsOf(sent(), mine->get_id());
    ASSERT_EQ(again.size(), 1u) << "named again within one cycle, once";
    EXPECT_EQ(again.front(), 123);
    for (int second = 0; second < 4; ++second) {
        if (!GetParam().hosts) ping(LOW);
        runFor(1, 16);
    }
    EXPECT_EQ(restXsOf(sent(), mine->get_id()).size(), 1u) << "once in the next cycle as well";
}

INSTANTIATE_TEST_SUITE_P(Play, ComesToRest,
                         ::testing::Values(RestRow{"APeersPlayerObject", false}, RestRow{"TheHostsSharedCrate", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 4-s cycles of a host at a level's limit of bodies, every one at rest:
// each cycle names every object again, once, and no state names more than a
// small part of them (a whole table in one state costs each receiver that
// table in one message).
TEST_F(Play, AHostsRestingObjectsAreNamedAgainEachCycleASliceAState) {
    loadLevel();
    constexpr int32_t crates = 5000;  // a level's physics world holds at most 5,000 bodies
    std::set<int32_t> driven = {me->get_id(), box->get_id()};
    for (int32_t i = 0; i < crates - 1; ++i) {
        auto c = place(crate, 1000 + i, "crate", 10 * (i % 100), 10 * (i / 100));
        c->physics = std::make_shared<FakeBody>();
        c->updateNetworking();
        driven.insert(c->get_id());
    }
    connectTo({HIGH});
    inLevel(HIGH);
    runFor(6.1);
    ASSERT_TRUE(mpc->isHost());
    auto cycleStarted = [](const std::vector<Sent>& out) {
        for (const auto& s : out)
            if (s.type == PeerMsg::EVENT && s.peer.empty())
                if (auto e = std::dynamic_pointer_cast<server::PeerMsgEvent>(s.payload);
                    e && e->event == server::PeerMsgEvent::IN_LVL)
                    return true;
        return false;
    };
    // To the start of a cycle: the host tells every peer again that it is in
    // the level (the second time, as the first may have been its takeover).
    for (int start = 0; start < 2; ++start) {
        sent();
        for (int i = 0; i < 400 && !cycleStarted(sent()); ++i) tick(16);
    }
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::map<int32_t, int> named;
        size_t most = 0;
        bool next = false;
        for (int i = 0; i < 400 && !next; ++i) {
            tick(16);
            auto out = sent();
            next = cycleStarted(out);
            for (const auto& s : out)
                if (s.type == PeerMsg::ENTITY_STATE)
                    if (auto st = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload)) {
                        most = std::max(most, st->eid->size());
                        for (int32_t id : *st->eid) ++named[id];
                    }
        }
        ASSERT_TRUE(next) << "a cycle every 4 s";
        EXPECT_LE(most, driven.size() / 20) << "entries named by one state, cycle " << cycle;
        std::vector<int32_t> missed, twice;
        for (int32_t id : driven) {
            if (!named.count(id)) missed.push_back(id);
            else if (named[id] > 1) twice.push_back(id);
        }
        EXPECT_EQ(missed.size(), 0u) << "not named in cycle " << cycle << ", e.g. " << (missed.empty() ? 0 : missed[0]);
        EXPECT_EQ(twice.size(), 0u) << "named twice in cycle " << cycle;
        EXPECT_EQ(named.size(), driven.size()) << "named what it does not drive";
    }
}

// A body whose origin follows it in whole-pixel steps, as a real one does.
struct StepBody : FakeBody {
    math::Vector2D shown;
    math::Vector2D get_pos() override { return shown; }
};

// The object rests at 118.95 with its origin still at 119.6, from where it
// came: its state names 119, where a copy stands within a pixel of it.
TEST_F(Play, AStateNamesWhereTheBodyIsNotItsSteppedOrigin) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    auto body = std::make_shared<StepBody>();
    me->physics = body;
    body->pos = {118.95, 40.2};
    body->shown = {119.6, 40.9};
    me->netStateDirty = true;
    sent();
    tick(60);
    auto xs = restXsOf(sent(), 70);
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_EQ(xs.front(), 119);
}

// A copy that rests within half a pixel of what its owner names again is
// left where it rests (a resting pile is not woken each cycle); one further
// off, or awake, is moved.
TEST_F(Play, ACopyAtRestWithinHalfAPixelOfItsStateIsLeftWhereItRests) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    auto body = std::make_shared<FakeBody>();
    box->physics = body;
    struct Case {
        double x, y;
        bool sleeping;
        int32_t named;
        bool moved;
    };
    int32_t frame = 10;
    for (const auto& c : {Case{300.4, 10.3, true, 300, false}, Case{300.6, 10.0, true, 300, true},
                          Case{300.4, 10.0, false, 300, true}, Case{300.0, 10.6, true, 300, true}}) {
        body->pos = {c.x, c.y};
        body->sleeping = c.sleeping;
        const size_t before = body->states.size();
        state(LOW, ++frame, {80}, c.named);
        EXPECT_EQ(body->states.size() > before, c.moved) << c.x << "," << c.y << (c.sleeping ? " asleep" : " awake");
    }
}

// An honest race, played to the point where a state names what is not here.
struct MootRow {
    const char* name;
    std::function<void(Play&)> play;
    std::function<void(Play&)> state;
    bool fault;  // no honest peer sends it: it stays an error
    friend void PrintTo(const MootRow& row, std::ostream* os) { *os << row.name; }
};

class NamesWhatIsNotHere : public Play, public ::testing::WithParamInterface<MootRow> {
public:
    // Reached by the rows.
    using Play::inLevel;
    using Play::leaveLevel;
    using Play::ping;
    using Play::spawn;
    using Play::state;
    using Play::connectTo;
    using Play::runFor;
    using Play::deliver;
    using Play::LOW;
    using Play::HIGH;
    std::shared_ptr<core::Entity> boxOf() { return box; }
    server::MultiplayerController& controller() { return *mpc; }
};

TEST_P(NamesWhatIsNotHere, AnHonestRaceLogsNoErrorAndMovesNothing) {
    loadLevel();
    box->physics = std::make_shared<FakeBody>();
    GetParam().play(*this);
    const auto boxAt = std::static_pointer_cast<FakeBody>(box->physics)->states.size();
    util::log::Capture cap;
    GetParam().state(*this);
    std::string errors;
    for (const auto& line : cap.lines())
        if (line.find("ERROR") != std::string::npos) errors += line + "\n";
    if (GetParam().fault)
        EXPECT_FALSE(errors.empty()) << "a placed id this level never had is a fault";
    else
        EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_EQ(std::static_pointer_cast<FakeBody>(box->physics)->states.size(), boxAt) << "the crate moved";
}

using P = NamesWhatIsNotHere;
auto asPeerOf(const char* host) {
    return [host](Play& t) {
        auto& p = static_cast<P&>(t);
        p.connectTo({P::LOW, P::HIGH});
        p.inLevel(P::LOW);
        p.inLevel(P::HIGH);
        p.ping(host);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Play, NamesWhatIsNotHere,
    ::testing::Values(
        // Its owner's state of a new object overtakes the object's spawn.
        MootRow{"AStateBeforeItsSpawn", asPeerOf(P::LOW), [](Play& t) { static_cast<P&>(t).state(P::HIGH, 5, {-5}); },
                false},
        // Sent before the despawn, it comes after it.
        MootRow{"AStateAfterItsDespawn",
                [](Play& t) {
                    auto& p = static_cast<P&>(t);
                    asPeerOf(P::LOW)(t);
                    p.spawn(P::HIGH, 5, -5, true);
                    p.deliver(P::HIGH, PeerMsg::EVENT,
                              std::make_shared<server::PeerMsgEvent>(server::PeerMsgEvent::DESPAWN, -5));
                },
                [](Play& t) { static_cast<P&>(t).state(P::HIGH, 5, {-5}); }, false},
        // Sent before its leave, it names its player object and a run-time one.
        MootRow{"AStateAfterItsSendersLeave",
                [](Play& t) {
                    auto& p = static_cast<P&>(t);
                    asPeerOf(P::LOW)(t);
                    p.spawn(P::HIGH, 5, -5, true);
                    p.leaveLevel(P::HIGH);
                },
                [](Play& t) { static_cast<P&>(t).state(P::HIGH, 5, {70, -5}); }, false},
        // This level's game removed a placed crate before the host's did.
        MootRow{"TheHostsStateOfAPlacedCrateRemovedHere",
                [](Play& t) {
                    auto& p = static_cast<P&>(t);
                    asPeerOf(P::LOW)(t);
                    auto gone = p.boxOf();
                    game::World::get_instance()->get_level()->despawn(gone);
                    gone->physics = std::make_shared<FakeBody>();
                },
                [](Play& t) { static_cast<P&>(t).state(P::LOW, 5, {80}); }, false},
        // Two hosts meet: the other's states, sent before it heard this
        // one, name the level's crate.
        MootRow{"ARivalHostsStateBeforeItStepsDown",
                [](Play& t) {
                    auto& p = static_cast<P&>(t);
                    p.connectTo({P::HIGH});
                    p.inLevel(P::HIGH);
                    p.runFor(6.1);
                    ASSERT_TRUE(p.controller().isHost());
                },
                [](Play& t) { static_cast<P&>(t).state(P::HIGH, 5, {80}); }, false},
        MootRow{"APlacedIdThisLevelNeverHad", asPeerOf(P::LOW),
                [](Play& t) { static_cast<P&>(t).state(P::LOW, 5, {9999}); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest

namespace mptest {
namespace {

// A pile in a level with real physics: two of a peer's objects stand on the
// ground, and the peer names them at rest every few frames, as an owner whose
// pile is kept awake does.
class RestingPile : public Play {
protected:
    static constexpr int32_t GROUND_TOP = 300, X = 200, FAR_X = 320;

    void SetUp() override {
        Play::SetUp();
        auto world = game::World::get_instance();
        world->gravityY = 10;
        BuilderState::startupComplete = true;
        level->simulator = std::make_shared<sim::NapeSim>();
        token = makeClass(7, "Token");
        token->networkEnabled = true;
        token->set_replicationPolicy(2);
        token->set_moves(true);
        token->gravityEnabled = true;
        token->collider = core::EntityClass::COLLIDER_CIRCLE;
        token->get_image()->boundRadius = 15;
        world->library->insert(token);
        auto floor = core::EntityClass::create(std::make_shared<display::BitmapData>(640, 32, true, 0xFF00FF00), 1);
        floor->set_id(8);
        floor->set_name("Ground");
        floor->behaviorComponent = std::make_shared<model::BehaviorComponent>(floor);
        floor->set_moves(false);
        auto& img = *floor->get_image();
        img.bounds = display::Rectangle(0, 0, 640, 32);
        img.boundCenter = display::Point(320, 16);
        floor->imageRect = display::Rectangle(0, 0, 640, 32);
        floor->collider = core::EntityClass::COLLIDER_RECTANGLE;
        classes.push_back(floor);
        world->library->insert(floor);
        ground = place(floor, 90, "ground", 0, GROUND_TOP);
        level->insert(ground);
    }
    void TearDown() override {
        if (level && level->simulator) level->simulator->cleanup();
        Play::TearDown();
    }

    // One frame of the game: the level's physics and objects, then the network.
    void frame() {
        display::Clock::advance(16);
        ++game::World::frame;
        auto world = game::World::get_instance();
        world->curTimeSecs = static_cast<double>(display::Clock::getTimer()) / 1000.0;
        level->think(world->curTimeSecs);
        mpc->think();
    }
    // The token's picture measured before any is made, as a loaded game's is,
    // so that this player's and the copies stand in one column; LOW (the host)
    // and HIGH in the level.
    void withLowAndHigh() {
        token->get_image()->cacheBounds();
        loadLevel();
        connectTo({LOW, HIGH});
        inLevel(LOW);
        inLevel(HIGH);
        ping(LOW);
    }
    // This player's token at (x, y), made as the game's spawner makes one.
    std::shared_ptr<core::Entity> myToken(int32_t x, int32_t y) {
        auto mine = token->createEntity(x, y, true);
        mine->set_id(util::UUID::nextTransientId());
        level->insert(mine);
        mine->isMine = true;
        mpc->dynamicPawnSpawn(mine, x, y, 0);
        return mine;
    }
    // The peer's spawn of its token `id` at (x, y).
    void peerToken(int32_t id, int32_t x, int32_t y) {
        deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(token->get_id(), id, true, x, y));
    }
    // A state of the peer naming each id at its (x, y).
    void named(const std::vector<std::tuple<int32_t, int32_t, int32_t>>& at, const char* from = LOW) {
        auto s = std::make_shared<server::PeerMsgState>(++peerFrame, nullptr, server::PeerMsgState::Sources{});
        for (auto [id, x, y] : at) {
            s->eid->push_back(id);
            s->x->push_back(x);
            s->y->push_back(y);
            s->av->push_back(0);
            s->r->push_back(0);
        }
        deliver(from, PeerMsg::ENTITY_STATE, s);
    }
    // Lets the level's bodies fall until they sleep; false if they never do.
    bool settle() {
        for (int f = 0; f < 2000; ++f) {
            frame();
            bool asleep = true;
            for (const auto& [key, e] : level->entities)
                if (e->physics && !e->physics->get_sleeping()) asleep = false;
            if (asleep) return true;
        }
        return false;
    }

    std::shared_ptr<core::EntityClass> token;
    std::shared_ptr<core::Entity> ground;
    int32_t peerFrame = 0;
};

TEST_F(RestingPile, APeersPileNamedAtRestStandsWhereItsOwnerHasItAndComesToRest) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    peerToken(-1, X, GROUND_TOP - 40);
    peerToken(-2, X, GROUND_TOP - 80);
    auto low = copyOf(LOW, -1), high = copyOf(LOW, -2);
    ASSERT_TRUE(low && high && low->physics && high->physics);
    ASSERT_TRUE(settle()) << "the pile rests before any state names it";
    // The owner's pile rests a little lower, at a pixel's fractions: it
    // names whole pixels, which overlap the neighbours here.
    const double lowAt = low->get_fastOrigin().y + 0.4, highAt = high->get_fastOrigin().y + 0.4;
    const int32_t lowNamed = util::roundToInt(lowAt), highNamed = util::roundToInt(highAt);
    for (int f = 0; f < 600; ++f) {
        if (f % 3 == 0) named({{-1, X, lowNamed}, {-2, X, highNamed}});
        frame();
    }
    for (const auto& [copy, at] : {std::pair{low, lowAt}, std::pair{high, highAt}}) {
        auto p = copy->get_fastOrigin();
        EXPECT_NEAR(p.y, at, 1.0) << "a copy stands within a pixel of its owner's";
        EXPECT_TRUE(copy->physics->get_sleeping()) << "and the pile rests";
    }
}

// A column of three players' tokens: a peer's at the bottom, this player's
// on it, another peer's on top. Each owner rests its token on its copies of
// the others', which stand at the whole pixels their states name: the bottom
// one's owner has it sunk a little into its own pile, and the top one's has it
// pressed a little into its copy of this player's token by a load of its own.
// Held where it is named, the top copy overlaps this player's token and would
// squeeze it against the held copy below; it gives way instead, so that this
// player's token comes to rest and names one pixel, and every copy stands
// within a pixel of where its owner has it.
TEST_F(RestingPile, AMixedColumnComesToRestWithEveryCopyWhereItsOwnerHasIt) {
    ASSERT_NO_FATAL_FAILURE(withLowAndHigh());
    peerToken(-1, X, GROUND_TOP - 40);
    deliver(HIGH, PeerMsg::SPAWN,
            std::make_shared<server::PeerMsgSpawn>(token->get_id(), -2, true, X, GROUND_TOP - 100));
    // This player's token, made as the game's spawner makes one, between them.
    auto mine = myToken(X, GROUND_TOP - 70);
    auto below = copyOf(LOW, -1), above = copyOf(HIGH, -2);
    ASSERT_TRUE(below && above && below->physics && above->physics && mine->physics);
    ASSERT_TRUE(settle()) << "the column rests before any state names it";
    ASSERT_LT(below->physics->get_fastPos().y, GROUND_TOP);
    constexpr double SUNK = 0.6, RADIUS = 15;
    const double belowAt = below->physics->get_fastPos().y + SUNK;
    // The pixels this player's states name for its token since the last look.
    auto namedYs = [&] {
        std::vector<int32_t> ys;
        for (const auto& s : sent())
            if (s.type == PeerMsg::ENTITY_STATE)
                if (auto st = std::dynamic_pointer_cast<server::PeerMsgState>(s.payload))
                    for (size_t i = 0; i < st->eid->size(); ++i)
                        if ((*st->eid)[i] == mine->get_id()) ys.push_back((*st->y)[i]);
        return ys;
    };
    std::optional<int32_t> myNamed;
    std::set<int32_t> namedLately;
    double aboveAt = 0;
    constexpr int FRAMES = 900, LATE = 300;
    for (int f = 0; f < FRAMES; ++f) {
        for (int32_t y : namedYs()) {
            myNamed = y;
            if (f >= FRAMES - LATE) namedLately.insert(y);
        }
        if (f % 3 == 0) {
            named({{-1, X, util::roundToInt(belowAt)}});
            if (myNamed) {
                aboveAt = *myNamed - 2 * RADIUS + SUNK;
                named({{-2, X, util::roundToInt(aboveAt)}}, HIGH);
            }
        }
        frame();
    }
    ASSERT_TRUE(myNamed);
    EXPECT_TRUE(mine->physics->get_sleeping()) << "this player's token rests";
    EXPECT_LE(namedLately.size(), 1u) << "and names one pixel";
    EXPECT_NEAR(mine->physics->get_fastPos().y, *myNamed, 0.5);
    EXPECT_NEAR(below->physics->get_fastPos().y, belowAt, 1.0) << "the bottom copy stands where its owner has it";
    EXPECT_NEAR(above->physics->get_fastPos().y, aboveAt, 1.0) << "the top copy stands where its owner has it";
}

// A peer's token that moves while its key is held stands still at its owner,
// blocked there, and is named at rest at one pixel; an attacker that replays
// an old key word as its own says the same. Its copy here, held where it is
// named, moves on the key no more than its owner's does: it stays where its
// owner has it, and this player's token in its way stays where it rests.
struct KeyedRow {
    const char* name;
    int32_t velocityInput;  // the Velocity node's input the key drives: x or y
    friend void PrintTo(const KeyedRow& row, std::ostream* os) { *os << row.name; }
};

class AHeldCopy : public RestingPile, public ::testing::WithParamInterface<KeyedRow> {};

TEST_P(AHeldCopy, DoesNotMoveOnItsOwnersKeys) {
    logic::properties::PropertyKinds::registerAll();
    logic::Node::Json rec = {{"inputCount", 0}, {"outputCount", 2}, {"keyCode", 39}, {"repeats", true}};
    auto key = add(token, logic::triggers::Keyboard::PATH, &rec);
    auto velocity = add(token, logic::properties::Physics::PATH);
    join(key, 0, velocity, GetParam().velocityInput);
    token->get_image()->cacheBounds();
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    peerToken(-1, X, GROUND_TOP - 15);
    // This player's token, made as the game's spawner makes one, just ahead.
    constexpr int32_t AHEAD = X + 32;
    auto mine = myToken(AHEAD, GROUND_TOP - 15);
    auto theirs = copyOf(LOW, -1);
    ASSERT_TRUE(theirs && theirs->physics && mine->physics);
    ASSERT_TRUE(settle()) << "both rest on the ground";
    // Its owner has it stopped a little short of where it came to rest here.
    const int32_t atX = util::roundToInt(theirs->get_fastOrigin().x) - 2,
                  atY = util::roundToInt(theirs->get_fastOrigin().y);
    for (int f = 0; f < 6; ++f) {
        if (f % 3 == 0) named({{-1, atX, atY}});
        frame();
    }
    ASSERT_TRUE(theirs->physics->isHeld()) << "named at rest twice, it is held";
    const auto rested = mine->get_fastOrigin();
    deliver(LOW, server::PeerMsg::KEYBOARD, std::make_shared<server::PeerMsgKeypress>(39, 0, true));
    // An owner at rest says nothing more for a while.
    for (int f = 0; f < 120; ++f) frame();
    auto p = theirs->get_fastOrigin();
    EXPECT_NEAR(p.x, atX, 1.0) << "the copy stands where its owner has it";
    EXPECT_NEAR(p.y, atY, 1.0) << "the copy stands where its owner has it";
    EXPECT_NEAR(mine->get_fastOrigin().x, rested.x, 1.0) << "and shoves nothing";
    EXPECT_NEAR(mine->get_fastOrigin().y, rested.y, 1.0) << "and shoves nothing";
}

INSTANTIATE_TEST_SUITE_P(RestingPile, AHeldCopy,
                         ::testing::Values(KeyedRow{"RunsAlongX", 0}, KeyedRow{"FallsAlongY", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A column: a peer's token at the bottom, this player's on it, another
// peer's on top, each copy held where its owner names it at rest. The top
// one's owner says no more of it (an attacker's replayed words made it, or
// its owner fell silent); the bottom one's owner has it a few pixels higher
// now. This player's token, pushed up into the top copy, is not squeezed
// there for good: the copy named by no state for two cycles gives way as
// a naming would, and this player's token rests on the one below.
TEST_F(RestingPile, ACopyNamedNoMoreGivesWayToABodyThatRoseUnderIt) {
    ASSERT_NO_FATAL_FAILURE(withLowAndHigh());
    peerToken(-1, X, GROUND_TOP - 15);
    deliver(HIGH, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(token->get_id(), -2, true, X, GROUND_TOP - 75));
    auto mine = myToken(X, GROUND_TOP - 45);
    auto below = copyOf(LOW, -1), above = copyOf(HIGH, -2);
    ASSERT_TRUE(below && above && below->physics && above->physics && mine->physics);
    ASSERT_TRUE(settle()) << "the column rests before any state names it";
    // The top one's owner has it a pixel higher, on its own copy of this
    // player's token.
    const int32_t belowY = util::roundToInt(below->physics->get_fastPos().y),
                  aboveY = util::roundToInt(above->physics->get_fastPos().y) - 1;
    for (int f = 0; f < 6; ++f) {
        if (f % 3 == 0) {
            named({{-1, X, belowY}});
            named({{-2, X, aboveY}}, HIGH);
        }
        frame();
    }
    ASSERT_TRUE(above->physics->isHeld());
    // The bottom one's owner names it higher now, on its 4-s cycle.
    constexpr int32_t RISE = 3;
    constexpr double RADIUS = 15;
    for (int f = 0; f < 800; ++f) {
        if (f % 250 == 0 || f == 3) named({{-1, X, belowY - RISE}});
        frame();
    }
    ASSERT_NEAR(below->physics->get_fastPos().y, belowY - RISE, 0.5);
    EXPECT_GE(above->physics->get_fastPos().y < mine->physics->get_fastPos().y
                  ? mine->physics->get_fastPos().y - above->physics->get_fastPos().y
                  : 0,
              2 * RADIUS - 1)
        << "this player's token is not squeezed into the copy above";
    EXPECT_NEAR(mine->physics->get_fastPos().y, belowY - RISE - 2 * RADIUS, 1.0) << "it rests on the one below";
}

// The owner's last state named its token in mid-air, and no word of it comes
// again (the owner tells nothing more of an object it no longer has, or an
// attacker replays an old state of its own). The copy falls and sleeps away
// from that place: it is put back there once, then falls and rests for good,
// rather than being put back at each sleep and keeping its pile awake.
TEST_F(RestingPile, ACopyLastNamedInMidAirIsPutBackOnceAndThenRests) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    peerToken(-4, FAR_X, GROUND_TOP - 100);
    auto copy = copyOf(LOW, -4);
    ASSERT_TRUE(copy && copy->physics);
    frame();
    constexpr int32_t NAMED = GROUND_TOP - 140;
    named({{-4, FAR_X, NAMED}});
    for (int f = 0; f < 5 && std::abs(copy->physics->get_fastPos().y - NAMED) > 1; ++f) frame();
    ASSERT_NEAR(copy->physics->get_fastPos().y, NAMED, 1) << "the state placed it";
    int putBack = 0;
    double before = copy->physics->get_fastPos().y;
    for (int f = 0; f < 1200; ++f) {
        // The host stays heard: a host's copies are never put back.
        if (f % 60 == 0) ping(LOW);
        frame();
        const double y = copy->physics->get_fastPos().y;
        if (y < before - 10) ++putBack;
        before = y;
    }
    ASSERT_FALSE(mpc->isHost());
    EXPECT_EQ(putBack, 1) << "put back where it was last named once, no more";
    EXPECT_TRUE(copy->physics->get_sleeping()) << "and it comes to rest";
    EXPECT_GT(copy->physics->get_fastPos().y, NAMED + 20) << "on the ground";
}

// A copy held where its owner rested it goes with the first state that
// names it elsewhere: it falls back to the ground on its own physics.
TEST_F(RestingPile, AHeldCopyIsLetGoByAStateThatNamesItElsewhere) {
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    peerToken(-3, FAR_X, GROUND_TOP - 40);
    auto copy = copyOf(LOW, -3);
    ASSERT_TRUE(copy && copy->physics);
    ASSERT_TRUE(settle());
    const int32_t rest = util::roundToInt(copy->get_fastOrigin().y);
    for (int f = 0; f < 60; ++f) {
        if (f % 3 == 0) named({{-3, FAR_X, rest}});
        frame();
    }
    named({{-3, FAR_X, rest - 30}});
    frame();
    named({{-3, FAR_X, rest - 32}});
    // The owner's next words were lost: the copy falls as the owner's did.
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_GT(copy->get_fastOrigin().y, rest - 32 + 2) << "it falls on its own physics";
}

// The host's crate, held where its states rested it, is this player's to
// drive once it takes the duty over: it falls on its own physics.
TEST_F(RestingPile, AHostsHeldCrateFallsOnceThisPlayerTakesTheDuty) {
    auto shared = makeClass(9, "Chuted");
    shared->networkEnabled = true;
    shared->set_replicationPolicy(1);
    shared->set_moves(true);
    shared->gravityEnabled = true;
    shared->collider = core::EntityClass::COLLIDER_CIRCLE;
    shared->get_image()->boundRadius = 15;
    game::World::get_instance()->library->insert(shared);
    loadLevel();
    connectTo({LOW});
    inLevel(LOW);
    ping(LOW);
    ASSERT_FALSE(mpc->isHost());
    deliver(LOW, PeerMsg::SPAWN, std::make_shared<server::PeerMsgSpawn>(9, -6, false, FAR_X, GROUND_TOP - 40));
    auto crate = copyOf(LOW, -6);
    ASSERT_TRUE(crate && crate->physics);
    const int32_t up = GROUND_TOP - 60;
    for (int f = 0; f < 9; ++f) {
        if (f % 3 == 0) named({{-6, FAR_X, up}});
        frame();
    }
    ASSERT_NEAR(crate->get_fastOrigin().y, up, 0.01) << "held where the host rests it";
    for (int f = 0; f < 2000 && !mpc->isHost(); ++f) frame();
    ASSERT_TRUE(mpc->isHost()) << "the silent host's duty taken";
    for (int f = 0; f < 10; ++f) frame();
    EXPECT_GT(crate->get_fastOrigin().y, up + 2) << "it falls on its own physics";
}

}  // namespace
}  // namespace mptest
