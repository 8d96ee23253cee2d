// Two programs play the packaged game together. Each is the real program,
// headless, with the real multiplayer controller; the relay plays their host
// page over loopback sockets and a loopback HTTP server is the back end that
// hands out the connection info. Every wait is on a condition with a generous
// limit, and the relay ends both programs whatever happens.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>

#include "Relay.h"
#include "support/HttpServer.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int RIGHT = 39, LEFT = 37;

fs::path packageDir() {
    const char* dir = std::getenv("PEBBLE_BINARY_DIR");
    return fs::path(dir ? dir : "build/ci") / "package";
}

class TwoPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pebble-netplay-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Json ice = Json::array({{{"url", "turn:127.0.0.1"}, {"username", "u"}, {"credential", "c"}}});
        backEnd.reply("/api/rtc/1881875/combined", 200,
                      Json{{"signal_token", "relay-token"},
                           {"signal_host", "127.0.0.1"},
                           {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", ice}}}}}}
                          .dump(),
                      "application/json");
    }

    void TearDown() override {
        relay.killAll();
        if (HasFailure())
            for (const char* name : {"A", "B"}) {
                std::ifstream in(dir / (std::string(name) + ".log"));
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                std::cerr << "---- last lines of program " << name << " ----\n";
                for (size_t i = lines.size() > 80 ? lines.size() - 80 : 0; i < lines.size(); ++i)
                    std::cerr << lines[i] << "\n";
            }
        // Kept on request, to look at the screenshots.
        if (std::getenv("PEBBLE_KEEP_NETPLAY")) return;
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void start(const std::string& name) {
        relay.start(NETPLAY_PEER, name,
                    {"--relay", std::to_string(relay.port()), "--services", backEnd.url("/api"), "--root",
                     packageDir().string(), "--seconds", "500"},
                    dir / (name + ".log"));
    }

    const Json& status(const std::string& name) { return relay.program(name).status; }
    std::string user(const std::string& name) {
        const auto& s = status(name);
        return s.is_object() && s["user"].is_string() ? s["user"].get<std::string>() : "";
    }
    bool flag(const std::string& name, const char* key) {
        const auto& s = status(name);
        return s.is_object() && s.contains(key) && s[key].is_boolean() && s[key].get<bool>();
    }
    bool inLevelWith(const std::string& name, const std::string& other) {
        const auto& s = status(name);
        if (!s.is_object() || !s["levelPeers"].is_array()) return false;
        for (const auto& p : s["levelPeers"])
            if (p == user(other)) return true;
        return false;
    }
    // x of `viewer`'s copy of the player object of `owner`; NaN when it has none.
    double copyX(const std::string& viewer, const std::string& owner) {
        const auto& s = status(viewer);
        auto id = user(owner);
        if (!s.is_object() || !s["copies"].is_object() || id.empty() || !s["copies"].contains(id))
            return std::numeric_limits<double>::quiet_NaN();
        return s["copies"][id]["x"].get<double>();
    }
    double myX(const std::string& name) {
        const auto& s = status(name);
        return s.is_object() && s["me"].is_object() ? s["me"]["x"].get<double>()
                                                    : std::numeric_limits<double>::quiet_NaN();
    }
    int64_t frame(const std::string& name) {
        const auto& s = status(name);
        return s.is_object() && s["frame"].is_number() ? s["frame"].get<int64_t>() : 0;
    }
    void key(const std::string& name, int code, bool down) {
        relay.command(name, {{"ctl", "key"}, {"code", code}, {"down", down}});
    }
    std::string describe() { return "A: " + status("A").dump() + "\nB: " + status("B").dump(); }

    fs::path dir;
    test::HttpServer backEnd;
    netplay::Relay relay;
};

TEST_F(TwoPrograms, PlayTheGameTogetherAndTheOneLeftCarriesOnAsHost) {
    start("A");
    start("B");

    // Both connect, and each learns the other is in its level.
    ASSERT_TRUE(relay.waitFor(
        [&] {
            return flag("A", "connected") && flag("B", "connected") && inLevelWith("A", "B") && inLevelWith("B", "A");
        },
        240))
        << describe();
    EXPECT_GE(backEnd.requestCount(), 2u);

    // One host is elected.
    ASSERT_TRUE(relay.waitFor([&] { return flag("A", "host") != flag("B", "host"); }, 120)) << describe();

    // Each has a copy of the other's player object.
    ASSERT_TRUE(relay.waitFor([&] { return !std::isnan(copyX("A", "B")) && !std::isnan(copyX("B", "A")); }, 60))
        << describe();

    // A runs right; when it stops, B's copy of it stands where A's object is.
    // (Both start on one spot, so copies get pushed about at first: only
    // where they end up tells.)
    double mine = myX("A"), seen = copyX("B", "A");
    key("A", RIGHT, true);
    ASSERT_TRUE(relay.waitFor([&] { return myX("A") > mine + 64; }, 60)) << describe();
    key("A", RIGHT, false);
    ASSERT_TRUE(relay.waitFor(
        [&] { return copyX("B", "A") > seen + 40 && std::abs(copyX("B", "A") - myX("A")) < 16; }, 60))
        << describe();

    // B runs left: A sees it.
    mine = myX("B");
    seen = copyX("A", "B");
    key("B", LEFT, true);
    ASSERT_TRUE(relay.waitFor([&] { return myX("B") < mine - 40; }, 60)) << describe();
    key("B", LEFT, false);
    ASSERT_TRUE(relay.waitFor(
        [&] { return copyX("A", "B") < seen - 24 && std::abs(copyX("A", "B") - myX("B")) < 16; }, 60))
        << describe();

    // What each shows now: both player objects, the other's where it went.
    for (const char* name : {"A", "B"}) {
        auto path = (dir / (std::string(name) + ".png")).string();
        relay.command(name, {{"ctl", "screenshot"}, {"path", path}});
        EXPECT_TRUE(relay.waitFor(
            [&] {
                for (const auto& r : relay.program(name).replies)
                    if (r.value("screenshot", "") == path) return r.value("written", false);
                return false;
            },
            30))
            << name;
    }

    // The host quits; the other carries on and takes over.
    std::string host = flag("A", "host") ? "A" : "B", other = host == "A" ? "B" : "A";
    relay.command(host, {{"ctl", "quit"}});
    ASSERT_TRUE(relay.waitFor([&] { return relay.program(host).exited; }, 60));
    EXPECT_EQ(relay.program(host).exitStatus, 0);
    ASSERT_TRUE(relay.waitFor([&] { return flag(other, "host") && std::isnan(copyX(other, host)); }, 120))
        << describe();
    int64_t f = frame(other);
    EXPECT_TRUE(relay.waitFor([&] { return frame(other) > f + 30 && flag(other, "playing"); }, 60)) << describe();

    relay.command(other, {{"ctl", "quit"}});
    ASSERT_TRUE(relay.waitFor([&] { return relay.program(other).exited; }, 60));
    EXPECT_EQ(relay.program(other).exitStatus, 0);
}

}  // namespace
