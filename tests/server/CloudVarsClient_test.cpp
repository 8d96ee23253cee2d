/*
 * Tests the cloud variables client against a loopback server: the exact request bodies, the events
 * that answer each kind of reply, and the cases where no usable endpoint is reached. The fixture's
 * listener records event types and responses in two parallel vectors. run starts an operation and
 * pumps the network until one more event has been recorded.
 */
#include "server/CloudVarsClient.h"

#include <gtest/gtest.h>

#include "appstate/BuilderState.h"
#include "game/World.h"
#include "server/BackendFixture.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"

namespace {

using server::CloudVarsClient;
using server::Json;
using server::RESTClientEvent;

struct CloudVarsTest : backend::BackendFixture {
    std::vector<std::string> types;
    std::vector<Json> responses;
    std::shared_ptr<CloudVarsClient> client;

    void SetUp() override {
        // The base SetUp has to come first, because it creates the user on which setToken stores
        // the token.
        BackendFixture::SetUp();
        CloudVarsClient::CLOUD_VARS_URL = http.url("/vars");
        BuilderState::gameId = 1881875;
        game::World::get_instance()->authorId = 77;
        setToken("signed-in-user-token");
        client = CloudVarsClient::create();
        // One listener serves both event types, so types and responses stay in step. The cast
        // relies on its being added only for RESTClientEvent types.
        auto f = [this](display::Event& e) {
            types.push_back(e.get_type());
            responses.push_back(static_cast<RESTClientEvent&>(e).response);
        };
        client->addEventListener(RESTClientEvent::SUCCESS, display::Listener(f));
        client->addEventListener(RESTClientEvent::FAILURE, display::Listener(f));
    }
    void TearDown() override {
        client->cleanup();
        // The URL is static and would otherwise carry over into the next test.
        CloudVarsClient::CLOUD_VARS_URL.clear();
        BackendFixture::TearDown();
    }
    // Results must arrive only while the network is pumped. The count is compared right after the
    // call, so an event sent from inside it fails the test.
    void run(const std::function<void()>& op) {
        size_t before = types.size();
        op();
        EXPECT_EQ(types.size(), before);  // never inside the call
        pumpUntil([&] { return types.size() > before; });
    }
};

TEST_F(CloudVarsTest, BodiesAreExact) {
    // A whole number such as 2.0 is written as 2, while 1.5 below keeps its fraction. The key
    // order is part of the check, since bodies are compared as text.
    EXPECT_EQ(CloudVarsClient::requestBody(5, "k", 9, 2.0, "set"), R"({"gid":5,"key":"k","uid":9,"val":2,"action":"set"})");
    http.reply("/vars", 200, "41");
    run([&] { client->getCloudVar("score"); });
    run([&] { client->setCloudVar("score", Json{{"a", 1.5}, {"b", "x\"y"}}); });
    run([&] { client->deleteCloudVar("score"); });
    auto reqs = http.requests();
    ASSERT_EQ(reqs.size(), 3u);
    std::string expect[] = {
        R"({"gid":1881875,"key":"score","uid":77,"val":null,"action":"get"})",
        R"({"gid":1881875,"key":"score","uid":77,"val":{"a":1.5,"b":"x\"y"},"action":"set"})",
        R"({"gid":1881875,"key":"score","uid":77,"val":null,"action":"delete"})",
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reqs[i].method, "POST");
        EXPECT_EQ(reqs[i].path, "/vars");
        EXPECT_EQ(reqs[i].query, "");
        EXPECT_EQ(reqs[i].header("Content-Type"), "application/json");
        EXPECT_EQ(reqs[i].body, expect[i]);
        // The user is signed in, yet the token must not appear in the request target.
        EXPECT_EQ(reqs[i].target.find("signed-in-user-token"), std::string::npos);
    }
    // The response is the string "41" and not the number 41.
    EXPECT_EQ(responses[0], Json("41"));  // the reply text, unparsed
}

TEST_F(CloudVarsTest, RepliesAndFailures) {
    struct Case {
        int status;
        std::string body;
        const char* type;
        // The status alone picks the event: a 200 succeeds even with an empty or malformed body. A
        // failure wraps the body under "json", and an empty body becomes null there.
        Json response;
    } cases[] = {
        {200, "", "RESTClientSuccess", Json("")},
        {200, "{not json", "RESTClientSuccess", Json("{not json")},
        {500, "boom", "RESTClientFailure", Json{{"msg", "IO Error"}, {"json", "boom"}}},
        {503, "", "RESTClientFailure", Json{{"msg", "IO Error"}, {"json", nullptr}}},
    };
    for (const auto& c : cases) {
        http.reply("/vars", c.status, c.body);
        run([&] { client->getCloudVar("k"); });
        EXPECT_EQ(types.back(), c.type) << c.body;
        EXPECT_EQ(responses.back(), c.response) << c.body;
    }
}

TEST_F(CloudVarsTest, UnsetEndpointSendsNothingAndAnswersWithAnIOError) {
    CloudVarsClient::CLOUD_VARS_URL.clear();
    util::log::Capture cap;
    client->setCloudVar("k", 1);
    settle();
    EXPECT_TRUE(cap.contains("ERROR - cloud variables endpoint is not set"));
    EXPECT_EQ(http.requestCount(), 0u);
    // The caller still gets exactly one event, with the same response as a 503 without a body.
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types.back(), "RESTClientFailure");
    EXPECT_EQ(responses.back(), (Json{{"msg", "IO Error"}, {"json", nullptr}}));
}

// The endpoint over https redirects to plain http: the request ends as a
// security error, and neither the endpoint's token nor the redirect target's
// reaches the log.
TEST_F(CloudVarsTest, ARedirectIntoTheClearIsRefusedAndLogsNoToken) {
    test::HttpServer tls(test::Transport::Tls);
    // The client has to accept the test server's certificate, or the request would end before the
    // redirect is seen.
    display::NetEngine::instance().setTrustedCertificates(test::HttpServer::certificatePem());
    CloudVarsClient::CLOUD_VARS_URL = tls.url("/vars?auth_token=endpoint-secret");
    test::CannedReply moved;
    // A 307 asks the client to repeat the same method and body at the new address.
    moved.status = 307;
    moved.location = http.url("/moved?auth_token=target-secret");
    tls.reply("/vars", moved);
    // The target would answer with success, so following the redirect would show up both in the
    // event type and in the request count.
    http.reply("/moved", 200, "41");
    util::log::Capture cap;
    run([&] { client->setCloudVar("k", 1); });
    EXPECT_EQ(types.back(), "RESTClientFailure");
    // Unlike an IO error, this response has no "json" entry.
    EXPECT_EQ(responses.back(), (Json{{"msg", "Security Error"}}));
    EXPECT_EQ(http.requestCount(), 0u);
    EXPECT_EQ(cap.count("redirect from https to plain http refused"), 1u);
    for (const auto& line : cap.lines()) {
        EXPECT_EQ(line.find("endpoint-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("target-secret"), std::string::npos) << line;
    }
}

}  // namespace
