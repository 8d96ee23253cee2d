#include "server/SignalServer.h"

#include "appstate/BuilderState.h"
#include "bridge/Bridge.h"
#include "display/Clock.h"
#include "game/World.h"
#include "model/SignalEvent.h"
#include "model/User.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LogLimit.h"
#include "util/LogText.h"
#include "server/NetworkDebugDraw.h"
#include "util/UUID.h"

namespace server {

std::shared_ptr<SignalServer> SignalServer::create() {
    auto s = std::make_shared<SignalServer>();
    std::weak_ptr<SignalServer> weak = s;
    // Registered whether or not there is a page: it only names the channel.
    bridge::Bridge::addCallback("shardInfo", [weak](const bridge::Args& args) {
        auto me = weak.lock();
        if (me && !args.empty() && args[0].is_string()) me->shardInfo(args[0].get<std::string>());
        return nlohmann::json();
    });
    util::NetworkDebugDraw::get_instance()->setUID(s->_localUser);
    return s;
}

SignalServer::SignalServer() {
    if (model::User::id > 0) {
        _localUser = util::str("u", model::User::id, "_", util::UUID::uuid());
        LOG("user id:", _localUser);
    } else {
        _localUser = util::str("u", util::UUID::uuid());
        LOG("generating new user id:", _localUser);
    }
}

void SignalServer::shardInfo(const std::string& channel) { util::NetworkDebugDraw::get_instance()->setChannel(channel); }

void SignalServer::connectWebsocket(const std::string&, const std::string&, Handler handler) {
    // The host and token stay here: the page's signalling connects by game id.
    eventHandler = std::move(handler);
    if (!bridge::Bridge::available()) return;
    LOG("to JS: rtc.signalConnect >>>>>>>>");
    std::weak_ptr<SignalServer> weak = weak_from_this();
    bridge::Bridge::addCallback("onWebsocketMsg", [weak](const bridge::Args& args) {
        auto me = weak.lock();
        if (me && !args.empty() && args[0].is_string()) me->onWebsocketMsg(args[0].get<std::string>());
        return nlohmann::json();
    });
    bridge::Bridge::call("rtcPubNub.signalConnect", BuilderState::gameId, game::World::get_instance()->get_maxPlayers(),
                         _localUser);
    util::NetworkDebugDraw::get_instance()->setSignalState("connect");
}

void SignalServer::onWebsocketMsg(const std::string& message) {
    // Any user of the channel may write: its lines share one budget.
    util::log::SourceScope scope("signalling", display::Clock::getTimer());
    // Any member may come from another user of the channel: nesting is bounded
    // before a value is built, and the log shows the text escaped and cut.
    auto parsed = util::parseJsonLimited<nlohmann::json>(message);
    if (!parsed || !parsed->is_object()) {
        LOG("ERROR - signal message is not a JSON object (or nests too deep), dropped");
        return;
    }
    LOG(">>>>>>>> From JS: Recieved signal event from web socket:", util::log::shown(message));
    if (!eventHandler) {
        LOG("ERROR! No SignalEvent handler available for new event!");
        return;
    }
    model::SignalEvent event(*parsed);
    auto handler = eventHandler;
    handler(event);
    util::NetworkDebugDraw::get_instance()->setSignalState("receive");
}

void SignalServer::sendWebsocketMsg(const std::string& messageJson) {
    if (!bridge::Bridge::available()) return;
    LOG("to JS: rtc.signalSend >>>>>>>>");
    auto parsed = util::parseJsonLimited<nlohmann::json>(messageJson);
    bridge::Bridge::call("rtc.signalSend", parsed ? *parsed : nlohmann::json(messageJson));
    util::NetworkDebugDraw::get_instance()->setSignalState("send");
}

}  // namespace server
