// Many real programs on one seeded network, playing the test game
// (tests/netplay/game). The relay is their network and their clock; the run's
// plan (Plan.h) comes from the seed, and the checker (Checker.h) judges what
// every player sees at checkpoints and at rest. Every wait is for a program's
// report, with a generous limit; nothing here reads a clock for its verdict.
//
//   PEBBLE_NETPLAY_SEEDS=1-3        the seeds (a range or a list: 1-3,7)
//   PEBBLE_NETPLAY_PROGRAMS=4       honest programs at the start
//   PEBBLE_NETPLAY_ATTACKERS=0      attacking programs
//   PEBBLE_NETPLAY_AVOID=drop,...   paths the plans leave out (Plan.h)
//   PEBBLE_NETPLAY_KEEP=DIR         keep every run's logs under DIR
//   PEBBLE_NETPLAY_LOSS=0.03        the share of unreliable words lost in play
//   PEBBLE_NETPLAY_EXPECT_FAIL=...  rules told but not failed on
//   PEBBLE_NETPLAY_ROUNDS=420       rounds of play before the rest
//   PEBBLE_NETPLAY_PLAN_ONLY=1      print each seed's plan, play nothing

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "Checker.h"
#include "Plan.h"
#include "Relay.h"
#include "support/HttpServer.h"
#include "util/Codec.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using netplay::Checker;
using netplay::Event;
using netplay::Finding;
using netplay::Plan;
using netplay::Relay;

std::string env(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

std::vector<uint64_t> seedList(const std::string& text) {
    std::vector<uint64_t> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        auto dash = part.find('-');
        uint64_t a = std::strtoull(part.c_str(), nullptr, 10);
        uint64_t b = dash == std::string::npos ? a : std::strtoull(part.c_str() + dash + 1, nullptr, 10);
        for (uint64_t s = a; s <= b; ++s) out.push_back(s);
    }
    return out;
}

std::set<std::string> avoidList(const std::string& text) {
    std::set<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) out.insert(part);
    return out;
}

struct Run {
    Plan plan;
    std::vector<Finding> findings;
    fs::path dir;
    std::vector<std::string> journal;
    std::map<std::string, Json> worlds;  // program -> its last report's objects
    uint64_t delivered = 0, lost = 0;
    std::map<std::string, std::string> users;  // signalling id -> program
};

// A finding reads with the programs' names for their signalling ids.
std::string readable(std::string text, const std::map<std::string, std::string>& users) {
    for (const auto& [user, program] : users)
        for (size_t at; (at = text.find(user)) != std::string::npos;) text.replace(at, user.size(), program);
    return text;
}

// Rounds of rest after the play: keys released, nothing lost, long enough for
// every player's 4-s announcements to go round twice.
constexpr int64_t REST_ROUNDS = 160;
// A program under a sanitizer may be slow; a report later than this is a hang.
constexpr double REPORT_WAIT_SECONDS = 300;
// Resident memory a program may reach (a sanitizer's shadow included).
constexpr long MEMORY_BOUND_KB = 3L * 1024 * 1024;

// An attacker is a real program that joined like the others; over its link the
// relay also sends, in its name, what the peer fuzzers send: bad bytes, floods
// of its own words above and within a fair share, words under made-up ids below
// and above the honest ones, and the host's words as if it hosted.
void attack(Relay& relay, const Event& e, const Plan& plan, std::mt19937_64& random) {
    auto* x = relay.find(e.who);
    if (!x || x->user.empty() || x->fd < 0) return;
    std::vector<std::string> targets;
    for (const auto& name : plan.programs)
        if (auto* p = relay.find(name); p && p->fd >= 0 && x->links.count(p->user)) targets.push_back(name);
    const auto& own = relay.recent(e.who);
    auto repeat = [&](const std::string& from, const std::vector<std::string>& words, int times) {
        if (words.empty()) return;
        for (const auto& to : targets)
            for (int i = 0; i < times; ++i) relay.inject(to, from, words[static_cast<size_t>(i) % words.size()]);
    };
    if (e.other == "bytes") {
        for (const auto& to : targets)
            for (int i = 0; i < 6; ++i) {
                std::string bytes(static_cast<size_t>(random() % (i == 5 ? 100000 : 400)), '\0');
                for (auto& c : bytes) c = static_cast<char>(random());
                // The page hands over text: raw junk goes as ASCII, any bytes as Base64.
                std::string junk = bytes;
                for (auto& c : junk) c = static_cast<char>(1 + static_cast<unsigned char>(c) % 127);
                relay.inject(to, x->user, i % 2 ? util::base64Encode(bytes) : junk);
            }
    } else if (e.other == "flood") {
        repeat(x->user, own, 400);
    } else if (e.other == "share") {
        repeat(x->user, own, 12);
    } else if (e.other == "low-id" || e.other == "high-id") {
        std::string fake = e.other == "low-id" ? "0000000000000000" : "ZZZZZZZZZZZZZZZZ";
        for (const auto& to : targets) relay.announce(to, fake);
        repeat(fake, own, 40);
    } else if (e.other == "host-claim") {
        for (const auto& name : plan.programs)
            if (auto* h = relay.find(name); h && h->fd >= 0 && h->report.value("host", false)) {
                repeat(x->user, relay.recent(name), 30);
                break;
            }
    }
}

Run play(uint64_t seed, int programs, int attackers, const std::set<std::string>& avoid, const fs::path& root,
         int64_t rounds = 420, int64_t rest = REST_ROUNDS) {
    Run run;
    run.plan = Plan::make(seed, programs, attackers, avoid, rounds);
    run.dir = root / ("seed-" + std::to_string(seed));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);

    test::HttpServer backEnd;
    Json ice = Json::array({{{"url", "turn:127.0.0.1"}, {"username", "u"}, {"credential", "c"}}});
    backEnd.reply("/api/rtc/1881875/combined", 200,
                  Json{{"signal_token", "relay-token"},
                       {"signal_host", "127.0.0.1"},
                       {"turn_hosts", {{"s", "ok"}, {"v", {{"iceServers", ice}}}}}}
                      .dump(),
                  "application/json");
    Relay relay;
    Relay::Network network;
    network.loss = std::atof(env("PEBBLE_NETPLAY_LOSS", "0.03").c_str());
    relay.useClock(seed, network);
    Checker checker;
    std::set<std::string> killed;
    std::mt19937_64 attackRandom(seed * 31 + 5);
    std::map<std::string, std::set<int>> held;

    auto seen = [&] {
        std::vector<netplay::Seen> out;
        for (const auto& name : run.plan.programs)
            if (auto* p = relay.find(name); p && !killed.count(name) && p->reported)
                out.push_back({name, p->report});
        return out;
    };
    auto fail = [&](const std::string& rule, const std::string& detail) { run.findings.push_back({rule, detail}); };

    // Attackers join as programs, after the first honest one.
    for (size_t i = 0; i < run.plan.attackers.size(); ++i) {
        run.plan.events.insert(run.plan.events.begin(), {0, Event::Start, run.plan.attackers[i]});
        run.plan.events.push_back({int64_t(20 + 10 * i), Event::Connect, run.plan.attackers[i]});
    }
    std::stable_sort(run.plan.events.begin(), run.plan.events.end(),
                     [](const Event& a, const Event& b) { return a.round < b.round; });
    std::vector<std::string> everyone = run.plan.programs;
    everyone.insert(everyone.end(), run.plan.attackers.begin(), run.plan.attackers.end());
    size_t next = 0;
    int64_t last = run.plan.playRounds + rest;
    for (int64_t r = 0; r <= last; ++r) {
        for (; next < run.plan.events.size() && run.plan.events[next].round <= r; ++next) {
            const Event& e = run.plan.events[next];
            if (r >= run.plan.playRounds && (e.kind == Event::KeyDown || e.kind == Event::Attack)) continue;
            switch (e.kind) {
                case Event::Start:
                    relay.start(NETPLAY_PEER, e.who,
                                {"--relay", std::to_string(relay.port()), "--services", backEnd.url("/api"), "--root",
                                 NETPLAY_PACKAGE, "--seconds", "1800", "--clock", "relay", "--seed",
                                 std::to_string(seed)},
                                run.dir / (e.who + ".log"));
                    break;
                case Event::Connect: relay.command(e.who, {{"ctl", "connect"}}); break;
                case Event::KeyDown:
                case Event::KeyUp:
                    relay.command(e.who, {{"ctl", "key"}, {"code", e.key}, {"down", e.kind == Event::KeyDown}});
                    if (e.kind == Event::KeyDown) held[e.who].insert(e.key);
                    else held[e.who].erase(e.key);
                    break;
                case Event::Silent:
                    if (auto* p = relay.find(e.who)) p->silent = true;
                    break;
                case Event::Speak: relay.speak(e.who); break;
                case Event::Kill:
                    relay.kill(e.who);
                    killed.insert(e.who);
                    break;
                case Event::LateLink: relay.delayLink(e.who, e.other, e.frames); break;
                case Event::Attack: attack(relay, e, run.plan, attackRandom); break;
            }
        }
        if (r == run.plan.playRounds) {
            // The rest: keys up, every held word out, nothing lost from here.
            for (auto& [who, keys] : held)
                for (int key : keys) relay.command(who, {{"ctl", "key"}, {"code", key}, {"down", false}});
            held.clear();
            relay.network().loss = 0;
            for (const auto& name : run.plan.programs) relay.speak(name);
        }
        std::string error;
        if (!relay.round(Plan::FRAMES, REPORT_WAIT_SECONDS, error)) {
            fail("crash", error);
            break;
        }
        for (const auto& name : everyone)
            if (auto* p = relay.find(name); p && p->exited && !killed.count(name)) {
                fail("crash", name + " ended with status " + std::to_string(p->exitStatus) + " at round " +
                                  std::to_string(r));
                killed.insert(name);
            }
        auto now = seen();
        checker.remember(now);
        if (r % 50 == 0)
            for (auto& f : checker.checkpoint(now)) fail(f.rule, "round " + std::to_string(r) + ": " + f.detail);
        for (const auto& name : everyone)
            if (auto* p = relay.find(name); p && p->reported && p->report.value("rssKb", 0L) > MEMORY_BOUND_KB)
                fail("memory", name + " holds " + std::to_string(p->report.value("rssKb", 0L)) + " KB");
        // The rest lasts until every word is through.
        if (r == last && relay.waiting() > 0 && last < run.plan.playRounds + 3 * rest) ++last;
    }
    auto final = seen();
    // What attackers are known by: an error line naming one is about their
    // traffic, not an honest player's.
    std::vector<std::string> attackerNames = {"0000000000000000", "ZZZZZZZZZZZZZZZZ"};
    for (const auto& name : run.plan.attackers)
        if (auto* x = relay.find(name); x && !x->user.empty()) attackerNames.push_back(x->user);
    for (const auto& name : attackerNames) checker.ignore(name);
    const std::set<std::string> attackerPrograms(run.plan.attackers.begin(), run.plan.attackers.end());
    // At rest the attackers' programs are seen too: one may host a level.
    auto finalAll = final;
    for (const auto& name : run.plan.attackers)
        if (auto* p = relay.find(name); p && p->reported) finalAll.push_back({name, p->report});
    for (auto& f : checker.atRest(finalAll)) run.findings.push_back(f);
    for (const auto& s : final) {
        if (!attackerPrograms.count(s.program))
            for (const auto& line : Checker::layerErrors((run.dir / (s.program + ".log")).string()))
                if (std::none_of(attackerNames.begin(), attackerNames.end(),
                                 [&](const std::string& n) { return line.find(n) != std::string::npos; }))
                    fail("log-errors", s.program + ": " + line);
        run.worlds[s.program] = s.report.value("objects", Json::array());
    }
    for (const auto& name : everyone)
        if (auto* p = relay.find(name); p && !p->user.empty()) run.users[p->user] = name;
    run.journal = relay.journal();
    run.delivered = relay.delivered;
    run.lost = relay.lost;
    for (const auto& name : everyone) relay.command(name, {{"ctl", "quit"}});
    relay.waitFor(
        [&] {
            for (const auto& name : everyone)
                if (auto* p = relay.find(name); p && !p->exited) return false;
            return true;
        },
        60);
    // What a program that quit left behind, attackers' programs too: they run the real code.
    for (const auto& name : everyone)
        if (auto* p = relay.find(name); p && p->exited && !killed.count(name))
            if (auto leak = Checker::leakReport((run.dir / (name + ".log")).string())) fail("leak", name + ": " + *leak);
    return run;
}

// One number for what the run was: every word in order and every world at the end.
std::string digest(const Run& run) {
    size_t h = 0;
    auto mix = [&](const std::string& s) { h = h * 1000003u ^ std::hash<std::string>{}(s); };
    for (const auto& line : run.journal) mix(line);
    for (const auto& [program, world] : run.worlds) mix(program + world.dump());
    char text[20];
    std::snprintf(text, sizeof text, "%016zx", h);
    return text;
}

std::map<std::string, size_t> expectedFindings(const Run& run, const std::set<std::string>& expected) {
    std::map<std::string, size_t> out;
    for (const auto& f : run.findings)
        if (expected.count(f.rule)) ++out[f.rule];
    return out;
}

std::string replayCommand(uint64_t seed, int programs, int attackers, const std::set<std::string>& avoid,
                          const fs::path& keep) {
    std::string avoided;
    for (const auto& a : avoid) avoided += (avoided.empty() ? "" : ",") + a;
    std::ostringstream s;
    s << "PEBBLE_NETPLAY_SEEDS=" << seed << " PEBBLE_NETPLAY_PROGRAMS=" << programs
      << " PEBBLE_NETPLAY_ATTACKERS=" << attackers << " PEBBLE_NETPLAY_AVOID=" << (avoided.empty() ? "none" : avoided)
      << " PEBBLE_NETPLAY_LOSS=" << env("PEBBLE_NETPLAY_LOSS", "0.03")
      << " PEBBLE_NETPLAY_ROUNDS=" << env("PEBBLE_NETPLAY_ROUNDS", "420")
      << " PEBBLE_NETPLAY_KEEP=" << keep.string() << " " << TEST_BINARY << " --gtest_filter='NetplaySeeds.*'";
    return s.str();
}

// Plays every seed of the environment's range; a failing one is told with its
// findings by rule, the command that replays it alone and its programs' logs.
void playSeeds(int attackers) {
    auto seeds = seedList(env("PEBBLE_NETPLAY_SEEDS", "1-3"));
    int programs = std::atoi(env("PEBBLE_NETPLAY_PROGRAMS", "4").c_str());
    auto avoid = avoidList(env("PEBBLE_NETPLAY_AVOID", ""));
    avoid.erase("none");
    int64_t rounds = std::atoll(env("PEBBLE_NETPLAY_ROUNDS", "420").c_str());
    std::string keepText = env("PEBBLE_NETPLAY_KEEP", "");
    // Rules known to fail at this build, told but not failed on.
    auto expected = avoidList(env("PEBBLE_NETPLAY_EXPECT_FAIL", ""));
    fs::path root = keepText.empty() ? fs::temp_directory_path() / ("pebble-netplay-seeds-" + std::to_string(::getpid()))
                                     : fs::path(keepText);
    for (uint64_t seed : seeds) {
        if (std::getenv("PEBBLE_NETPLAY_PLAN_ONLY")) {
            std::cout << "netplay plan " << seed << ": " << Plan::make(seed, programs, attackers, avoid).summary << "\n";
            continue;
        }
        Run run = play(seed, programs, attackers, avoid, root, rounds);
        std::map<std::string, std::vector<std::string>> byRule;
        for (const auto& f : run.findings) byRule[f.rule].push_back(f.detail);
        for (const auto& rule : expected) byRule.erase(rule);
        std::cout << "netplay seed " << seed << ": " << (byRule.empty() ? "ok" : "FAILED") << " ("
                  << run.plan.programs.size() << " programs, " << run.delivered << " words delivered, " << run.lost
                  << " lost, digest " << digest(run) << "; " << run.plan.summary << ")\n";
        for (const auto& [rule, details] : expectedFindings(run, expected))
            std::cout << "NETPLAY-EXPECTED seed=" << seed << " rule=" << rule << " count=" << details << "\n";
        for (const auto& [rule, details] : byRule) {
            std::cout << "NETPLAY-FAIL seed=" << seed << " rule=" << rule << " count=" << details.size() << "\n";
            for (size_t i = 0; i < details.size() && i < 16; ++i) std::cout << "  " << rule << ": " << readable(details[i], run.users) << "\n";
        }
        if (!byRule.empty()) {
            ADD_FAILURE() << "netplay seed " << seed << " failed; replay it alone with\n  "
                          << replayCommand(seed, programs, attackers, avoid, root) << "\nlogs (the layer's log lines) in "
                          << run.dir.string();
        } else if (keepText.empty()) {
            fs::remove_all(run.dir);
        }
    }
    if (keepText.empty() && !::testing::Test::HasFailure()) fs::remove_all(root);
}

TEST(NetplaySeeds, HonestPlayersSeeWhatTheOwnersHave) {
    if (std::getenv("PEBBLE_NETPLAY_ATTACKERS") && std::atoi(std::getenv("PEBBLE_NETPLAY_ATTACKERS")) > 0)
        GTEST_SKIP() << "attackers asked for: the other test plays them";
    playSeeds(0);
}

// One seed played twice: the same words in the same order, the same worlds.
TEST(NetplaySeeds, OneSeedPlaysTheSameTwice) {
    auto seeds = seedList(env("PEBBLE_NETPLAY_SEEDS", "1"));
    auto avoid = avoidList(env("PEBBLE_NETPLAY_AVOID", ""));
    avoid.erase("none");
    fs::path root = fs::temp_directory_path() / ("pebble-netplay-twice-" + std::to_string(::getpid()));
    struct Run first = play(seeds.front(), 4, 0, avoid, root / "first", 120, 40);
    struct Run second = play(seeds.front(), 4, 0, avoid, root / "second", 120, 40);
    EXPECT_GT(first.delivered, 100u);
    EXPECT_EQ(first.journal, second.journal);
    EXPECT_EQ(first.worlds, second.worlds);
    EXPECT_EQ(digest(first), digest(second));
    if (!::testing::Test::HasFailure()) fs::remove_all(root);
}

TEST(NetplaySeeds, HonestPlayersLoseNothingToAttackers) {
    int attackers = std::atoi(env("PEBBLE_NETPLAY_ATTACKERS", "0").c_str());
    if (attackers <= 0) GTEST_SKIP() << "no attackers asked for (PEBBLE_NETPLAY_ATTACKERS)";
    playSeeds(attackers);
}

}  // namespace
