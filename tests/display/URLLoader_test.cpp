/*
 * Runs URL loaders against local HTTP and HTTPS servers and checks the events, data and requests
 * that result. A recorder listens to each loader, load() starts the transfer, and stepping frames
 * delivers the outcome: a status event first, then one completion or error. Network traffic is
 * real, so waits are bounded by time rather than by a number of frames. The network engine is a
 * single shared instance and is reset after each test.
 */
#include "display/URLLoader.h"

#include <gtest/gtest.h>

#include <chrono>

#include "display/FrameServices.h"
#include "display/HTTPStatusEvent.h"
#include "display/IOErrorEvent.h"
#include "display/NetEngine.h"
#include "support/HttpServer.h"
#include "util/Log.h"

namespace {

using namespace display;

// Records the events a loader sends, in order.
struct LoaderRecorder {
    std::vector<std::string> events;
    int status = -1;
    std::string errorText;
    // The listeners keep a pointer to this recorder, so it has to stay alive for as long as frames
    // are stepped with the loader active.
    void attach(const std::shared_ptr<URLLoader>& l) {
        l->addEventListener(HTTPStatusEvent::HTTP_STATUS, [this](Event& e) {
            events.push_back(e.get_type());
            status = static_cast<HTTPStatusEvent&>(e).status;
        });
        for (const char* t : {"complete", "ioError", "securityError"})
            l->addEventListener(t, [this](Event& e) {
                events.push_back(e.get_type());
                // Both kinds of error event carry their message as text events. For a completion
                // the cast gives null and the message stays empty.
                if (auto* err = dynamic_cast<TextEvent*>(&e)) errorText = err->text;
            });
    }
};

class URLLoaderTest : public ::testing::Test {
protected:
    // Tests set timeouts, certificates and a start fault on the shared engine, so it is reset even
    // when a test ends early.
    void TearDown() override { NetEngine::instance().reset(); }
    // Steps frames until `done` or a bounded real-time limit (network I/O is real).
    static void stepUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline) FrameServices::step();
        // A failed assertion returns only from this helper. The calling test carries on, so its
        // later checks may fail as well.
        ASSERT_TRUE(done());
    }
    test::HttpServer server;
};

TEST_F(URLLoaderTest, GetDeliversStatusThenCompleteOnTheFrameLoop) {
    // Replies are registered by path alone; the query in the request doesn't affect the match.
    server.reply("/game/1/fetch", 200, R"({"game":{}})", "application/json");
    auto loader = std::make_shared<URLLoader>();
    LoaderRecorder rec;
    rec.attach(loader);
    loader->load(URLRequest(server.url("/game/1/fetch?auth_token=null")));
    EXPECT_TRUE(rec.events.empty());  // never inside load()
    stepUntil([&] { return rec.events.size() >= 2; });
    EXPECT_EQ(rec.events, (std::vector<std::string>{"httpStatus", "complete"}));
    EXPECT_EQ(rec.status, 200);
    EXPECT_EQ(loader->data, R"({"game":{}})");
}

TEST_F(URLLoaderTest, PostFormAndRawBytes) {
    server.reply("/users.json", 200, "{}");
    auto form = std::make_shared<URLLoader>();
    URLRequest req(server.url("/users.json"));
    req.method = URLRequestMethod::POST;
    URLVariables vars;
    vars.set("user[email]", "a@b.c");
    vars.set("user[password]", "p w");
    req.data = vars;
    LoaderRecorder rf;
    rf.attach(form);
    form->load(req);

    auto raw = std::make_shared<URLLoader>();
    URLRequest png(server.url("/users.json?game_id=3"));
    png.method = URLRequestMethod::POST;
    // The length is given because the data ends in two zero bytes; built from the literal alone,
    // the string would stop after eight.
    png.data = ByteArray(std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    LoaderRecorder rr;
    rr.attach(raw);
    raw->load(png);

    stepUntil([&] { return rf.events.size() >= 2 && rr.events.size() >= 2; });
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 2u);
    // Both requests are under way together and may arrive in either order. The raw body is exactly
    // 10 bytes and the form is longer, so the size tells them apart.
    const auto& f = reqs[0].body.size() == 10 ? reqs[1] : reqs[0];
    const auto& r = reqs[0].body.size() == 10 ? reqs[0] : reqs[1];
    // Names and values are both percent-encoded, with a space as %20 rather than "+"; only the
    // separating "=" and "&" stay bare.
    EXPECT_EQ(f.body, "user%5Bemail%5D=a%40b.c&user%5Bpassword%5D=p%20w");
    EXPECT_EQ(f.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.body, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(r.query, "game_id=3");
}

TEST_F(URLLoaderTest, FailuresEndInExactlyOneErrorEvent) {
    server.reply("/missing", 404, R"({"msg":"nope"})");
    server.hold("/slow");
    // Starting a server and stopping it yields a local address where nothing listens any more, so
    // the connection is refused.
    test::HttpServer closed;
    std::string refused = closed.url("/x");
    closed.stop();

    struct Case {
        std::string url;
        std::string last;
        int status;
        std::string body;
        bool held = false;
    } cases[] = {
        {server.url("/missing"), "ioError", 404, R"({"msg":"nope"})"},
        {refused, "ioError", 0, ""},
        {server.url("/slow"), "ioError", 0, "", true},
        {"file:///etc/hosts", "securityError", 0, ""},
    };
    // A status event comes first even when no reply arrived, with status 0. The 404 shows that an
    // error reply still leaves its body in the loader's data.
    for (const auto& c : cases) {
        // Only the held reply has a short time: the others must not end by
        // a timeout, however loaded the machine.
        NetEngine::instance().setTimeouts(2000, c.held ? 300 : 30000);
        auto loader = std::make_shared<URLLoader>();
        LoaderRecorder rec;
        rec.attach(loader);
        loader->load(URLRequest(c.url));
        stepUntil([&] { return rec.events.size() >= 2; });
        // A few more frames give a second error or a late completion the chance to appear; without
        // them the exact list could match too early.
        for (int i = 0; i < 5; ++i) FrameServices::step();
        EXPECT_EQ(rec.events, (std::vector<std::string>{"httpStatus", c.last})) << c.url;
        EXPECT_EQ(rec.status, c.status) << c.url;
        EXPECT_EQ(loader->data, c.body) << c.url;
        EXPECT_FALSE(rec.errorText.empty()) << c.url;
    }
}

// A POST answered with a 307 is sent again, body and all, where the reply
// points: from https only to https, so that what went out encrypted never
// follows a redirect into the clear, however many https hops come first.
// Plain http may go either way. A refusal names both addresses without the
// token either of them carries.
TEST_F(URLLoaderTest, ARedirectFromHttpsLeadsOnlyToHttps) {
    test::HttpServer tls(test::Transport::Tls);
    // The test server's certificate has to be trusted first, or the https rows would fail before
    // any redirect was read.
    NetEngine::instance().setTrustedCertificates(test::HttpServer::certificatePem());
    struct Case {
        std::vector<test::HttpServer*> hops;  // the first is asked, the last answers
        bool followed;
        bool tokens = false;  // the address and each redirect target carry one
    } cases[] = {
        {{&tls, &server}, false},
        {{&tls, &tls}, true},
        {{&server, &server}, true},
        {{&server, &tls}, true},
        {{&tls, &server}, false, true},
        {{&tls, &tls, &server}, false},
        {{&tls, &tls, &server}, false, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        // The servers serve all rows and keep their recorded requests, so the row number goes into
        // the paths and tokens to keep one row's traffic apart from another's.
        const std::string tag = std::to_string(row++);
        auto token = [&](size_t hop) { return c.tokens ? "?auth_token=secret-" + tag + "-" + std::to_string(hop) : ""; };
        std::vector<std::string> paths;
        // Row 5 has three hops and gets "/vars", "/hop/5" and "/landed/5".
        for (size_t i = 0; i < c.hops.size(); ++i)
            paths.push_back(i == 0 ? "/vars" : i + 1 == c.hops.size() ? "/landed/" + tag : "/hop/" + tag);
        std::string trace = c.hops[0]->url(paths[0] + token(0));
        // Every hop but the last answers with a 307 pointing at the next one, so a row of three
        // makes two redirects.
        for (size_t i = 0; i + 1 < c.hops.size(); ++i) {
            test::CannedReply moved;
            moved.status = 307;
            moved.location = c.hops[i + 1]->url(paths[i + 1] + token(i + 1));
            c.hops[i]->reply(paths[i], moved);
            trace += " -> " + moved.location;
        }
        SCOPED_TRACE(trace);
        test::HttpServer* to = c.hops.back();
        to->reply(paths.back(), 200, "landed");
        auto loader = std::make_shared<URLLoader>();
        LoaderRecorder rec;
        rec.attach(loader);
        URLRequest req(c.hops[0]->url(paths[0] + token(0)));
        req.method = URLRequestMethod::POST;
        req.data = ByteArray(std::string(R"({"key":"secret"})"));
        loader->load(req);
        stepUntil([&] { return rec.events.size() >= 2; });
        // Only requests for this row's final path count: one if the redirect was followed, none if
        // it was refused.
        std::vector<test::RecordedRequest> landed;
        for (const auto& r : to->requests())
            if (r.path == paths.back()) landed.push_back(r);
        if (c.followed) {
            EXPECT_EQ(rec.events, (std::vector<std::string>{"httpStatus", "complete"}));
            EXPECT_EQ(loader->data, "landed");
            ASSERT_EQ(landed.size(), 1u);
            EXPECT_EQ(landed[0].method, "POST");
            EXPECT_EQ(landed[0].body, R"({"key":"secret"})");
        } else {
            EXPECT_EQ(rec.events, (std::vector<std::string>{"httpStatus", "securityError"}));
            // The status is that of the redirect reply itself, since nothing after it was
            // requested.
            EXPECT_EQ(rec.status, 307);
            EXPECT_NE(rec.errorText.find("redirect from https to plain http refused"), std::string::npos)
                << rec.errorText;
            EXPECT_NE(rec.errorText.find(to->url(paths.back())), std::string::npos) << rec.errorText;
            // The message names the address first asked for, even when the refused step came after
            // a further https hop.
            EXPECT_NE(rec.errorText.find(c.hops[0]->url(paths[0])), std::string::npos) << rec.errorText;
            // The hyphen matters: the tokens begin with "secret-", while the posted body holds
            // "secret" followed by a quote.
            EXPECT_EQ(rec.errorText.find("secret-"), std::string::npos) << rec.errorText;
            EXPECT_TRUE(landed.empty());
        }
    }
}

// A transfer library that will not limit the protocols (one older than 7.85)
// would follow a redirect anywhere its defaults allow, plain http included:
// nothing is sent, each request ends as a security error that says why, and
// the log says it once.
TEST_F(URLLoaderTest, ARequestWhoseProtocolLimitsAreRefusedIsNotSent) {
    test::HttpServer tls(test::Transport::Tls);
    NetEngine::instance().setTrustedCertificates(test::HttpServer::certificatePem());
    NetEngine::instance().injectStartFaultForTests(NetEngine::StartFault::UnknownOption);
    tls.reply("/vars", 200, "sent");
    server.reply("/vars", 200, "sent");
    // The capture has to exist before the first request, because the message is logged only once.
    util::log::Capture cap;
    // The https server comes up twice, so three requests share the single log line, and plain http
    // is refused like https.
    for (auto* to : {&tls, &server, &tls}) {
        SCOPED_TRACE(to->url("/vars"));
        auto loader = std::make_shared<URLLoader>();
        LoaderRecorder rec;
        rec.attach(loader);
        URLRequest req(to->url("/vars?auth_token=secret-1"));
        req.method = URLRequestMethod::POST;
        req.data = ByteArray(std::string(R"({"key":"secret"})"));
        loader->load(req);
        stepUntil([&] { return rec.events.size() >= 2; });
        for (int i = 0; i < 5; ++i) FrameServices::step();
        EXPECT_EQ(rec.events, (std::vector<std::string>{"httpStatus", "securityError"}));
        EXPECT_EQ(rec.status, 0);
        EXPECT_NE(rec.errorText.find("too old for the protocol limits"), std::string::npos) << rec.errorText;
        EXPECT_NE(rec.errorText.find(to->url("/vars")), std::string::npos) << rec.errorText;
        EXPECT_EQ(rec.errorText.find("secret-1"), std::string::npos) << rec.errorText;
    }
    // Both servers had a reply ready, so a total of zero shows that the requests never left, not
    // that they went unanswered.
    EXPECT_EQ(tls.requestCount() + server.requestCount(), 0u);
    EXPECT_EQ(cap.count("too old for the protocol limits"), 1u);
    EXPECT_EQ(NetEngine::instance().inFlight(), 0u);
}

TEST_F(URLLoaderTest, LoaderNobodyHoldsStillFinishes) {
    server.reply("/fire", 200, "ok");
    int completes = 0;
    {
        // The only reference held here ends with the block, before any frame is stepped. The
        // running transfer has to keep the loader alive until its event is sent.
        auto loader = std::make_shared<URLLoader>();
        loader->addEventListener("complete", [&](Event&) { ++completes; });
        loader->load(URLRequest(server.url("/fire")));
    }
    stepUntil([&] { return completes == 1; });
    EXPECT_EQ(NetEngine::instance().inFlight(), 0u);
}

TEST_F(URLLoaderTest, CloseSilencesTheLoader) {
    server.reply("/a", 200, "A");
    auto loader = std::make_shared<URLLoader>();
    LoaderRecorder rec;
    rec.attach(loader);
    loader->load(URLRequest(server.url("/a")));
    loader->close();
    // Stepping goes on until the engine has nothing under way, at most 50 frames, so that a reply
    // already on its way gets its chance to be reported. After close() not even the status event
    // may appear.
    for (int i = 0; i < 50 && NetEngine::instance().inFlight() > 0; ++i) FrameServices::step();
    EXPECT_TRUE(rec.events.empty());
}

}  // namespace
