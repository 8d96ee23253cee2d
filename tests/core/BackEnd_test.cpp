// Object classes and placed objects against a loopback back end: saving and
// destroying objects, class version checks, reloads and behaviour requests.

#include <gtest/gtest.h>

#include "LevelStub.h"
#include "server/BackendFixture.h"
#include "server/RESTClientEvent.h"
#include "events/VersionCheckEvent.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace coretest {
namespace {

// Tests drive real objects against the loopback server `http`: a canned reply is registered for a
// path, the call is made, and events are pumped until the result arrives. `relayed` collects the
// types of the save and destroy events in order.
struct BackEndTest : backend::BackendFixture {
    std::shared_ptr<TestLevel> level;
    std::shared_ptr<EntityClass> cls;
    std::vector<std::string> relayed;

    void SetUp() override {
        LevelFixture::resetStatics();
        BackendFixture::SetUp();
        BuilderState::bundled = false;
        level = std::make_shared<TestLevel>(7);
        auto world = game::World::get_instance();
        world->currentLevel = level;
        world->id = 1881875;
        cls = EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
        // This id appears in the request paths and queries below, as in
        // "/api/entity_class/9/version".
        cls->set_id(9);
    }

    void TearDown() override {
        BackendFixture::TearDown();
        LevelFixture::resetStatics();
    }

    // A class with behaviours to load, whose load the back end answers with
    // `status` and `body`; the log of the load stays in `cap`. The loaded
    // class, once its "complete" came.
    std::shared_ptr<EntityClass> loadBehaviours(int status, const char* body, util::log::Capture& cap,
                                                int& completes) {
        // A separate class object with the same id as `cls`, so that the behaviour load starts
        // from a fresh state in each call.
        auto fresh = EntityClass::create(std::make_shared<display::BitmapData>(32, 32), 1);
        fresh->set_id(9);
        // The non-zero count gives the class a behaviour component, which the next line checks
        // before anything is loaded.
        fresh->unmarshallFromJSON(nlohmann::ordered_json::parse(R"({"id": 9, "behaviors_count": 3})"));
        EXPECT_TRUE(fresh->behaviorComponent);
        http.reply("/api/behavior/9/for_entity_class", status, body, "application/json");
        // The listener keeps a reference to the caller's counter, so that counter has to live as
        // long as the class can still send "complete".
        display::Listener l([&completes](display::Event&) { ++completes; });
        fresh->addEventListener("complete", l);
        // Drops what creating and reading the class logged, which leaves the lines of the load for
        // the caller to check.
        cap.clear();
        fresh->loadAssets();
        fresh->loadBehaviors();
        pumpUntil([&] { return completes > 0; });
        return fresh;
    }

    // Takes pixel positions, places the object in level 7 like the fixture's TestLevel, and notes
    // both outcomes of a request. Tests wait for `relayed` to fill to know that the reply has been
    // handled.
    std::shared_ptr<Entity> placeAt(int32_t x, int32_t y, int32_t id) {
        auto e = Entity::create(cls, x, y, cls->get_image()->clone(), 7);
        e->set_id(id);
        e->name = "Crate";
        auto f = [this](display::Event& ev) { relayed.push_back(ev.get_type()); };
        e->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(f));
        e->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(f));
        return e;
    }
};

TEST_F(BackEndTest, ANewObjectIsSentToNewAndTakesTheStoredId) {
    // Saving needs this right. Without it the request is skipped, `relayed` stays empty and the
    // wait below has nothing to end it.
    core::Perms::setCanSave(true);
    http.reply("/api/entity/new", 200, R"({"id": 57})", "application/json");
    auto e = placeAt(100, 50, -4);  // a run-time object is new to the back end
    e->save();
    pumpUntil([&] { return !relayed.empty(); });
    auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/entity/new");
    // The pixel position goes out as grid cells: with 32 pixel cells, 100 / 32 gives column 3 and
    // 50 / 32 gives row 1. The negative id is not sent; the server's 57 replaces it.
    EXPECT_EQ(requests[0].query,
              "entity[entity_class_id]=9&entity[game_id]=1881875&entity[grid_pos_x]=3&entity[grid_pos_y]=1"
              "&entity[level_id]=7&entity[name]=Crate&entity[scale_x]=1&entity[scale_y]=1&auth_token=null");
    EXPECT_EQ(e->get_id(), 57);
    EXPECT_EQ(relayed, std::vector<std::string>{"RESTClientSuccess"});
}

TEST_F(BackEndTest, AStoredObjectUpdatesAndAnIdOfZeroChangesNothing) {
    core::Perms::setCanSave(true);
    game::World::get_instance()->vantrelVersion = 1;
    Entity::legacyOffsetX = 10;
    Entity::legacyOffsetY = 5;
    http.reply("/api/entity/12/update", 200, R"({"id": 0})", "application/json");
    auto e = placeAt(96, 32, 12);
    e->save();
    pumpUntil([&] { return !relayed.empty(); });
    auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/entity/12/update");
    // The legacy offsets are added in cells and not in pixels: 96 / 32 + 10 = 13 and 32 / 32 + 5 =
    // 6.
    EXPECT_NE(requests[0].query.find("entity[grid_pos_x]=13&entity[grid_pos_y]=6"), std::string::npos)
        << requests[0].query;
    // The reply's id of 0 must not overwrite the stored one, or the next save would no longer
    // address object 12.
    EXPECT_EQ(e->get_id(), 12);
}

TEST_F(BackEndTest, DestroyAndFailuresAreRelayed) {
    core::Perms::setCanSave(true);
    http.reply("/api/entity/12/destroy", 500, "oops");
    auto e = placeAt(0, 0, 12);
    e->destroy();
    pumpUntil([&] { return !relayed.empty(); });
    auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/entity/12/destroy");
    EXPECT_EQ(requests[0].query, "auth_token=null");
    // A failed destroy leaves the id in place, so the object still refers to its stored record.
    EXPECT_EQ(e->get_id(), 12);
    EXPECT_EQ(relayed, std::vector<std::string>{"RESTClientFailure"});
}

TEST_F(BackEndTest, WithoutRightsNothingReachesTheServer) {
    auto e = placeAt(0, 0, 12);
    util::log::Capture cap;
    e->save();
    e->destroy();
    // Gives a request that was sent by mistake time to arrive before the count of zero is checked.
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_TRUE(relayed.empty());
    // One line for the save and one for the destroy, since both ask for the same right.
    EXPECT_EQ(cap.count("[WARN] no permission to update entity, skipping..."), 2u);
}


TEST_F(BackEndTest, VersionCheckReportsStaleClasses) {
    struct Case {
        int status;
        const char* body;
        int32_t classVersion;
        bool needsUpdate;
    };
    // A differing version means stale, so 8 against 7 needs an update and 7 against 7 does not.
    // When the check fails, a class with a known version counts as stale, while one at version 0
    // does not.
    const Case cases[] = {{200, "7", 7, false}, {200, "8", 7, true}, {500, "oops", 7, true}, {500, "oops", 0, false}};
    for (const auto& c : cases) {
        http.reply("/api/entity_class/9/version", c.status, c.body, "application/json");
        cls->version = c.classVersion;
        // Empty until the event comes, which keeps "no answer yet" apart from an answer of false.
        std::optional<bool> result;
        display::Listener l([&](display::Event& e) { result = dynamic_cast<events::VersionCheckEvent&>(e).needsUpdate; });
        cls->addEventListener("VersionCheckComplete", l);
        cls->checkVersion();
        pumpUntil([&] { return result.has_value(); });
        EXPECT_EQ(*result, c.needsUpdate) << c.body << " v" << c.classVersion;
        EXPECT_FALSE(cls->versionRestClient);
        // The listener refers to this pass's `result`, so it must come off before the pass ends;
        // otherwise the next check would write to a variable that is gone.
        cls->removeEventListener("VersionCheckComplete", l);
    }
}

// A good reload announces the physics change before "complete". A failed one sends just
// "complete", so whoever waits for the reload is still released.
TEST_F(BackEndTest, ReloadReadsTheRecordAndAFailedOneKeepsTheClass) {
    std::vector<std::string> events;
    display::Listener l([&](display::Event& e) { events.push_back(e.get_type()); });
    cls->addEventListener("physicsChanged", l);
    cls->addEventListener("complete", l);
    http.reply("/api/entity_class/9/fetch", 200, R"({"entity_class": {"id": 9, "name": "Ball", "moves": 1, "version": 8}})",
               "application/json");
    cls->reload();
    pumpUntil([&] { return events.size() == 2; });
    EXPECT_EQ(events, (std::vector<std::string>{"physicsChanged", "complete"}));
    EXPECT_EQ(cls->version, 8);
    EXPECT_EQ(cls->get_name(), "Ball");

    events.clear();
    // The same path now answers with an error, while the class still holds what the first reload
    // read.
    http.reply("/api/entity_class/9/fetch", 500, "oops");
    util::log::Capture cap;
    cls->reload();
    pumpUntil([&] { return !events.empty(); });
    EXPECT_EQ(events, std::vector<std::string>{"complete"});
    EXPECT_EQ(cls->get_id(), 9);
    EXPECT_EQ(cls->get_name(), "Ball");
    EXPECT_EQ(cls->version, 8);
    // Name, version and movement all come from the first reload, so a failure that cleared the
    // class or read it halfway would show here.
    EXPECT_TRUE(cls->get_moves());
    EXPECT_TRUE(cap.contains("Reload failed, keeping class as it was:"));
}

// Whoever waits for "complete" must get it once for a good reply, for one without behaviour data
// and for a server error. The last two also log the class id.
TEST_F(BackEndTest, BehaviourStepEndsOnEveryReply) {
    struct Case {
        int status;
        const char* body;
        const char* logLine;
    };
    const Case cases[] = {
        {200, R"({"id": 1, "version": 2, "data": {"behavior": {"v": "2", "nodes": [], "links": []}}})", nullptr},
        {200, R"({"id": 1, "version": 2})", "Error: no behavior data for [9]"},
        {500, "oops", "Error: unable to load behaviors for [9]"},
    };
    for (const auto& c : cases) {
        util::log::Capture cap;
        int completes = 0;
        auto fresh = loadBehaviours(c.status, c.body, cap, completes);
        // The helper returns at the first "complete"; this extra time lets a second one arrive and
        // be counted.
        settle();
        EXPECT_EQ(completes, 1) << c.body;
        if (c.logLine) {
            EXPECT_TRUE(cap.contains(c.logLine)) << c.body;
        }
        fresh->cleanup();
    }
}

// The reply's behaviour is logged with the class it is for, as received
// (a stray token member left out), before it is read.
TEST_F(BackEndTest, TheLoadedBehaviourIsLoggedWithItsClass) {
    // The behaviour may sit under "data" or at the top level of the reply. The logged text is
    // written anew from the parsed value, without spaces and with 1.0 as 1, so it is not a byte
    // for byte copy.
    struct Case {
        const char* body;
        const char* logged;  // after "loaded behavior for [<class>]:"
    };
    const Case cases[] = {
        {R"({"id": 1, "version": 2, "data": {"behavior": {"v": "2", "nodes": [], "links": [], "n": 1.0}}})",
         R"({"v":"2","nodes":[],"links":[],"n":1})"},
        {R"({"behavior": {"nodes": [], "links": []}})", R"({"nodes":[],"links":[]})"},
        {R"({"data": {"behavior": {"v": "2", "authentication_token": "s3cr3t", "nodes": []}}})",
         R"({"v":"2","nodes":[]})"},
    };
    for (const auto& c : cases) {
        // Adds the reply to the failure messages of this pass, including those from the checks
        // inside loadBehaviours.
        SCOPED_TRACE(c.body);
        util::log::Capture cap;
        int completes = 0;
        auto fresh = loadBehaviours(200, c.body, cap, completes);
        EXPECT_EQ(cap.count("loaded behavior for [" + fresh->toString() + "]:" + c.logged), 1u);
        // Searches the whole captured log and not just the behaviour's line, so the token's value
        // may not turn up in another message either.
        EXPECT_FALSE(cap.contains("s3cr3t"));
        fresh->cleanup();
    }
}

}  // namespace
}  // namespace coretest
