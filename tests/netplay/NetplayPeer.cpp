// One player of the two-program test: the real program, headless, over the
// packaged game, with the real multiplayer controller. Its host page is the
// test's relay at the far end of a loopback socket (bridge::SocketBridge),
// which also drives it (keys, quit) and reads its reports, one JSON line each.
// Time is the wall clock: each frame advances the program's clock by the real
// time since the last one, as a windowed run would.
//
// With --clock relay the relay is the clock instead: the program's clock stands
// still until a {"ctl": "step", "frames": N} comes, then runs N frames of 16 ms
// and answers with a report of its whole world (every networked object with its
// owner, network name, position and values). Its random sources are seeded
// from --seed and its name, and a fetch in flight is finished before the next
// frame, so the same commands in the same order give the same program.
//
//   pebble_netplay_peer --name A --relay PORT --services URL --root PACKAGE [--seconds N]
//                       [--clock relay --seed S]

#include <signal.h>
#include <sys/prctl.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "bridge/socket/SocketBridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "display/NetEngine.h"
#include "display/Stage.h"
#include "logic/multiplayer/SharedValue.h"
#include "model/BehaviorComponent.h"
#include "server/PeerTables.h"
#include "util/UUID.h"
#include "game/Level.h"
#include "game/World.h"
#include "platform/Application.h"
#include "server/ConnectionStates.h"
#include "messages/MessageClasses.h"
#include "server/MultiplayerController.h"
#include "server/PeerController.h"
#include "util/Log.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Options {
    std::string name = "peer";
    int relay = 0;
    std::string services;
    std::string root;
    int seconds = 300;
    bool relayClock = false;
    uint64_t seed = 0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--name") o.name = value;
        else if (key == "--relay") o.relay = std::atoi(value.c_str());
        else if (key == "--services") o.services = value;
        else if (key == "--root") o.root = value;
        else if (key == "--seconds") o.seconds = std::atoi(value.c_str());
        else if (key == "--clock") o.relayClock = value == "relay";
        else if (key == "--seed") o.seed = std::strtoull(value.c_str(), nullptr, 10);
        else return false;
    }
    return o.relay > 0 && !o.services.empty() && !o.root.empty();
}

bool playing() {
    auto level = game::World::get_instance()->get_level();
    return Builder::mode == Builder::PLAY_MODE && Builder::startupComplete && level && level->get_loaded();
}

Json position(const std::shared_ptr<core::Entity>& e) {
    auto p = e->get_fastOrigin();
    return {{"x", p.x}, {"y", p.y}};
}

// What the relay reads of this player: the connection, the host role, the
// level's peers, this player's own player object and its copies of the others'.
Json status(const std::shared_ptr<server::MultiplayerController>& mpc) {
    Json me = nullptr, copies = Json::object();
    if (auto level = game::World::get_instance()->get_level()) {
        for (const auto& [key, e] : level->entities) {
            if (!e || !e->entityClass || e->entityClass->get_replicationPolicy() != 2) continue;
            if (e->isMine) me = position(e);
            else if (e->peerId) copies[*e->peerId] = position(e);
        }
    }
    return {{"status",
             {{"user", mpc->peerController ? mpc->peerController->localUser() : ""},
              {"connected", mpc->fsm.inState(server::ConnectionStateClasses::Connected())},
              {"host", mpc->isHost()},
              {"levelPeers", mpc->levelPeers},
              {"frame", game::World::frame},
              {"playing", playing()},
              {"me", me},
              {"copies", copies}}}};
}

// The program's resident memory in KB.
long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Every networked object of the current level, carried ones included, as the
// checker reads them. An object's network name is "<peer>:<id at that peer>"
// for what a player made (its own, or the copy of another's) and for the
// host's run-time objects; "placed:<id>" for an object of the level's record;
// "<peer>:unmapped<id>" for a copy of a peer's that the network no longer names.
Json world(const std::shared_ptr<server::MultiplayerController>& mpc) {
    Json objects = Json::array();
    auto level = game::World::get_instance()->get_level();
    if (!level) return objects;
    const std::string me = mpc->peerController ? mpc->peerController->localUser() : "";
    std::map<int32_t, std::string> names;  // local id -> network name
    for (const auto& [peer, ids] : server::PeerTables::get().netIdMap)
        for (const auto& [remote, local] : ids) names[local] = peer + ":" + std::to_string(remote);
    std::function<void(const std::shared_ptr<core::Entity>&, const std::string&)> add =
        [&](const std::shared_ptr<core::Entity>& e, const std::string& carrier) {
            if (!e || !e->entityClass) return;
            const auto& cls = e->entityClass;
            std::string name;
            if (e->isMine) name = me + ":" + std::to_string(e->get_id());
            else if (auto it = names.find(e->get_id()); it != names.end()) name = it->second;
            else if (e->peerId) name = *e->peerId + ":unmapped" + std::to_string(e->get_id());
            else if (e->get_id() > 0) name = "placed:" + std::to_string(e->get_id());
            else name = me + ":" + std::to_string(e->get_id());
            if (cls->get_replicationPolicy() != 0) {
                Json values = Json::object();
                if (cls->behaviorComponent)
                    for (const auto& [node, on] : cls->behaviorComponent->nodes)
                        if (auto shared = std::dynamic_pointer_cast<logic::multiplayer::SharedValue>(node))
                            if (auto v = shared->states.find(e); v != shared->states.end())
                                values[shared->get_tag().value_or(shared->uuid)] = v->second;
                auto p = e->get_fastOrigin();
                objects.push_back({{"cls", cls->get_id()},
                                   {"className", cls->get_name().value_or("")},
                                   {"persistence", cls->persistence.value_or("none")},
                                   {"own", e->isMine ? "me" : e->peerId ? "peer" : "shared"},
                                   {"of", e->isMine ? me : e->peerId.value_or("")},
                                   {"name", name},
                                   {"carrier", carrier},
                                   {"x", p.x},
                                   {"y", p.y},
                                   {"values", values}});
            }
            for (const auto& a : e->attachments) add(a, name);
        };
    for (const auto& [key, e] : level->entities) add(e, "");
    return objects;
}

}  // namespace

int main(int argc, char** argv) {
    // Never outlives the test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Options o;
    if (!parse(argc, argv, o)) {
        LOG("usage: pebble_netplay_peer --name N --relay PORT --services URL --root PACKAGE [--seconds S]");
        return 2;
    }
    if (o.relayClock) {
        display::Clock::useManual(0, 1.7e12);
        auto engine = std::make_shared<std::mt19937_64>(o.seed * 1000003u + std::hash<std::string>{}(o.name));
        auto draw = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
        util::UUID::random = draw;
        util::UUID::clock = [] { return display::Clock::wallTimeMs(); };
        core::Entity::random = draw;
    }
    auto page = std::make_shared<bridge::SocketBridge>();
    if (!page->connectTo(o.relay)) return 3;
    page->sendLine({{"hello", o.name}});
    bridge::Bridge::install(page);

    // The controller exists before the game loads, so that the level hands it
    // its player objects as it builds them; it connects once the game plays.
    server::MessageClasses::registerAll();
    auto mpc = std::make_shared<server::MultiplayerController>();
    game::World::get_instance()->multiplayer = mpc;

    std::map<std::string, std::string> config{{"rootPath", o.root + "/"}};
    auto app = ApplicationMain::launch(&config, {}, platform::Application::Mode::Headless);
    if (!app) return 4;

    // At the end the world goes before the application, as when the player
    // goes back to the menu: a level's nodes keep records of its objects,
    // which hold their classes, until the level ends, so that the leak check
    // at exit sees only what a run really left behind.
    auto takeApart = [&] {
        game::World::get_instance()->unload();
        app.reset();
    };
    const auto started = Clock::now(), end = started + std::chrono::seconds(o.seconds);
    auto last = Clock::now();
    auto frame = [&] {
        auto now = Clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        last = now;
        app->step(std::max<int64_t>(1, ms));
    };
    const auto interval = std::chrono::milliseconds(1000 / 30);

    bool connecting = false, quit = false, joinAsked = !o.relayClock;
    auto join = [&] {
        if (connecting || !joinAsked || !playing()) return;
        // The connection info comes from the relay's back end.
        util::Config::loadText("<config><servicesURL>" + o.services +
                               "</servicesURL><platform>desktop</platform></config>");
        mpc->connect();
        connecting = true;
    };
    // The relay's back end answers the connection info only: once that is in,
    // the package's own configuration is back, so that a level loaded later
    // comes from the package as it did at the start.
    std::string packaged;
    {
        std::ifstream in(o.root + "/" + util::Config::FILE);
        packaged.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool restored = false;
    // One frame on the relay's clock: a fetch started earlier is finished
    // first, so that its answer comes at the same frame on every run.
    auto relayFrame = [&] {
        auto& net = display::NetEngine::instance();
        for (int i = 0; net.inFlight() > 0 && i < 60000; ++i) {
            net.poll();
            if (net.inFlight() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        app->step(16);
        join();
        if (connecting && !restored && mpc->peerController && net.inFlight() == 0 && !packaged.empty()) {
            util::Config::loadText(packaged);
            restored = true;
        }
    };
    page->onMessage = [&](const Json& m) {
        std::string ctl = m.is_object() && m.contains("ctl") && m["ctl"].is_string() ? m["ctl"].get<std::string>() : "";
        if (ctl == "step" && o.relayClock) {
            int frames = m.value("frames", 1);
            for (int i = 0; i < frames && !quit; ++i) relayFrame();
            Json report = status(mpc)["status"];
            auto level = game::World::get_instance()->get_level();
            report["level"] = level ? level->get_id() : 0;
            report["tick"] = m.value("tick", 0);
            report["objects"] = world(mpc);
            report["rssKb"] = residentKb();
            page->sendLine({{"report", report}});
        } else if (ctl == "connect") {
            joinAsked = true;
            join();
        } else if (ctl == "quit") {
            quit = true;
        } else if (ctl == "screenshot" && m.contains("path") && m["path"].is_string()) {
            bool written = app->writeScreenshot(m["path"].get<std::string>());
            page->sendLine({{"screenshot", m["path"]}, {"written", written}});
        } else if (ctl == "key" && m.contains("code") && m["code"].is_number_integer()) {
            int code = m["code"].get<int>();
            bool down = m.value("down", false);
            if (down)
                app->get_stage()->handleKeyDown(static_cast<uint32_t>(code), 0);
            else
                app->get_stage()->handleKeyUp(static_cast<uint32_t>(code), 0);
        }
    };

    if (o.relayClock) {
        // The relay drives every frame; this only waits for its lines.
        page->sendLine({{"ready", o.name}});
        while (!quit && Clock::now() < end)
            if (!page->poll(100)) {
                LOG("the relay has gone, stop");
                return 5;
            }
        LOG(quit ? "asked to quit" : "out of time", " after ", game::World::frame, " frames");
        takeApart();
        return quit ? 0 : 6;
    }
    auto nextFrame = Clock::now(), nextReport = Clock::now();
    while (!quit && Clock::now() < end) {
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - Clock::now()).count();
        if (!page->poll(static_cast<int>(std::clamp<int64_t>(wait, 0, 100)))) {
            LOG("the relay has gone, stop");
            return 5;
        }
        if (Clock::now() < nextFrame) continue;
        nextFrame = Clock::now() + interval;
        frame();
        join();
        if (connecting && Clock::now() >= nextReport) {
            nextReport = Clock::now() + std::chrono::milliseconds(150);
            page->sendLine(status(mpc));
        }
    }
    LOG(quit ? "asked to quit" : "out of time", " after ", game::World::frame, " frames");
    takeApart();
    return quit ? 0 : 6;
}
