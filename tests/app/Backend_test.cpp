// The controller's new-game request and the user's teams against a back end on
// loopback: answered, failed, and answered with something that is not a reply.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "app/ProgramFixture.h"
#include "server/RESTClient.h"
#include "support/HttpServer.h"

namespace {

using pebbletest::Program;

void pointAt(const test::HttpServer& http) {
    util::Config::loadText("<config><servicesURL>" + http.url("/api") + "</servicesURL></config>");
}

// Drives the network until the condition holds or a few seconds have passed.
bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) display::NetEngine::instance().poll();
    return done();
}

// Drives the network until no transfer is on its way (or a few seconds have
// passed): what was sent has been answered and handled, so what has not
// arrived by then will not.
bool settle() {
    return pumpUntil([] { return display::NetEngine::instance().inFlight() == 0; });
}

bool seen(const test::HttpServer& http, const std::string& path) {
    for (const auto& r : http.requests())
        if (r.path == path) return true;
    return false;
}

struct Teams : ::testing::Test {
    test::HttpServer http;
    int calls = 0;

    void SetUp() override {
        pointAt(http);
        game::World::get_instance()->user = std::make_shared<model::User>();
        model::User::id = 12;
    }
    void TearDown() override {
        display::NetEngine::instance().reset();
        util::Config::reset();
        game::World::resetInstance();
        model::User::resetStatics();
    }
    void load() {
        model::User::loadTeams([this] { ++calls; });
        ASSERT_TRUE(pumpUntil([this] { return calls > 0; }));
    }
};

TEST_F(Teams, AnsweredTeamsAreKeptAndTheCallbackRunsOnce) {
    http.reply("/api/dev_teams/mine", 200, R"({"teams":[{"id":3,"name":"Quarry"}]})", "application/json");
    util::log::Capture cap;
    load();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model::User::teams, nlohmann::ordered_json::parse(R"([{"id":3,"name":"Quarry"}])"));
    EXPECT_TRUE(cap.contains("load dev teams for user:12"));
    EXPECT_TRUE(cap.contains(R"(dev teams loaded:[{"id":3,"name":"Quarry"}])"));
    ASSERT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests()[0].path, "/api/dev_teams/mine");
}

// A failed request and replies that hold no list of teams all leave the teams
// null and still call back once.
TEST_F(Teams, FailuresAndBadRepliesLeaveNoTeamsAndStillCallBack) {
    struct Case {
        int status;
        const char* body;
    } cases[] = {{500, "oops"}, {404, ""}, {200, "not json"}, {200, R"({"teams":5})"}, {200, "[1,2]"},
                 {200, R"({"team":[]})"}};
    for (const auto& c : cases) {
        http.reply("/api/dev_teams/mine", c.status, c.body, "application/json");
        model::User::teams = nlohmann::ordered_json::array();
        calls = 0;
        load();
        ASSERT_TRUE(settle());  // nothing more arrives
        EXPECT_EQ(calls, 1) << c.status << " " << c.body;
        EXPECT_TRUE(model::User::teams.is_null()) << c.status << " " << c.body;
    }
}

// The new-game request: a positive id opens that game; anything else, or a
// failure, loads nothing and lets the request go.
TEST_F(Program, NewGameOpensTheGameTheBackEndCreated) {
    launch();
    ASSERT_TRUE(playing());
    test::HttpServer http;
    pointAt(http);
    http.reply("/api/game/new", 200, "4242", "application/json");
    auto builder = Builder::instance.lock();
    util::log::Capture cap;
    builder->newGame();
    ASSERT_TRUE(pumpUntil([&] { return cap.contains("New game created:4242"); }));
    EXPECT_EQ(Builder::gameId, 4242);
    EXPECT_EQ(builder->newGameClient, nullptr);
    auto requests = http.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/api/game/new");
    EXPECT_EQ(requests[0].query, "game[vantrel_version]=2&game[client_version]=2&game[client_platform]=" +
                                     Builder::CLIENT_PLATFORM + "&auth_token=null");
    // The world asks for the new game.
    EXPECT_TRUE(pumpUntil([&] { return seen(http, "/api/game/4242/fetch"); }));
}

TEST_F(Program, NewGameRepliesThatAreNoGameLoadNothing) {
    launch();
    ASSERT_TRUE(playing());
    test::HttpServer http;
    pointAt(http);
    auto builder = Builder::instance.lock();
    struct Case {
        int status;
        const char* body;
        const char* logged;
    } cases[] = {{200, "0", "Error creating game"},
                 {200, "-3", "Error creating game"},
                 {200, R"("abc")", "Error creating game"},
                 {200, R"({"id":5})", "Error creating game"},
                 {200, "not json", "Unable to create new game."},
                 {500, "oops", "Unable to create new game."}};
    for (const auto& c : cases) {
        http.reply("/api/game/new", c.status, c.body, "application/json");
        util::log::Capture cap;
        builder->newGame();
        ASSERT_TRUE(pumpUntil([&] { return cap.contains(c.logged); })) << c.body;
        EXPECT_EQ(builder->newGameClient, nullptr) << c.body;
        EXPECT_EQ(Builder::gameId, 1881875) << c.body;
        EXPECT_FALSE(cap.contains("New game created")) << c.body;
        EXPECT_FALSE(cap.contains("Loading new world")) << c.body;
    }
    for (const auto& r : http.requests()) EXPECT_EQ(r.path, "/api/game/new");
}

}  // namespace
