/*
 * Drives the REST client against a local HTTP server and a set of packaged replies, and records
 * the success or failure events it sends. A packaged reply is found by an id made from the request
 * URL and answers a read before invoke returns; other requests go to the server, and their events
 * arrive only while the test pumps. Listeners must therefore be attached before invoke. Tests with
 * no network answer expected call settle before they check that nothing more arrived.
 */
#include "server/RESTClient.h"
#include "server/Requests.h"

#include <gtest/gtest.h>

#include <chrono>

#include "server/BackendFixture.h"
#include "appstate/BuilderState.h"
#include "model/User.h"
#include "server/RESTClientEvent.h"
#include "support/HttpServer.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using server::Json;
using server::RESTClient;
using server::RESTClientEvent;

// Records the events of one client, with types and responses growing together so that an index
// names one event. The listeners hold a pointer to this object, so it must stay in place and
// outlive any event the client may still send.
struct Result {
    std::vector<std::string> types;
    std::vector<Json> responses;
    void listen(const std::shared_ptr<RESTClient>& client) {
        // The same recorder is registered for both outcomes, so a test can also notice a second
        // event or one of the wrong kind. The cast holds because it is registered only for the two
        // RESTClientEvent types.
        auto f = [this](display::Event& e) {
            types.push_back(e.get_type());
            responses.push_back(static_cast<RESTClientEvent&>(e).response);
        };
        client->addEventListener(RESTClientEvent::SUCCESS, display::Listener(f));
        client->addEventListener(RESTClientEvent::FAILURE, display::Listener(f));
    }
};

struct RESTClientTest : backend::BackendFixture {};

// With no token set, the query ends in auth_token=null, and that whole URL is what the packaged
// reply is filed under. A different query would give another id and miss it.
TEST_F(RESTClientTest, PackagedReplyAnswersInsideInvokeWithoutTheNetwork) {
    std::string url = services() + "/game/42/fetch?auth_token=null";
    packageText(server::packagedReplyId(url), R"({"game":{"id":42}})");
    auto client = RESTClient::create("game", 42);
    Result r;
    r.listen(client);
    util::log::Capture cap;
    client->invoke("fetch", nullptr);
    ASSERT_EQ(r.types, (std::vector<std::string>{"RESTClientSuccess"}));  // before invoke returned
    EXPECT_EQ(r.responses[0]["game"]["id"], 42);
    // This field stays empty because it records network requests, and none was made.
    EXPECT_FALSE(client->lastInvokedURL);
    EXPECT_TRUE(cap.contains("REST CACHE HIT:" + util::md5Hex(url)));

    // A listener added after the answer must stay silent while pending events run, which shows
    // that the answer was not also queued for later.
    Result late;
    late.listen(client);
    settle();
    EXPECT_TRUE(late.types.empty());
    EXPECT_EQ(http.requestCount(), 0u);
}

TEST_F(RESTClientTest, PackagedRepliesAnswerReadsOnlyNeverAWrite) {
    // A packaged sign-in reply would hand out its token for any password.
    std::string url = services() + "/users/sign_in.json?auth_token=null";
    packageText(server::packagedReplyId(url), R"({"user":{"id":5,"authentication_token":"PACKAGED"}})");
    http.reply("/api/users/sign_in.json", 401, R"({"error":"bad password"})");
    // The packaged reply and the server give opposite answers for the same address, so the event
    // type alone tells which one was used.
    auto signIn = RESTClient::create("users");
    Result posted;
    posted.listen(signIn);
    signIn->invoke(server::requests::usersSignIn("a@b.c", "wrong"));
    EXPECT_TRUE(posted.types.empty());  // nothing answered inside invoke
    pumpUntil([&] { return !posted.types.empty(); });
    EXPECT_EQ(posted.types, (std::vector<std::string>{"RESTClientFailure"}));
    ASSERT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests()[0].method, "POST");

    // A read of the same address is still answered from the package.
    auto read = RESTClient::create("users");
    Result got;
    got.listen(read);
    read->invoke("sign_in.json", nullptr);
    EXPECT_EQ(got.types, (std::vector<std::string>{"RESTClientSuccess"}));
    // The count is still 1 from the earlier POST, so this read caused no request of its own.
    EXPECT_EQ(http.requestCount(), 1u);
}

// The text has 200000 open brackets, which a parser recursing once per level could answer with a
// stack overflow. The failure has to come as an ordinary event, and still inside invoke, since
// nothing is pumped here.
TEST_F(RESTClientTest, APackagedReplyNestedTooDeepFailsAndNamesItsFile) {
    std::string url = services() + "/game/43/fetch?auth_token=null";
    packageText(server::packagedReplyId(url), std::string(200000, '[') + std::string(200000, ']'));
    auto client = RESTClient::create("game", 43);
    Result r;
    r.listen(client);
    util::log::Capture cap;
    client->invoke("fetch", nullptr);
    ASSERT_EQ(r.types, (std::vector<std::string>{"RESTClientFailure"}));
    EXPECT_EQ(r.responses[0]["msg"], "Bad JSON from REST service");
    // The packaged failure carries a file entry that the same failure from the network does not
    // have.
    EXPECT_TRUE(r.responses[0].contains("file"));
    EXPECT_TRUE(cap.contains("packaged reply is not JSON or nests too deep"));
}

TEST_F(RESTClientTest, ExplicitUrlStillLooksUpTheMethodUrl) {
    std::string methodUrl = services() + "/game/7/fetch?auth_token=null";
    packageText(server::packagedReplyId(methodUrl), "[1,2]");
    auto client = RESTClient::create("game", 7);
    Result r;
    r.listen(client);
    // The third argument replaces only the address used on the network. The packaged reply is
    // still looked up by the URL built from the class, key and method, so it is found here and
    // /elsewhere is not contacted.
    client->invoke("fetch", nullptr, http.url("/elsewhere"));
    ASSERT_EQ(r.types.size(), 1u);
    EXPECT_EQ(r.responses[0], Json::parse("[1,2]"));

    http.reply("/elsewhere", 200, R"({"ok":true})");
    auto miss = RESTClient::create("game", 8);
    Result m;
    m.listen(miss);
    miss->invoke("fetch", nullptr, http.url("/elsewhere"));
    EXPECT_TRUE(m.types.empty());
    pumpUntil([&] { return !m.types.empty(); });
    ASSERT_EQ(http.requestCount(), 1u);
    EXPECT_EQ(http.requests()[0].path, "/elsewhere");
    // The explicit address is used exactly as given, with no auth_token added to it.
    EXPECT_EQ(miss->lastInvokedURL, http.url("/elsewhere"));
}

TEST_F(RESTClientTest, MissGoesToTheNetworkWithTheExactQuery) {
    setToken("tok-XYZ");
    http.reply("/api/level/swap_ords", 200, R"({"done":1})");
    auto client = RESTClient::create("level");
    Result r;
    r.listen(client);
    util::log::Capture cap;
    // The record's fields are wrapped in the resource name, so id1 becomes level[id1]. Brackets
    // stay as they are in the query, the space becomes %20, and the token comes last.
    client->invoke("swap_ords", server::requests::record({{"id1", 3}, {"id2", "a b"}}));
    pumpUntil([&] { return !r.types.empty(); });
    ASSERT_EQ(http.requestCount(), 1u);
    auto req = http.requests()[0];
    EXPECT_EQ(req.method, "GET");
    EXPECT_EQ(req.query, "level[id1]=3&level[id2]=a%20b&auth_token=tok-XYZ");
    ASSERT_EQ(r.types, (std::vector<std::string>{"RESTClientSuccess"}));
    EXPECT_EQ(r.responses[0]["done"], 1);
    EXPECT_TRUE(cap.contains("REST CACHE MISS:"));
    EXPECT_TRUE(cap.contains("[RESTClient.invoke] " + services() +
                             "/level/swap_ords?level[id1]=3&level[id2]=a%20b&auth_token="));
    // The server must receive the token but the log must not: the logged URL ends at auth_token=,
    // and no captured line may contain the value.
    for (const auto& line : cap.lines()) EXPECT_EQ(line.find("tok-XYZ"), std::string::npos) << line;
}

TEST_F(RESTClientTest, PostBodies) {
    setToken("tok-P");
    http.reply("/api/users/sign_in.json", 200, R"({"user":{"id":5,"authentication_token":"NEWTOKEN-77"}})");
    http.reply("/api/asset_image/9/update_png", 200, R"({"version":3})");
    util::log::Capture cap;

    auto form = RESTClient::create("users");
    Result f;
    f.listen(form);
    form->invoke(server::requests::usersSignIn("a@b.c", "hunter2-pw"));
    auto png = RESTClient::create("asset_image", 9);
    Result b;
    b.listen(png);
    png->invoke(server::requests::assetImageUpdatePng(9, 42, {0x89, 'P', 'N', 'G', 0, 1}));
    // Both requests are in flight together, so their order at the server is not fixed. The loop
    // below tells them apart by path instead of by index.
    pumpUntil([&] { return !f.types.empty() && !b.types.empty(); });

    ASSERT_EQ(http.requestCount(), 2u);
    for (const auto& req : http.requests()) {
        EXPECT_EQ(req.method, "POST");
        if (req.path == "/api/users/sign_in.json") {
            EXPECT_EQ(req.header("Content-Type"), "application/x-www-form-urlencoded");
            // In a form body the brackets are escaped, unlike in a query, and the token stays in
            // the query instead of joining the form fields.
            EXPECT_EQ(req.body, "user%5Bemail%5D=a%40b.c&user%5Bpassword%5D=hunter2-pw");
            EXPECT_EQ(req.query, "auth_token=tok-P");
        } else {
            EXPECT_EQ(req.header("Content-Type"), "application/octet-stream");
            // The length is passed explicitly because the body contains a zero byte, at which a
            // plain C string would end after four of the six bytes.
            EXPECT_EQ(req.body, std::string("\x89PNG\0\x01", 6));
            // The body is the raw image, so the game id has to travel in the query.
            EXPECT_EQ(req.query, "asset_image[game_id]=42&auth_token=tok-P");
        }
    }
    // The new token reaches the caller unchanged; only the log lines checked below must leave it
    // out.
    EXPECT_EQ(f.responses.at(0)["user"]["authentication_token"], "NEWTOKEN-77");
    for (const auto& line : cap.lines()) {
        EXPECT_EQ(line.find("hunter2-pw"), std::string::npos) << line;
        EXPECT_EQ(line.find("NEWTOKEN-77"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-P"), std::string::npos) << line;
    }
}

// An error status always gives IO Error, with the body attached if it parses and null if it does
// not. With status 200, a body that does not parse is a failure of its own, an empty body counts
// as an empty object, and a bare number is accepted as a reply.
TEST_F(RESTClientTest, FailuresAndEmptyReplies) {
    struct Case {
        int status;
        std::string body;
        const char* type;
        Json response;
    } cases[] = {
        {500, R"({"errors":["bad"]})", "RESTClientFailure", Json{{"msg", "IO Error"}, {"json", {{"errors", {"bad"}}}}}},
        {404, "not json", "RESTClientFailure", Json{{"msg", "IO Error"}, {"json", nullptr}}},
        {200, "{oops", "RESTClientFailure", Json{{"msg", "Bad JSON from REST service"}}},
        // Nested past the limit: refused before any value is built or copied.
        {200, std::string(200000, '[') + std::string(200000, ']'), "RESTClientFailure",
         Json{{"msg", "Bad JSON from REST service"}}},
        {500, std::string(200000, '{'), "RESTClientFailure", Json{{"msg", "IO Error"}, {"json", nullptr}}},
        {200, "", "RESTClientSuccess", Json::object()},
        {200, "7", "RESTClientSuccess", Json(7)},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case gets its own numbered path, starting with /api/game/1/version, so that one
        // case's reply cannot answer another. The increment here must come before the client is
        // made with the same number.
        std::string path = "/api/game/" + std::to_string(++i) + "/version";
        http.reply(path, c.status, c.body);
        auto client = RESTClient::create("game", i);
        Result r;
        r.listen(client);
        client->invoke("version", nullptr);
        pumpUntil([&] { return !r.types.empty(); });
        ASSERT_EQ(r.types.size(), 1u) << c.body;
        EXPECT_EQ(r.types[0], c.type) << c.body;
        EXPECT_EQ(r.responses[0], c.response) << c.body;
    }
}

TEST_F(RESTClientTest, UnreachableServerIsAnIOError) {
    // The address is taken while the server is running and set again after it stops, so the client
    // connects to a port where this server no longer listens.
    std::string url = http.url("/api");
    http.stop();
    setServices(url);
    auto client = RESTClient::create("game", 1);
    Result r;
    r.listen(client);
    client->invoke("fetch", nullptr);
    pumpUntil([&] { return !r.types.empty(); });
    ASSERT_EQ(r.types, (std::vector<std::string>{"RESTClientFailure"}));
    // The response has the same shape as an error status with an unreadable body, so callers
    // handle both in one way.
    EXPECT_EQ(r.responses[0], (Json{{"msg", "IO Error"}, {"json", nullptr}}));
}

TEST_F(RESTClientTest, CleanupSilencesAReplyInFlightAndDroppedClientsStillReport) {
    http.reply("/api/game/1/fetch", 200, "{}");
    auto client = RESTClient::create("game", 1);
    Result silenced;
    silenced.listen(client);
    client->invoke("fetch", nullptr);
    // Called after the request has started, so the reply is already due and has to be dropped
    // without an event.
    client->cleanup();

    // Declared outside the block because the listener writes to it after the client's last named
    // pointer has gone. The event still has to come, so the request itself must keep alive what it
    // needs for reporting.
    Result dropped;
    {
        auto fire = RESTClient::create("game", 1);
        dropped.listen(fire);
        fire->invoke("fetch", nullptr);
    }
    pumpUntil([&] { return !dropped.types.empty(); });
    // Waiting for the second client does not prove that the first one's reply has been handled, so
    // pending work gets more time before silence is checked.
    settle();
    EXPECT_TRUE(silenced.types.empty());
    EXPECT_EQ(dropped.types, (std::vector<std::string>{"RESTClientSuccess"}));
}

TEST_F(RESTClientTest, PathKeyThatIsNotOneSegmentIsRefused) {
    auto client = RESTClient::create("behavior_library");
    Result r;
    r.listen(client);
    util::log::Capture cap;
    // The key contains slashes and dot segments, which could turn the request into one for a
    // different path. It is refused inside invoke, since the response is checked before anything
    // is pumped.
    client->invoke("delete/", "12/../../users");
    EXPECT_EQ(r.responses, (std::vector<Json>{Json{{"msg", "Security Error"}}}));
    EXPECT_TRUE(cap.contains("ERROR - refused request behavior_library/delete/"));
    settle();
    EXPECT_EQ(http.requestCount(), 0u);
}

// The handler runs inside invoke, so the second invoke is nested in the first one's event. It
// raises calls to 2 and cleans up, and both dispatches then unwind through a client that has
// already been cleaned.
TEST_F(RESTClientTest, HandlerMayCleanUpAndReinvokeFromAPackagedAnswer) {
    std::string url = services() + "/game/3/fetch?auth_token=null";
    packageText(server::packagedReplyId(url), "{}");
    auto client = RESTClient::create("game", 3);
    int calls = 0;
    client->addEventListener(RESTClientEvent::SUCCESS, display::Listener([&](display::Event&) {
        // The counter goes up before the nested call, so the inner handler sees 2 and takes the
        // other branch. Counting afterwards would repeat the nesting without end.
        if (++calls == 1) client->invoke("fetch", nullptr);  // nested answer
        else client->cleanup();
    }));
    client->invoke("fetch", nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(client->loader);
}

}  // namespace
