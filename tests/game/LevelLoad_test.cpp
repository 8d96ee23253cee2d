// Loading a level's objects from its records, the failure paths, carrying
// persistent objects between levels, and unloading.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "LevelFixture.h"
#include "util/Log.h"

namespace leveltest {
namespace {

using LevelLoad = LevelFixture;

// Creation is spread over frames so that a large level does not stall one of them; this pins the
// budget, the order and the single LOADED event.
TEST_F(LevelLoad, CreatesAtMostTwoHundredObjectsPerFrameFromTheEndOfTheReply) {
    addClass(5, "Rock");
    Json reply = Json::array();
    // Thirty columns per row, so no two of the 450 rocks share a cell.
    for (int i = 1; i <= 450; ++i) reply.push_back(record(i, 5, i % 30, i / 30));
    packageObjects(3, reply);
    auto level = makeLevel(3);
    int loadedEvents = 0;
    level->addEventListener(Level::LOADED, [&](display::Event&) { ++loadedEvents; });

    util::log::Capture cap;
    world()->set_level(level);
    // A packaged reply is answered inside set_level: the records are waiting before the first
    // frame has run, and no object has been made yet.
    EXPECT_FALSE(level->loading);
    ASSERT_TRUE(level->entityDataList);
    std::vector<size_t> made;
    for (int frame = 0; frame < 3; ++frame) {
        level->think(frame / 30.0);
        made.push_back(level->entities.size());
    }
    // Totals after each frame: 200, 200 more, then the remaining 50.
    EXPECT_EQ(made, (std::vector<size_t>{200, 400, 450}));
    // Two frames stop at the budget; the third runs out of records first and so does not log this.
    EXPECT_EQ(cap.count("processed 200 entities without finding the end, bail"), 2u);
    EXPECT_TRUE(cap.contains("found 450 sets of entity data"));
    EXPECT_TRUE(cap.contains("found 50 sets of entity data"));
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_TRUE(level->get_loaded());
    EXPECT_FALSE(world()->paused);  // play mode starts the world
    // Consumed from the end: the last record is the first object made.
    auto& surface = *surfaces.back();
    // The surface records inserts in order, so its list shows the order of creation.
    ASSERT_EQ(surface.inserted.size(), 450u);
    EXPECT_EQ(surface.inserted.front()->get_id(), 450);
    EXPECT_EQ(surface.inserted.back()->get_id(), 1);
    EXPECT_EQ(surface.inserted.front()->name, "o450");
}

// The loader stops once the budget is spent, before it can see that nothing is left. With exactly
// 200 records the level is therefore complete but not yet loaded, and it takes a second frame that
// finds 0 records to finish.
TEST_F(LevelLoad, ExactlyTheBudgetFinishesOnTheNextFrame) {
    addClass(5, "Rock");
    Json reply = Json::array();
    for (int i = 1; i <= 200; ++i) reply.push_back(record(i, 5, i, 0));
    packageObjects(3, reply);
    auto level = makeLevel(3);
    world()->set_level(level);
    util::log::Capture cap;
    level->think(0);
    EXPECT_FALSE(level->get_loaded());
    EXPECT_TRUE(cap.contains("processed 200 entities without finding the end, bail"));
    level->think(0.033);
    EXPECT_TRUE(cap.contains("found 0 sets of entity data"));
    EXPECT_TRUE(level->get_loaded());
}

TEST_F(LevelLoad, BadRecordsAreSkippedWithoutCostingBudget) {
    addClass(5, "Rock");
    auto noImage = addClass(6, "Ghost");
    // The class stays in the library but has no picture, which is a different failure from an
    // unknown class id.
    noImage->_image.reset();
    auto global = addClass(7, "Hero");
    global->persistence = "global";
    // A persistent object already carried by the game.
    auto carried = Entity::create(global, 0, 0, global->get_image()->clone(), 1);
    // The same id as the record below, which is how the loader recognises that record as a
    // duplicate.
    carried->set_id(77);
    Level::updatePersistence(carried);

    // Read from the end: 4 is made, 77, 3, 2 and the null are skipped, and 1 is made. That is two
    // objects against a budget of three, so one call reaches the end. If skips counted, 4, 77 and
    // 3 would use the budget up and the level would stay unloaded.
    Json reply = Json::array({record(1, 5, 0, 0), nullptr, record(2, 99, 0, 0), record(3, 6, 0, 0),
                              record(77, 7, 0, 0), record(4, 5, 1, 0)});
    packageObjects(3, reply);
    auto level = makeLevel(3);
    util::log::Capture cap;
    world()->set_level(level);
    level->processEntityList(3);  // two objects; the four skipped records must not use up the budget
    EXPECT_TRUE(level->get_loaded()) << "the skipped records took budget";
    EXPECT_TRUE(cap.contains("[ERROR] missing entity class for id:99"));
    EXPECT_TRUE(cap.contains("[ERROR] missing image for entity class:[EntityClass] Ghost id:6 layer:1"));
    EXPECT_TRUE(cap.contains("cowardly refusing to parse this:null"));
    EXPECT_TRUE(cap.contains("SKIP duplicate insert of global object:"));
    // The carried object came in through the persistent path, not its record.
    EXPECT_EQ(level->entities.size(), 3u);
    EXPECT_EQ(level->entities.count(carried->key), 1u);
    carried->cleanup();
}

// Layout version 1 subtracts the legacy offset from the grid position before multiplying by 32;
// version 2 multiplies the position as it stands.
TEST_F(LevelLoad, PlacementFollowsTheGridLayoutVersionAndScaleKeys) {
    addClass(5, "Rock");
    Json scaled = record(1, 5, 2, 1);
    scaled["entity"]["scale_x"] = 2;
    scaled["entity"]["scale_y"] = 3;
    Json halfScaled = record(2, 5, 6, 7);
    // Only scale_x is given, so the pair is incomplete and the scale stays at 1.
    halfScaled["entity"]["scale_x"] = 2;
    Json fractional = record(3, 5, 1.5, -0.5);
    packageObjects(3, Json::array({scaled, halfScaled, fractional}));
    world()->vantrelVersion = 1;
    // Differs from the fixture's 10, so the expected numbers show that the offset is read when the
    // objects are placed.
    Entity::legacyOffsetX = 4;
    Entity::legacyOffsetY = 5;
    auto level = makeLevel(3);
    enter(level);
    ASSERT_TRUE(level->get_loaded());
    // The level's map uses its own keys, so the objects are indexed again by record id.
    std::map<int32_t, std::shared_ptr<Entity>> byId;
    for (auto& [key, e] : level->entities) byId[e->get_id()] = e;
    EXPECT_EQ(byId[2]->displayPos.x, 64);  // (6 - 4) x 32
    EXPECT_EQ(byId[2]->displayPos.y, 64);  // (7 - 5) x 32
    EXPECT_EQ(byId[2]->initialScale.x, 1);  // one scale key alone is ignored
    EXPECT_EQ(byId[1]->initialScale.x, 2);
    EXPECT_EQ(byId[1]->initialScale.y, 3);
    EXPECT_EQ(byId[3]->displayPos.x, -80);  // trunc((1.5 - 4) x 32)

    // The offsets are still 4 and 5 but must no longer count: 1.5 x 32 is 48 and -0.5 x 32 is -16.
    world()->vantrelVersion = 2;
    auto current = makeLevel(4);
    packageObjects(4, Json::array({fractional}));
    enter(current);
    EXPECT_EQ(current->entities.begin()->second->displayPos.x, 48);
    EXPECT_EQ(current->entities.begin()->second->displayPos.y, -16);
}

// A record that places an object far beyond any level is refused, as an
// oversized class is: its pixel position and the scaled picture's offsets
// would pass the limits of whole numbers. Records near the limit still load.
TEST_F(LevelLoad, GridPositionsFarOutAreRefused) {
    addClass(5, "Rock")->setTileSize(3, 2);
    // The pixel limit expressed in grid cells.
    const double far = Level::MAX_PLACEMENT / 32.0;
    struct Row {
        double col, row;
        int32_t version;
        bool placed;
    } rows[] = {
        {67108863, 0, 2, false},  // found by fuzzing: 67108863 x 32 + 16 + 32 passes 2^31
        {0, -67108863, 2, false},
        {far + 1, 0, 2, false},
        {far + 5, 0, 1, true},  // the legacy offset (10 here) brings it back within
        {far, -far, 2, true},
        {1e300, 0, 2, false},
    };
    int32_t id = 0;
    for (const auto& r : rows) {
        // The number serves as record id and level id, so each row gets a level and a packaged
        // reply of its own.
        ++id;
        world()->vantrelVersion = r.version;
        Json rec = record(id, 5, r.col, r.row);
        rec["entity"]["scale_x"] = 1;
        rec["entity"]["scale_y"] = 14;
        packageObjects(id, Json::array({rec}));
        auto level = makeLevel(id);
        util::log::Capture cap;
        enter(level);
        // A refused record costs only its object; the level itself must still finish loading.
        ASSERT_TRUE(level->get_loaded()) << id;
        EXPECT_EQ(level->entities.size(), r.placed ? 1u : 0u) << id;
        EXPECT_EQ(cap.contains("pixels from the origin)"), !r.placed) << id;
        level->unload();
    }
}

// A build-mode load ends in the same loaded state, but the surface is put in sprite mode and the
// world keeps the pause that SetUp gave it.
TEST_F(LevelLoad, EditModeFinishesWithoutStartingTheWorld) {
    addClass(5, "Rock");
    packageObjects(3, Json::array({record(1, 5, 0, 0)}));
    BuilderState::mode = BuilderState::BUILD_MODE;
    auto level = makeLevel(3);
    enter(level);
    EXPECT_TRUE(level->get_loaded());
    EXPECT_TRUE(surfaces.back()->spriteMode);
    EXPECT_TRUE(world()->paused);
}

TEST_F(LevelLoad, ErrorAndEmptyRepliesAlertAndLeaveTheLevelRetryable) {
    addClass(5, "Rock");
    struct Case {
        const char* reply;
        const char* line;
    };
    for (const Case& c : {Case{R"({"errors":["no such level"]})", "ERROR LOADING LEVEL:[\"no such level\"]"},
                          Case{"null", "Level loading handler..."}}) {
        SCOPED_TRACE(c.reply);
        // The check below compares the whole list, so an alert from the previous case would break
        // it.
        ui::ConnectionAlert::shown().clear();
        packageObjects(3, Json::parse(c.reply));
        auto level = makeLevel(3);
        util::log::Capture cap;
        // Runs all ten frames, as the level never loads. The single alert expected below therefore
        // also shows that it is not raised again on later frames.
        enter(level);
        EXPECT_FALSE(level->get_loaded());
        // A loading flag left set would make the next entry be refused as already loading.
        EXPECT_FALSE(level->loading);
        EXPECT_TRUE(cap.contains(c.line));
        EXPECT_EQ(ui::ConnectionAlert::shown(), (std::vector<std::string>{"Level load failure"}));

        // Same level and same URL, now with a good reply, so the second entry succeeds only if the
        // first failure left nothing in its way.
        packageObjects(3, Json::array({record(1, 5, 0, 0)}));
        enter(level);
        EXPECT_TRUE(level->get_loaded()) << "a second entry retries";
        level->unload();
    }
}

TEST_F(LevelLoad, AFailedRequestAlertsAndCanBeRetried) {
    addClass(5, "Rock");
    // Sends requests to the loopback back end in place of the packaged replies, so the answer
    // arrives later and has to be pumped for.
    BuilderState::bundled = false;
    http.reply("/api/entity/3/for_level", 500, "boom");
    auto level = makeLevel(3);
    world()->set_level(level);
    pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); });
    EXPECT_EQ(ui::ConnectionAlert::shown(), (std::vector<std::string>{"Level load failure"}));
    EXPECT_FALSE(level->loading);

    http.reply("/api/entity/3/for_level", 200, Json::array({record(1, 5, 0, 0)}).dump(), "application/json");
    // Opened after the failure and before the second entry, so it holds only what the retry logs.
    util::log::Capture cap;
    world()->set_level(level);
    EXPECT_FALSE(cap.contains("is already loading!"));
    // Waits for the records to arrive; the objects are made by the think call that follows.
    pumpUntil([&] { return level->entityDataList.has_value(); });
    level->think(0);
    EXPECT_TRUE(level->get_loaded());
    // One request per entry: the failed one is not repeated until the level is set again.
    EXPECT_EQ(http.requestCount(), 2u);
}

TEST_F(LevelLoad, LoadWhileLoadingIsRefused) {
    BuilderState::bundled = false;
    // Keeps the reply back, so the level is still loading when load is called a second time.
    http.hold("/api/entity/3/for_level");
    auto level = makeLevel(3, "Cave");
    level->load();
    util::log::Capture cap;
    level->load();
    EXPECT_TRUE(cap.contains("Level [Level 'Cave' id:3] is already loading!"));
    EXPECT_EQ(level->get_numChildren(), 2);  // background and interface layers of the first load only
    level->unload();  // not loaded: left as it is
    EXPECT_TRUE(level->loading);
    // TearDown passes over levels that are not loaded, so the request still open is ended here.
    level->levelRestClient->cleanup();
}

TEST_F(LevelLoad, LoadBuildsLayersInDrawOrderAndUnloadTakesThemDown) {
    addClass(5, "Rock");
    packageObjects(3, Json::array({record(1, 5, 0, 0), record(2, 5, 1, 0)}));
    auto level = makeLevel(3);
    enter(level);
    ASSERT_EQ(level->get_numChildren(), 2);
    EXPECT_EQ(level->getChildAt(0)->get_name(), "background layer");
    EXPECT_EQ(level->getChildAt(1)->get_name(), "UI layer");
    auto sim = sims.back();
    auto surface = surfaces.back();
    // A copy of the map. Unload empties the level's own, and the objects have to stay reachable
    // for the check on their release.
    auto objects = level->entities;

    level->unload();
    EXPECT_FALSE(level->get_loaded());
    EXPECT_EQ(level->get_numChildren(), 0);
    EXPECT_TRUE(level->entities.empty());
    EXPECT_TRUE(level->spaceMap[Level::MAP_FG].empty());
    EXPECT_TRUE(level->deadList.empty());
    // The client goes with the load it served; entering the level again needs a new one.
    EXPECT_FALSE(level->levelRestClient);
    EXPECT_EQ(sim->cleanups, 1);
    EXPECT_EQ(surface->cleanups, 1);
    for (auto& [key, e] : objects) EXPECT_FALSE(e->entityClass) << "objects of a plain class are released";
}

// The persistent-object round trip: a global object follows the player from
// level to level and keeps running; a local one stays in its own level.
TEST_F(LevelLoad, PersistentObjectsAreCarriedAndKeepUpdatingAfterARoundTrip) {
    auto hero = addClass(7, "Hero");
    hero->persistence = "global";
    auto heroTrigger = giveBehaviour(hero);
    auto coin = addClass(8, "Coin");
    coin->persistence = "local";
    giveBehaviour(coin);
    addClass(5, "Rock");
    packageObjects(1, Json::array({record(70, 7, 1, 1, "hero"), record(80, 8, 2, 2, "coin")}));
    packageObjects(2, Json::array({record(90, 5, 0, 0)}));
    auto one = makeLevel(1), two = makeLevel(2);

    enter(one);
    // The list holds both kinds, global and local.
    ASSERT_EQ(Level::globals.size(), 2u);
    // Picks the hero by name, so the order of the list does not matter.
    auto heroObject = Level::globals[0].first->name == "hero" ? Level::globals[0].first : Level::globals[1].first;
    ASSERT_EQ(heroObject->name, "hero");
    // The record puts the hero at cell (1, 1), far from here. Finding it at x 200 later proves
    // that the object was carried and not built again from its record.
    heroObject->setDisplayPos(200, 100);  // state the object carries along

    util::log::Capture cap;
    enter(two);
    EXPECT_TRUE(cap.contains("Add global:"));
    EXPECT_FALSE(cap.contains("Add persistent local:"));
    EXPECT_EQ(two->entities.count(heroObject->key), 1u);
    EXPECT_EQ(two->entities.size(), 2u);  // the hero and the rock, not the coin

    enter(one);
    EXPECT_TRUE(cap.contains("Add persistent local:"));
    // The capture spans both entries, but level 2 has only a plain rock, so the two lines come
    // from the hero's and the coin's records on the return to level 1.
    EXPECT_EQ(cap.count("SKIP duplicate insert of global object:"), 2u);
    EXPECT_EQ(one->entities.size(), 2u);
    EXPECT_EQ(heroObject->displayPos.x, 200);
    EXPECT_EQ(heroObject->get_levelId(), 1);

    // Frames run while loading may already have fired the trigger; only the three below are to be
    // counted.
    heroTrigger->fired.clear();
    // Time starts at 1, later than the frames enter ran, so the clock does not go backwards.
    for (int i = 0; i < 3; ++i) one->think(1 + i / 30.0);
    EXPECT_EQ(std::count(heroTrigger->fired.begin(), heroTrigger->fired.end(), "hero"), 3)
        << "the carried object stopped updating";
    // Being in entities is not enough: the level must also have put the carried object back among
    // its smart objects.
    EXPECT_NE(std::find(one->smartObjects.begin(), one->smartObjects.end(), heroObject), one->smartObjects.end());
}

// A local object that was despawned must stay gone when the player returns, although its record is
// still in the reply.
TEST_F(LevelLoad, APersistentZombieIsNotBroughtBack) {
    auto coin = addClass(8, "Coin");
    coin->persistence = "local";
    packageObjects(1, Json::array({record(80, 8, 2, 2, "coin")}));
    packageObjects(2, Json::array());
    auto one = makeLevel(1), two = makeLevel(2);
    enter(one);
    auto coinObject = one->entities.begin()->second;
    one->despawn(coinObject);
    EXPECT_TRUE(coinObject->zombie);
    enter(two);
    EXPECT_TRUE(two->get_loaded());

    util::log::Capture cap;
    enter(one);
    // Both ways back are closed: the persistent path declines the zombie, and its record is
    // skipped because the object is still known.
    EXPECT_TRUE(cap.contains("do not reinsert zombie:"));
    EXPECT_TRUE(cap.contains("SKIP duplicate insert of global object:"));
    EXPECT_TRUE(one->entities.empty());
    // The level keeps it as a zombie, once, and it is the same object and not a copy.
    ASSERT_EQ(one->zombies.size(), 1u);
    EXPECT_EQ(one->zombies[0], coinObject);
}

}  // namespace
}  // namespace leveltest

namespace leveltest {
namespace {

TEST_F(LevelLoad, PlayerObjectsAndDespawnsAreAnnouncedToAMultiplayerSession) {
    auto player = addClass(7, "Player");
    // Policy 2 marks the class whose object is announced as this player's pawn; policy 1 below
    // makes a shared object that yields no pawn spec.
    player->set_replicationPolicy(2);
    auto shared = addClass(8, "Crate");
    shared->set_replicationPolicy(1);
    // A session that never connects: what the level hands it stays with it.
    auto session = std::make_shared<server::MultiplayerController>();
    session->peerController = std::make_shared<server::PeerController>();
    // Must be in place before the level is entered, since the pawn is handed to the session while
    // the records are processed.
    world()->multiplayer = session;
    packageObjects(3, Json::array({record(70, 7, 2, 1, "me"), record(80, 8, 0, 0, "crate")}));
    auto level = makeLevel(3);
    EXPECT_FALSE(session->levelDataLoaded);
    enter(level);
    // The crate adds none. The pawn's place is given in pixels: cell (2, 1) becomes (64, 32).
    ASSERT_EQ(session->pawnSpecs.size(), 1u);
    const auto& pawn = session->pawnSpecs[0];
    EXPECT_EQ(pawn.entityClass, player);
    EXPECT_EQ(std::make_tuple(pawn.x, pawn.y, pawn.id, pawn.levelId, pawn.name),
              std::make_tuple(64, 32, 70, 3, std::string("me")));
    EXPECT_TRUE(session->levelDataLoaded);

    std::shared_ptr<Entity> me, crate;
    // Whatever is not named "me" lands in crate, which works because the level holds exactly these
    // two objects.
    for (auto& [key, e] : level->entities) (e->name == "me" ? me : crate) = e;
    ASSERT_TRUE(me && crate);
    EXPECT_TRUE(me->isMine);
    util::log::Capture cap;
    level->despawn(crate);  // a shared object: only the host announces it
    EXPECT_FALSE(cap.contains("Despawn Shared entity:"));
    auto host = session->peerController->hostController;
    // The connection comes before the election, which makes this player host and so able to
    // announce a despawn.
    host->onConnected();
    host->elect();  // alone in the level: this player hosts
    ASSERT_TRUE(session->isHost());
    level->despawn(me);
    EXPECT_TRUE(cap.contains("Despawn Shared entity:70"));
    // Unloading takes back what loading gave the session: the pawn specs, the loaded flag and the
    // host duty.
    level->unload();
    EXPECT_TRUE(cap.contains("*** CLEAR PAWN SPECS ***"));
    EXPECT_TRUE(session->pawnSpecs.empty());
    EXPECT_FALSE(session->levelDataLoaded);
    EXPECT_TRUE(cap.contains("Leaving level, so give up host duty"));
    EXPECT_FALSE(session->isHost());
    // The world is shared between tests and resetStatics does not touch this field, so the session
    // is detached here.
    world()->multiplayer.reset();
}

}  // namespace
}  // namespace leveltest
