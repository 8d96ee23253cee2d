// The cloud node against a loopback cloud-variables service: pacing, bodies,
// answers by type, failures, timeouts and dropped requests.

#include <chrono>

#include "DataFixture.h"
#include "appstate/BuilderState.h"
#include "display/NetEngine.h"
#include "game/World.h"
#include "logic/logic/CloudStorage.h"
#include "logic/logic/ValueCodec.h"
#include "server/CloudVarsClient.h"
#include "server/RESTClientEvent.h"
#include "support/HttpServer.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::logic::CloudStorage;

// Tests step a manual clock that starts at 0, while the HTTP exchange itself runs in real time. A
// round trip therefore takes three steps: a frame that sends, answer() to wait for the reply, and
// another frame in which the node reads it and fires an output.
class CloudTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The address, game id and author id are process-wide. The two ids come back as "gid" and
        // "uid" in the bodies that the tests compare.
        server::CloudVarsClient::CLOUD_VARS_URL = http.url("/vars");
        BuilderState::gameId = 1881875;
        game::World::get_instance()->authorId = 77;
        // A test that sets no reply of its own gets 41.
        http.reply("/vars", 200, "41");
    }
    void TearDown() override {
        DataTest::TearDown();  // cleans the nodes up first: their requests end
        server::CloudVarsClient::CLOUD_VARS_URL.clear();
        display::NetEngine::instance().reset();
    }
    std::shared_ptr<CloudStorage> cloud(int32_t type = 2, const std::string& key = "My Cloud Value") {
        Json r = record(4, 4, {{"storageKey", key}, {"dataType", type}});
        return node<CloudStorage>(CloudStorage::PATH, &r);
    }
    // One frame at `seconds` for the object.
    void frame(const std::shared_ptr<CloudStorage>& n, const std::shared_ptr<core::Entity>& e, double seconds) {
        // The clock counts milliseconds while trigger takes seconds, so both are set from the same
        // number to keep them in step.
        display::Clock::set(static_cast<int64_t>(seconds * 1000));
        n->trigger(e, seconds);
    }
    // Drives the network until the request in flight has its answer.
    void answer() {
        // The deadline uses the real steady clock because the manual one stands still during this
        // loop. A lost reply then fails after 5 seconds and does not hang the run.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (CloudStorage::pendingReq && !CloudStorage::pendingReq->complete &&
               std::chrono::steady_clock::now() < deadline)
            display::NetEngine::instance().poll();
        // A failed assertion here leaves only this helper; the calling test carries on with its
        // next line.
        ASSERT_TRUE(CloudStorage::pendingReq && CloudStorage::pendingReq->complete) << "no answer";
    }
    // Bodies in the order the server received them, which shows the order of sending and not that
    // of queueing.
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (const auto& r : http.requests()) out.push_back(r.body);
        return out;
    }
    static constexpr int32_t NAME = CloudStorage::NAME, SET = CloudStorage::SET, GET = CloudStorage::GET,
                             CLEAR = CloudStorage::CLEAR;
    test::HttpServer http;
};

TEST_F(CloudTest, RequestsArePacedNewestFirstWithExactBodies) {
    auto n = cloud();
    auto e = place(cls, 0, 0, 1, "a");
    n->evaluate(e, SET, v(5), std::nullopt, nullptr);
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);  // same frame: sent first
    frame(n, e, 1.0);
    frame(n, e, 3.0);  // not more than 3 s after the start
    EXPECT_FALSE(CloudStorage::pendingReq);
    // 3.1 s is past the 3 s wait counted from clock 0, so the newer request, the "get", goes out
    // and the "set" stays queued.
    frame(n, e, 3.1);
    ASSERT_TRUE(CloudStorage::pendingReq);
    answer();
    frame(n, e, 3.2);  // the answer leaves through "get"
    ASSERT_EQ(sent(n).size(), 1u);
    EXPECT_EQ(sent(n)[0].output, CloudStorage::OUT_GET);
    EXPECT_EQ(*sent(n)[0].value, 41);
    frame(n, e, 6.0);  // less than 3 s after the last send
    EXPECT_FALSE(CloudStorage::pendingReq);
    // The last send was at 3.1, so 6.0 is only 2.9 s later and too early, while 6.2 is 3.1 s later
    // and lets the "set" go.
    frame(n, e, 6.2);
    answer();
    frame(n, e, 6.3);
    EXPECT_EQ(sent(n).back().output, CloudStorage::OUT_SET);
    // Whole strings are compared, so field order counts too, and a "get" must carry an explicit
    // null as its value.
    EXPECT_EQ(bodies(), (std::vector<std::string>{
                            R"({"gid":1881875,"key":"My Cloud Value","uid":77,"val":null,"action":"get"})",
                            R"({"gid":1881875,"key":"My Cloud Value","uid":77,"val":5,"action":"set"})"}));
    EXPECT_EQ(http.requests()[0].header("Content-Type"), "application/json");
    EXPECT_EQ(http.requests()[0].method, "POST");
}

TEST_F(CloudTest, AFullQueueDropsItsOldestRequest) {
    auto n = cloud();
    auto e = place(cls);
    util::log::Capture log;
    // The queue holds ten. The eleventh request pushes out the one with value 1, leaving 2 to 11.
    for (int i = 1; i <= 11; ++i) n->evaluate(e, SET, v(i), std::nullopt, nullptr);
    EXPECT_TRUE(log.contains("Warning: CloudMessage queue too long, discard oldest request..."));
    EXPECT_EQ(CloudStorage::requestQueue.begin()->second.size(), 10u);
    double t = 4;
    std::vector<int> order;
    // Steps of 3.5 s clear the 3 s pacing, so each round sends exactly one request. The extra
    // frame 0.1 s later takes the answer in and frees the pending slot for the next round.
    for (int i = 0; i < 10; ++i, t += 3.5) {
        frame(n, e, t);
        answer();
        frame(n, e, t + 0.1);
    }
    for (const auto& b : bodies()) order.push_back(Json::parse(b)["val"].get<int>());
    EXPECT_EQ(order, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

TEST_F(CloudTest, AnswersAreReadByDataType) {
    struct Case {
        int32_t type;
        std::optional<std::string> answer;
        std::string expect;
    };
    // Flattens a reading to one string so that the table can compare it. A number wins over a text
    // and a text over a list. Texts are quoted and list items are joined without a separator, so
    // [1,2.5] shows as [12.5].
    auto show = [](const logic::logic::ValueCodec::Reading& r) {
        if (r.value) return util::numberToText(*r.value);
        if (r.text) return "'" + *r.text + "'";
        if (!r.list) return std::string("no list");
        std::string out = "[";
        for (const auto& item : *r.list)
            out += std::holds_alternative<double>(item) ? util::numberToText(std::get<double>(item))
                                                        : "'" + std::get<std::string>(item) + "'";
        return out + "]";
    };
    // Types 1 to 4 read as text, number, list of numbers and list of texts. A null or absent
    // answer gives the type's empty value, such as 0 or an empty list, whereas an unreadable one
    // gives nan for a number and no list at all for a list. Type 4 turns 1 and true into texts.
    const Case cases[] = {{2, "null", "0"},          {1, "null", "''"},        {3, "null", "[]"},
                          {4, "null", "[]"},         {2, std::nullopt, "0"},   {2, " 12.5xyz", "12.5"},
                          {2, "\"7\"", "nan"},       {2, "<html>", "nan"},     {1, "\"hi \\\"you\\\"\"", "'hi \"you\"'"},
                          {1, "42", "'42'"},         {1, "[1,2]", "'[1,2]'"},  {1, "plain words", "'plain words'"},
                          {3, "[1,2.5]", "[12.5]"},  {3, "{\"a\":1}", "no list"}, {3, "[oops", "no list"},
                          {4, "[1,\"b\",true]", "['1''b''true']"}, {4, "\"x\"", "no list"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.answer.value_or("<none>"));
        EXPECT_EQ(show(logic::logic::ValueCodec::cloudAnswer(c.type, c.answer)), c.expect);
    }
}

TEST_F(CloudTest, ErrorRepliesAndSilenceEndInFail) {
    auto n = cloud();
    auto e = place(cls);
    http.reply("/vars", 500, "<html>server error</html>");
    n->evaluate(e, SET, v(5), std::nullopt, nullptr);
    frame(n, e, 4);
    answer();
    frame(n, e, 4.1);
    ASSERT_EQ(sent(n).size(), 1u);
    EXPECT_EQ(sent(n)[0].output, CloudStorage::OUT_FAIL);
    EXPECT_EQ(*sent(n)[0].value, 5);  // the request's own value

    // From here the server accepts requests but leaves them unanswered, so only the timeout can
    // end them.
    http.hold("/vars");
    util::log::Capture log;
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);
    frame(n, e, 8);
    ASSERT_TRUE(CloudStorage::pendingReq);
    frame(n, e, 18);  // 10 s: still waiting
    EXPECT_EQ(sent(n).size(), 1u);
    // Sent at 8, the request is exactly 10 s old at 18 and still allowed. At 18.1 it is over the
    // limit and fails.
    frame(n, e, 18.1);
    ASSERT_EQ(sent(n).size(), 2u);
    EXPECT_EQ(sent(n)[1].output, CloudStorage::OUT_FAIL);
    EXPECT_TRUE(log.contains("ERROR! CloudMessage timeout, moving on..."));
    EXPECT_FALSE(CloudStorage::pendingReq);
    // Traffic goes on.
    http.reply("/vars", 200, "3");
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);
    // Pacing counts from the send at 8, not from the timeout, so the new request can leave just
    // 0.1 s after the failure.
    frame(n, e, 18.2);
    answer();
    frame(n, e, 18.3);
    EXPECT_EQ(sent(n).back().output, CloudStorage::OUT_GET);
    EXPECT_EQ(*sent(n).back().value, 3);
}

TEST_F(CloudTest, AnAnswerFinishedTooLateFiresNothing) {
    auto n = cloud();
    auto e = place(cls);
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);
    frame(n, e, 4);
    answer();
    util::log::Capture log;
    // The answer is complete, but age is what decides: 14.5 is 10.5 s after the send at 4. Unlike
    // a request that was never answered, this one does not even fire the fail output.
    frame(n, e, 14.5);  // the object's first frame since: more than 10 s after the send
    EXPECT_TRUE(sent(n).empty());
    EXPECT_TRUE(log.contains("ERROR! CloudMessage timeout, moving on..."));
    EXPECT_FALSE(CloudStorage::pendingReq);
}

TEST_F(CloudTest, AnAnswerOnlyLandsOnTheRequestItAnswers) {
    auto n = cloud();
    auto a = place(cls, 0, 0, 1, "a"), b = place(cls, 0, 0, 2, "b");
    http.hold("/vars");
    n->evaluate(a, GET, v(1), std::nullopt, nullptr);
    frame(n, a, 4);
    // Taken before the reset, while a's client is the only one that has sent, so that its late
    // event can be raised by hand below.
    auto clientA = n->clients.begin()->second;
    n->reset(false);  // a level load: the unanswered request ends
    EXPECT_FALSE(CloudStorage::pendingReq);
    n->evaluate(b, GET, v(1), std::nullopt, nullptr);
    frame(n, b, 7.5);
    ASSERT_TRUE(CloudStorage::pendingReq);
    util::log::Capture log;
    server::RESTClientEvent late(server::RESTClientEvent::SUCCESS, "999");
    clientA->dispatchEvent(late);  // a's answer, arriving late
    // The pending request now belongs to b. Were a's "999" accepted here, b would receive a value
    // it never asked for.
    EXPECT_FALSE(CloudStorage::pendingReq->complete);
    EXPECT_TRUE(log.contains("ERROR! Wow, this is bad - can't find successful request"));
}

TEST_F(CloudTest, ARemovedObjectsRequestDoesNotBlockTraffic) {
    auto n = cloud();
    auto gone = place(cls, 0, 0, -9, "gone"), stays = place(cls, 0, 0, 3, "stays");
    http.hold("/vars");
    n->evaluate(gone, SET, v(1), std::nullopt, nullptr);
    frame(n, gone, 4);
    ASSERT_TRUE(CloudStorage::pendingReq);
    n->evaluate(stays, GET, v(1), std::nullopt, nullptr);
    // The despawn has to end the request in flight. Otherwise the held "set" would occupy the
    // single pending slot until its timeout at 14.
    n->onDespawn(gone);
    EXPECT_FALSE(CloudStorage::pendingReq);
    http.reply("/vars", 200, "8");
    // 7.1 is 3.1 s after the removed object's send at 4, so pacing still counts that send although
    // its request is gone.
    frame(n, stays, 7.1);
    answer();
    frame(n, stays, 7.2);
    EXPECT_EQ(*sent(n).back().value, 8);
}

TEST_F(CloudTest, NamesTypesAndDisconnection) {
    auto n = cloud(1, "saved");
    auto e = place(cls);
    util::log::Capture log;
    // An empty name becomes the literal key "<null>", and a number is accepted as a name in its
    // text form.
    n->evaluate(e, NAME, std::nullopt, std::string(""), nullptr);
    EXPECT_EQ(n->runtimeKey, "<null>");
    n->evaluate(e, NAME, v(7), std::nullopt, nullptr);
    EXPECT_EQ(n->runtimeKey, "7");
    n->evaluate(e, SET, v(3), std::nullopt, nullptr);  // a Text node without a text
    EXPECT_TRUE(log.contains("ERROR! refusing to save missing value for 7"));
    n->evaluate(e, SET, std::nullopt, std::string("hello"), nullptr);
    // The refused "set" left nothing behind, so the newest entry is this one. It carries the key
    // in force when it was queued, not the configured "saved".
    EXPECT_EQ(CloudStorage::requestQueue.begin()->second.back()->key, "7");
    n->reset(false);
    EXPECT_EQ(n->runtimeKey, "saved");
    EXPECT_TRUE(CloudStorage::requestQueue.empty());

    // Disconnecting blocks whatever would change something: "set", "clear" and even a new name are
    // ignored, which is why the key is still "saved" below.
    CloudStorage::disconnect();
    n->evaluate(e, SET, std::nullopt, std::string("x"), nullptr);
    n->evaluate(e, CLEAR, v(1), std::nullopt, nullptr);
    n->evaluate(e, NAME, std::nullopt, std::string("y"), nullptr);
    EXPECT_TRUE(log.contains("Warning! Cloud updates are disconnected."));
    EXPECT_TRUE(CloudStorage::requestQueue.empty());
    EXPECT_EQ(n->runtimeKey, "saved");
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);  // "get" still works
    EXPECT_EQ(CloudStorage::requestQueue.begin()->second.size(), 1u);
    n->validate();
    EXPECT_EQ(n->errorMessage, "Cloud updates were disabled by opening the editor.");
}

TEST_F(CloudTest, ListsGoOutAsArraysAndComeBackAsLists) {
    auto n = cloud(4);
    auto e = place(cls);
    http.reply("/vars", 200, R"([1,"two"])");
    // The second item contains a quote character, so the body check at the end also covers
    // escaping.
    auto words = std::make_shared<std::vector<logic::ListItem>>(
        std::vector<logic::ListItem>{std::string("a"), std::string("b\"c")});
    n->evaluate(e, SET, std::nullopt, std::nullopt, words);
    n->evaluate(e, GET, v(1), std::nullopt, nullptr);
    frame(n, e, 4);
    answer();
    frame(n, e, 4.1);
    ASSERT_TRUE(sent(n).back().list);
    // The answer's number 1 arrives as the text "1" because type 4 holds texts only.
    EXPECT_EQ(*sent(n).back().list, (std::vector<logic::ListItem>{std::string("1"), std::string("two")}));
    // The "get" was queued last and went first, so the list itself is not sent until this frame,
    // 3.2 s later.
    frame(n, e, 7.2);
    answer();
    EXPECT_EQ(bodies().back(), R"({"gid":1881875,"key":"My Cloud Value","uid":77,"val":["a","b\"c"],"action":"set"})");
}

}  // namespace
}  // namespace propstest
