#include "display/NetEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "support/HttpServer.h"
#include "util/Log.h"

namespace {

using display::NetEngine;
using display::NetRequest;
using display::NetResponse;
using Outcome = NetResponse::Outcome;

class NetEngineTest : public ::testing::Test {
protected:
    void TearDown() override { NetEngine::instance().reset(); }

    // Polls the engine the way the frame loop does until the transfer ends
    // (bounded, so a broken engine fails instead of hanging).
    static NetResponse run(NetRequest req) {
        std::optional<NetResponse> got;
        NetEngine::instance().start(std::move(req), [&](const NetResponse& r) { got = r; });
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!got && std::chrono::steady_clock::now() < deadline) NetEngine::instance().poll();
        EXPECT_TRUE(got.has_value()) << "transfer never ended";
        return got.value_or(NetResponse{});
    }

    test::HttpServer server;
};

TEST_F(NetEngineTest, GetAndPostReachTheServerVerbatim) {
    server.reply("/game/7/fetch", 200, R"({"ok":1})", "application/json");
    NetResponse r = run({server.url("/game/7/fetch?a%5Bb%5D=c&auth_token=null"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, R"({"ok":1})");

    NetRequest post{server.url("/save"), "POST", "application/octet-stream", std::string("\x89PNG\0\x01", 6), {}};
    server.reply("/save", 201, "saved");
    r = run(post);
    EXPECT_EQ(r.outcome, Outcome::Complete);
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].query, "a%5Bb%5D=c&auth_token=null");
    EXPECT_EQ(reqs[1].method, "POST");
    EXPECT_EQ(reqs[1].body, std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(reqs[1].header("Content-Type"), "application/octet-stream");
}

TEST_F(NetEngineTest, ErrorStatusKeepsTheBody) {
    server.reply("/bad", 500, R"({"errors":"boom"})", "application/json");
    NetResponse r = run({server.url("/bad"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::IOError);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, R"({"errors":"boom"})");
}

TEST_F(NetEngineTest, RefusedConnectionAndTimeoutAreIOErrors) {
    test::HttpServer closed;
    std::string deadUrl = closed.url("/x");
    closed.stop();
    NetResponse r = run({deadUrl, "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::IOError);
    EXPECT_EQ(r.status, 0);

    server.hold("/slow");
    NetEngine::instance().setTimeouts(2000, 300);
    r = run({server.url("/slow"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::IOError);
    EXPECT_NE(r.errorText.find("/slow"), std::string::npos) << r.errorText;
}

TEST_F(NetEngineTest, CompletionNeverRunsInsideStart) {
    bool called = false;
    NetEngine::instance().start({"file:///etc/passwd", "GET", "", "", {}}, [&](const NetResponse&) { called = true; });
    EXPECT_FALSE(called);
    NetEngine::instance().poll();
    EXPECT_TRUE(called);
}

TEST_F(NetEngineTest, PolicyTable) {
    struct Case {
        std::string url;
        bool refused;
    } cases[] = {
        {"https://api.example.invalid/x?auth_token=abc", false},
        {"http://api.example.invalid/x?auth_token=null", false},
        {"http://api.example.invalid/x?auth_token=abc", true},
        {"http://127.0.0.1:8/x?auth_token=abc", false},
        {"file:///etc/passwd", true},
        {"ftp://host/x", true},
        {"/relative/path", true},
    };
    for (const auto& c : cases) EXPECT_EQ(!NetEngine::refusalReason(c.url).empty(), c.refused) << c.url;
}

TEST_F(NetEngineTest, RefusedUrlIsSecurityErrorWithoutToken) {
    NetResponse r = run({"http://api.example.invalid/x?auth_token=SECRET99&y=1", "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::SecurityError);
    EXPECT_EQ(r.errorText.find("SECRET99"), std::string::npos) << r.errorText;
}

TEST_F(NetEngineTest, DroppedCallerStillFinishesAndCancelSilences) {
    server.reply("/a", 200, "A");
    int completions = 0;
    NetEngine::instance().start({server.url("/a"), "GET", "", "", {}}, [&](const NetResponse&) { ++completions; });
    uint64_t id = NetEngine::instance().start({server.url("/a"), "GET", "", "", {}},
                                              [&](const NetResponse&) { completions += 100; });
    NetEngine::instance().cancel(id);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (NetEngine::instance().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        NetEngine::instance().poll();
    EXPECT_EQ(completions, 1);
}

// Without the transfer library each request fails with the reason (its token
// kept out) and nothing is sent; naming the library again brings requests back.
TEST_F(NetEngineTest, MissingTransferLibraryFailsEachRequestWithTheReason) {
    server.reply("/fetch", 200, "fetched");
    const std::string installed = NetEngine::libraryFile();
    NetEngine::setLibraryFile("libpebble-missing-curl.so.4");
    NetEngine::instance().reset();
    util::log::Capture log;
    for (const char* url : {"/fetch?auth_token=s3cret", "/fetch"}) {
        NetResponse r = run({server.url(url), "GET", "", "", {}});
        EXPECT_EQ(r.outcome, Outcome::IOError);
        EXPECT_NE(r.errorText.find("network unavailable: cannot load libpebble-missing-curl.so.4"), std::string::npos)
            << r.errorText;
        EXPECT_EQ(r.errorText.find("s3cret"), std::string::npos);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.contains("network unavailable, requests fail"));
    EXPECT_FALSE(NetEngine::refusalReason(server.url("/fetch")).empty());

    NetEngine::setLibraryFile(installed);
    NetEngine::instance().reset();
    NetResponse r = run({server.url("/fetch"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.body, "fetched");
}

// A library that cannot take a request as the rules want it sends nothing, and
// says what failed: one too old for the protocol limits is a security error,
// another refusal, a handle it does not give or a transfer its multi handle
// does not take is an IO error of its own. Each reason is logged once however
// many requests meet it; the token stays out.
TEST_F(NetEngineTest, ARequestTheLibraryCannotTakeIsNotSentAndSaysWhy) {
    using Fault = NetEngine::StartFault;
    struct Case {
        Fault fault;
        Outcome outcome;
        std::string said;     // how the error text begins
        std::string reason;   // the line the log says once
        std::string notSaid;  // a reason of another case
    };
    const Case cases[] = {
        {Fault::UnknownOption, Outcome::SecurityError, "Security error (",
         "the transfer library is too old for the protocol limits (", "gave no"},
        {Fault::RefusedOption, Outcome::IOError, "Stream error (", "the transfer library refused the protocol limits (",
         "7.85"},
        {Fault::NoHandle, Outcome::IOError, "Stream error (", "the transfer library gave no transfer handle", "7.85"},
        {Fault::NoMultiHandle, Outcome::IOError, "Stream error (", "the transfer library gave no multi handle", "7.85"},
        {Fault::NoUrlHandle, Outcome::IOError, "Stream error (", "the transfer library gave no URL handle",
         "not a valid URL"},
        {Fault::AddRefused, Outcome::IOError, "Stream error (",
         "the transfer library refused to add the transfer (Out of memory)", "7.85"},
    };
    server.reply("/fetch", 200, "fetched");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        NetEngine::instance().reset();
        NetEngine::instance().injectStartFaultForTests(c.fault);
        util::log::Capture log;
        for (int i = 0; i < 2; ++i) {
            NetResponse r = run({server.url("/fetch?auth_token=s3cret"), "POST", "application/json", "{}", {}});
            EXPECT_EQ(r.outcome, c.outcome);
            EXPECT_EQ(r.errorText.find(c.said + c.reason), 0u) << r.errorText;
            EXPECT_EQ(r.errorText.find(c.notSaid), std::string::npos) << r.errorText;
            EXPECT_NE(r.errorText.find(server.url("/fetch")), std::string::npos) << r.errorText;
            EXPECT_EQ(r.errorText.find("s3cret"), std::string::npos) << r.errorText;
        }
        EXPECT_EQ(log.count(c.reason), 1u);
        EXPECT_EQ(NetEngine::instance().inFlight(), 0u);
    }
    EXPECT_TRUE(server.requests().empty());
    // Once the fault is gone the same request is sent.
    NetEngine::instance().reset();
    NetResponse r = run({server.url("/fetch"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.body, "fetched");
}

// The log says a reason once while requests keep meeting it, each new reason
// in its turn; a request sent in between ends the run, so a failure that comes
// back later is said again. The library stays open all along.
TEST_F(NetEngineTest, AFailureThatComesBackAfterARequestWasSentIsLoggedAgain) {
    using Fault = NetEngine::StartFault;
    server.reply("/fetch", 200, "fetched");
    const std::string refused = "the transfer library refused the protocol limits (";
    const std::string noHandle = "the transfer library gave no transfer handle";
    const std::string noMulti = "the transfer library gave no multi handle";
    struct Step {
        Fault fault;
        Outcome outcome;
    } steps[] = {
        {Fault::None, Outcome::Complete},         {Fault::RefusedOption, Outcome::IOError},
        {Fault::RefusedOption, Outcome::IOError}, {Fault::NoHandle, Outcome::IOError},
        {Fault::NoHandle, Outcome::IOError},      {Fault::None, Outcome::Complete},
        {Fault::NoHandle, Outcome::IOError},      {Fault::RefusedOption, Outcome::IOError},
        {Fault::NoHandle, Outcome::IOError},
    };
    util::log::Capture log;
    for (const auto& s : steps) {
        NetEngine::instance().injectStartFaultForTests(s.fault);
        EXPECT_EQ(run({server.url("/fetch"), "GET", "", "", {}}).outcome, s.outcome);
    }
    EXPECT_EQ(log.count(refused), 2u);
    EXPECT_EQ(log.count(noHandle), 3u);
    EXPECT_EQ(server.requests().size(), 2u);

    // A multi handle that failed is made again by the next request.
    NetEngine::instance().reset();
    NetEngine::instance().injectStartFaultForTests(Fault::NoMultiHandle);
    EXPECT_EQ(run({server.url("/fetch"), "GET", "", "", {}}).outcome, Outcome::IOError);
    NetEngine::instance().injectStartFaultForTests(Fault::None);
    NetResponse r = run({server.url("/fetch"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.body, "fetched");
    EXPECT_EQ(log.count(noMulti), 1u);
}

TEST_F(NetEngineTest, OversizedReplyIsAnIOError) {
    server.reply("/big", 200, std::string(4096, 'x'));
    NetEngine::instance().setMaxBodyBytes(1000);
    NetResponse r = run({server.url("/big"), "GET", "", "", {}});
    EXPECT_EQ(r.outcome, Outcome::IOError);
}

}  // namespace
