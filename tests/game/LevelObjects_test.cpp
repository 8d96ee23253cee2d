// Placing objects into a loaded level and taking them out: layers, the cell
// index, the per-frame lists, persistence, zombies and reset, the background,
// debug drawing, mouse tracking and saving the level's record.

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "events/DespawnEvent.h"
#include "events/LevelSaveEvent.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"

namespace leveltest {
namespace {

// Every test works on its own loaded level with nothing placed by the test yet. The surface is
// read after the level is entered, so that `surfaces.back()` is the one made for this level.
struct LevelObjects : LevelFixture {
    void SetUp() override {
        LevelFixture::SetUp();
        level = enterEmptyField();
        // A fatal failure here keeps the test body from running on a level that never loaded.
        ASSERT_TRUE(level->get_loaded());
        surface = surfaces.back();
    }
    // Builds an object for this level without inserting it, so a test can choose the moment of
    // filing. The sign of the id matters: ids below zero stand for transient objects, positive
    // ones for saved objects. The name follows the id, so id 42 gives "o42".
    std::shared_ptr<Entity> place(const std::shared_ptr<EntityClass>& cls, int32_t id, int32_t x = 0, int32_t y = 0) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), level->id);
        e->set_id(id);
        e->name = "o" + std::to_string(id);
        return e;
    }
    static bool in(const std::vector<std::shared_ptr<Entity>>& list, const std::shared_ptr<Entity>& e) {
        return std::find(list.begin(), list.end(), e) != list.end();
    }
    std::shared_ptr<Level> level;
    std::shared_ptr<FakeSurface> surface;
};

TEST_F(LevelObjects, CellIndexListsTheOriginTwiceAndEveryCoveredCellOnce) {
    auto big = addClass(5, "Big");
    big->setTileSize(3, 2);
    ASSERT_EQ(big->get_cols(), 3);
    auto e = place(big, 1);
    level->insert(e);
    auto& map = level->spaceMap[Level::MAP_FG];
    // An object of 3 by 2 cells at the origin covers six cells. The origin cell holds it twice and
    // the other five once, which makes seven entries in all.
    EXPECT_EQ(map[0][0].size(), 2u);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}) EXPECT_EQ(map[x][y].size(), 1u) << x << "," << y;
    EXPECT_EQ(level->cellContents(2, 1), e);
    EXPECT_EQ(level->cellContents(5, 5), nullptr);

    level->deleteSpaceMap(e, Level::MAP_FG);
    // The lists must be empty, but the cells themselves may stay in the map, so the check walks
    // the lists and not the map's size.
    for (auto& [x, column] : map)
        for (auto& [y, list] : column) EXPECT_TRUE(list.empty()) << x << "," << y;

    util::log::Capture cap;
    // This object was never filed, and the second call passes null. Both calls must return
    // normally and leave their error lines in the log.
    auto stray = place(big, 2, 320, 320);
    level->deleteSpaceMap(stray, Level::MAP_FG);
    level->deleteSpaceMap(nullptr, Level::MAP_FG);
    EXPECT_TRUE(cap.contains("ERROR - cannot delete entity from bogus spacemap"));
    EXPECT_TRUE(cap.contains("ERROR - cannot delete bogus entity from spacemap"));
}

TEST_F(LevelObjects, TheCellIndexRefusesASecondEntryForTheSameObject) {
    auto wide = addClass(6, "Wide");
    wide->setTileSize(2, 1);
    auto e = place(wide, 1);
    level->insert(e);
    auto& map = level->spaceMap[Level::MAP_FG];
    util::log::Capture cap;
    // `insert` has already filed the object. The repeated call must be refused as a whole, so
    // neither the double entry at the origin nor the single one beside it grows.
    level->insertSpaceMap(e, Level::MAP_FG);
    EXPECT_TRUE(cap.contains("already in the cell index"));
    EXPECT_EQ(map[0][0].size(), 2u);
    EXPECT_EQ(map[1][0].size(), 1u);
    // Another object in the same cell is still listed, on top.
    auto other = place(wide, 2);
    // The refusal goes by object and not by cell or class: a second Wide object adds its own two
    // origin entries, 2 + 2 = 4, and `cellContents` then returns the one filed last.
    level->insertSpaceMap(other, Level::MAP_FG);
    EXPECT_EQ(map[0][0].size(), 4u);
    EXPECT_EQ(level->cellContents(1, 0), other);
    // Taken out once, nothing of it is left behind.
    level->deleteSpaceMap(e, Level::MAP_FG);
    level->deleteSpaceMap(other, Level::MAP_FG);
    for (auto& [x, column] : map)
        for (auto& [y, list] : column) EXPECT_TRUE(list.empty()) << x << "," << y;
}

// The layer picks the map: 0 goes to `bgEntities`, 1 to `entities` and 2 to `uiEntities`. A
// persistence of "global" or "local" also gives a global entry holding that word, but the
// background object gets none even though its class says "global".
TEST_F(LevelObjects, LayerAndPersistenceDecideWhereAnObjectIsFiled) {
    struct Case {
        int32_t layer;
        const char* persistence;
        // A pointer to member lets each row name the map that has to hold the object.
        Level::EntityMap Level::*map;
        bool global;
    };
    int32_t nextId = 10;
    for (const Case& c : {Case{1, "none", &Level::entities, false}, Case{1, "global", &Level::entities, true},
                          Case{2, "local", &Level::uiEntities, true}, Case{0, "global", &Level::bgEntities, false}}) {
        SCOPED_TRACE(std::to_string(c.layer) + " " + c.persistence);
        auto cls = addClass(nextId, "C" + std::to_string(nextId), c.layer);
        // Set before the insert, since that is when the object is filed.
        cls->persistence = c.persistence;
        // Class and object share one number, and stepping it here keeps both unique: 10, 11, 12,
        // 13.
        auto e = place(cls, nextId++);
        level->insert(e);
        EXPECT_EQ(((*level).*c.map).count(e->key), 1u);
        // A null result means that the object has no global entry, so the text is compared only
        // when there is one.
        const std::string* entry = Level::globalEntry(e);
        EXPECT_EQ(entry != nullptr, c.global);
        if (entry) {
            EXPECT_EQ(*entry, c.persistence);
        }
        // Run-time objects draw only as tiles.
        EXPECT_FALSE(surface->tileOnly.back());
    }
    // The same insert with an id below zero flips the flag that the surface records.
    auto transient = place(classes[0], -5);
    level->insert(transient);
    EXPECT_TRUE(surface->tileOnly.back());
}

// A behaviour, a parent with a behaviour or a replication policy makes an object smart. Movement
// or physics rotation makes it dynamic only if none of those holds, so no object is in both lists,
// and a plain one is in neither.
TEST_F(LevelObjects, SmartAndDynamicListsByBehaviourMovementAndAncestry) {
    auto withBehaviour = addClass(5, "Brain");
    giveBehaviour(withBehaviour);
    auto movingChild = addClass(6, "Kid");
    movingChild->set_moves(true);
    // The child has no behaviour of its own. It counts as smart through its parent, and that
    // outweighs its movement, which alone would make it dynamic.
    movingChild->updateParent(withBehaviour);
    auto networked = addClass(7, "Net");
    networked->set_replicationPolicy(1);
    auto mover = addClass(8, "Ball");
    mover->set_moves(true);
    auto spinner = addClass(9, "Spin");
    spinner->set_physicsRotEnabled(true);
    auto still = addClass(10, "Wall");
    struct Case {
        std::shared_ptr<EntityClass> cls;
        bool smart, dynamic;
    };
    int32_t id = 1;
    for (const Case& c : {Case{withBehaviour, true, false}, Case{movingChild, true, false},
                          Case{networked, true, false}, Case{mover, false, true}, Case{spinner, false, true},
                          Case{still, false, false}}) {
        auto e = place(c.cls, id++);
        level->insert(e);
        EXPECT_EQ(in(level->smartObjects, e), c.smart) << c.cls->toString();
        EXPECT_EQ(in(level->dynamicObjects, e), c.dynamic) << c.cls->toString();
    }
    // Promotion must take the object out of the dynamic list, and a second call must not add it to
    // the smart list again, or it would be listed twice.
    auto ball = level->dynamicObjects.front();
    level->makeSmartObject(ball);
    level->makeSmartObject(ball);
    EXPECT_FALSE(in(level->dynamicObjects, ball));
    EXPECT_EQ(std::count(level->smartObjects.begin(), level->smartObjects.end(), ball), 1);
}

TEST_F(LevelObjects, DespawnKeepsSavedObjectsAsZombiesForReset) {
    auto rock = addClass(5, "Rock");
    auto keeper = addClass(6, "Keeper");
    keeper->persistence = "local";
    auto saved = place(rock, 42);
    auto transient = place(rock, -3);
    auto persistent = place(keeper, 43);
    for (auto& e : {saved, transient, persistent}) level->insert(e);
    std::vector<std::shared_ptr<Entity>> despawned;
    // The listener sits on the Rock class and not on an object, so it hears both Rock objects
    // despawn but not the Keeper one.
    rock->addEventListener(events::DespawnEvent::DESPAWNED, [&](display::Event& ev) {
        despawned.push_back(static_cast<events::DespawnEvent&>(ev).entity);
    });

    for (auto& e : {saved, transient, persistent}) level->despawn(e);
    EXPECT_EQ(despawned, (std::vector<std::shared_ptr<Entity>>{saved, transient}));
    // Only objects with a saved id become zombies. Persistence does not matter at this point; it
    // decides later, in `reset`, who comes back.
    EXPECT_EQ(level->zombies, (std::vector<std::shared_ptr<Entity>>{saved, persistent}));
    EXPECT_TRUE(saved->zombie);
    EXPECT_FALSE(transient->zombie);
    EXPECT_TRUE(level->entities.empty());

    // Play-mode reset brings back only objects of non-persistent classes.
    util::log::Capture cap;
    level->think(1);  // the dead list is finished first
    // In play mode the Rock object returns to the level, while the "local" Keeper object is passed
    // over. The zombie list is emptied either way.
    level->reset(true);
    EXPECT_TRUE(cap.contains("resurrecting:" + saved->toString()));
    EXPECT_TRUE(cap.contains("NOT resurrecting:"));
    EXPECT_FALSE(saved->zombie);
    EXPECT_EQ(level->entities.count(saved->key), 1u);
    EXPECT_EQ(level->entities.count(persistent->key), 0u);
    EXPECT_TRUE(level->zombies.empty());
    // The transient object was never a zombie, so `reset` had nothing to do with it; it was
    // cleaned up by the `think` call as part of the dead list.
    EXPECT_FALSE(transient->entityClass);
    // After the reset this object is neither in the level nor among the zombies, so the test has
    // to clean it up itself.
    persistent->cleanup();
}

TEST_F(LevelObjects, EditModeResetResurrectsEveryZombieAndSwitchesTheSurface) {
    auto keeper = addClass(6, "Keeper");
    keeper->persistence = "global";
    auto persistent = place(keeper, 43);
    level->insert(persistent);
    level->despawn(persistent);
    // The mode must change before the reset, which reads it. In play mode an object of a
    // persistent class would stay out of the level, while here even a "global" one returns.
    BuilderState::mode = BuilderState::BUILD_MODE;
    level->reset(true);
    EXPECT_FALSE(persistent->zombie);
    EXPECT_EQ(level->entities.count(persistent->key), 1u);
    EXPECT_TRUE(surface->spriteMode);
}

TEST_F(LevelObjects, RemovalFailuresAreLogged) {
    auto rock = addClass(5, "Rock");
    auto e = place(rock, 1);
    level->insert(e);
    level->removeEntity(e);
    level->think(1);
    // `think` empties the dead list but leaves a saved object intact, so its class is dropped here
    // by hand. The calls below then meet an object without a class.
    e->cleanup();
    util::log::Capture cap;
    level->removeEntity(e);
    level->destroyEntity(nullptr);
    EXPECT_EQ(Level::updatePersistence(e), false);
    // The id is positive, which would normally make a zombie, but an object already cleaned up
    // must not be kept for a later reset.
    level->despawn(e);
    EXPECT_TRUE(cap.contains("ERROR - attempted to removeEntity() on cleaned entity"));
    EXPECT_TRUE(cap.contains("Error: cannot remove null entity"));
    EXPECT_TRUE(cap.contains("Error: cannot check persistence setting of null eclass:"));
    EXPECT_TRUE(level->zombies.empty());
}

TEST_F(LevelObjects, DestroyRemovesAsksTheBackEndAndCleansUp) {
    core::Perms::setCanSave(true);
    BuilderState::bundled = false;
    http.reply("/api/entity/42/destroy", 200, "{}", "application/json");
    auto rock = addClass(5, "Rock");
    auto e = place(rock, 42);
    level->insert(e);
    bool answered = false;
    // The listener is on the destroyed object itself. Its class is gone as soon as `destroyEntity`
    // returns, yet the answer from the back end must still reach it.
    e->addEventListener(server::RESTClientEvent::SUCCESS, [&](display::Event&) { answered = true; });
    level->destroyEntity(e);
    EXPECT_FALSE(e->entityClass);
    EXPECT_TRUE(level->entities.empty());
    pumpUntil([&] { return answered; });
    EXPECT_EQ(http.requests()[0].path, "/api/entity/42/destroy");
}

TEST_F(LevelObjects, BackgroundStageColourDebugAndMouseOnTheStage) {
    auto stage = display::Stage::create(768, 320);
    stage->addChild(level);
    level->bgColor = 0x336699;
    // Entering the level may already have resized the surface, so the count starts again and the
    // two `buildBG` calls must give exactly 2.
    surface->resizes = 0;
    // With ExpandView the stage takes the level's own colour, while Letterbox makes it black
    // whatever the level's colour is.
    for (auto [mode, colour] : {std::pair{ScaleMode::ExpandView, 0x336699u}, {ScaleMode::Letterbox, 0u}}) {
        BuilderState::scaleMode = mode;
        level->buildBG();
        EXPECT_EQ(stage->get_color(), colour);
    }
    EXPECT_EQ(surface->resizes, 2);

    level->initMouse();
    // A repeated call must do no harm to the tracking that the first one set up.
    level->initMouse();
    EXPECT_TRUE(level->mouseHandler);
    stage->handleMouseMove(100, 50);
    ASSERT_TRUE(level->newMouse);
    EXPECT_EQ(level->mousePos.x, 100);
    EXPECT_EQ(level->newMouse->y, 50);
    // `newMouse` holds a move that no frame has seen yet. The frame uses it up, while `mousePos`
    // is the last known position.
    level->think(1);
    EXPECT_FALSE(level->newMouse);

    // The level is unloaded while it is still on the stage. The next move is therefore really sent
    // by the stage, and only the missing listener can keep `newMouse` empty.
    level->unload();
    stage->handleMouseMove(10, 10);
    EXPECT_FALSE(level->newMouse) << "unload removes the stage listeners";
    stage->removeChild(level);

    util::log::Capture cap;
    // This level was never added to a stage, so there is nothing to listen to and the call only
    // logs.
    auto orphan = makeLevel(9);
    orphan->initMouse();
    EXPECT_TRUE(cap.contains("Error: cannot init mouse with no stage"));
}

// Turns on what a save needs to reach the back end. The last test withdraws the right to save and
// shows that nothing is sent then.
struct LevelSaving : LevelFixture {
    void SetUp() override {
        LevelFixture::SetUp();
        BuilderState::bundled = false;
        core::Perms::setCanSave(true);
    }
};

TEST_F(LevelSaving, ANewLevelIsSentAndTakesItsIdFromTheReply) {
    http.reply("/api/level/new", 200, R"({"id":57})", "application/json");
    // The record has no id, so the level counts as new and is sent to the "new" address.
    auto level = std::make_shared<Level>(Json::parse(R"({"name":"New Level","bg_color":"0xFFFFFF","ordinal":3})"));
    std::vector<std::shared_ptr<Level>> saved;
    level->addEventListener(events::LevelSaveEvent::LEVEL_SAVED, [&](display::Event& e) {
        saved.push_back(static_cast<events::LevelSaveEvent&>(e).level);
    });
    util::log::Capture cap;
    level->save();
    pumpUntil([&] { return !saved.empty(); });
    EXPECT_EQ(level->id, 57);
    EXPECT_EQ(saved[0], level);
    EXPECT_TRUE(cap.contains("got a new level id assigned:57"));
    // The whole query is compared, so the order of the parameters counts too. The colour text
    // 0xFFFFFF goes out as decimal 16777215, and the space in the name as %20.
    auto sent = http.requests().at(0);
    EXPECT_EQ(sent.query,
              "level[game_id]=1881875&level[bg_color]=16777215&level[name]=New%20Level&level[ordinal]=3&auth_token=null");
}

TEST_F(LevelSaving, AFailedSaveAlertsAndARefusedOneSendsNothing) {
    http.reply("/api/level/12/update", 500, "down");
    auto level = std::make_shared<Level>(Json::parse(R"({"id":12,"name":"Cave"})"));
    level->save();
    pumpUntil([&] { return !ui::ConnectionAlert::shown().empty(); });
    EXPECT_EQ(ui::ConnectionAlert::shown(), (std::vector<std::string>{"Unable to save level update!"}));
    // A failed update must not disturb the id, or the next save would go to another address.
    EXPECT_EQ(level->id, 12);

    core::Perms::setCanSave(false);
    util::log::Capture cap;
    level->save();
    // Leaves time for a request that should not exist. The count of 1 is the failed save from the
    // first half.
    settle();
    EXPECT_TRUE(cap.contains("no permission to update levels, skipping..."));
    EXPECT_EQ(http.requestCount(), 1u);
}

}  // namespace
}  // namespace leveltest
