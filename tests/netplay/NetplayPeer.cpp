// One player of the two-program test: the real program, headless, over the
// packaged game, with the real multiplayer controller. Its host page is the
// test's relay at the far end of a loopback socket (bridge::SocketBridge),
// which also drives it (keys, quit) and reads its reports, one JSON line each.
// Time is the wall clock: each frame advances the program's clock by the real
// time since the last one, as a windowed run would.
//
//   pebble_netplay_peer --name A --relay PORT --services URL --root PACKAGE [--seconds N]

#include <signal.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/Builder.h"
#include "appstate/Config.h"
#include "bridge/Bridge.h"
#include "bridge/socket/SocketBridge.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Stage.h"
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
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--name") o.name = value;
        else if (key == "--relay") o.relay = std::atoi(value.c_str());
        else if (key == "--services") o.services = value;
        else if (key == "--root") o.root = value;
        else if (key == "--seconds") o.seconds = std::atoi(value.c_str());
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

}  // namespace

int main(int argc, char** argv) {
    // Never outlives the test that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Options o;
    if (!parse(argc, argv, o)) {
        LOG("usage: pebble_netplay_peer --name N --relay PORT --services URL --root PACKAGE [--seconds S]");
        return 2;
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

    const auto started = Clock::now(), end = started + std::chrono::seconds(o.seconds);
    auto last = Clock::now();
    auto frame = [&] {
        auto now = Clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        last = now;
        app->step(std::max<int64_t>(1, ms));
    };
    const auto interval = std::chrono::milliseconds(1000 / 30);

    bool connecting = false, quit = false;
    page->onMessage = [&](const Json& m) {
        std::string ctl = m.is_object() && m.contains("ctl") && m["ctl"].is_string() ? m["ctl"].get<std::string>() : "";
        if (ctl == "quit") {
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
        if (!connecting && playing()) {
            // The connection info comes from the relay's back end.
            util::Config::loadText("<config><servicesURL>" + o.services +
                                   "</servicesURL><platform>desktop</platform></config>");
            mpc->connect();
            connecting = true;
        }
        if (connecting && Clock::now() >= nextReport) {
            nextReport = Clock::now() + std::chrono::milliseconds(150);
            page->sendLine(status(mpc));
        }
    }
    LOG(quit ? "asked to quit" : "out of time", " after ", game::World::frame, " frames");
    return quit ? 0 : 6;
}
