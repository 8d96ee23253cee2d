// Messages another user of the signalling channel can make the page deliver:
// JSON of any shape and depth, read into a signalling event and handled by the
// peer links (joins, lists of users, leaves). Nothing may crash or grow
// without bound; a bad message is only refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/SignalEvent.h"
#include "server/PeerController.h"
#include "server/SignalServer.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        util::log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    static server::SignalServer channel;
    auto links = std::make_shared<server::PeerController>();
    // One link is open, so a "leave" can name a linked peer.
    links->p2pPeers.push_back("u1");
    channel.eventHandler = [&](const model::SignalEvent& e) { links->signalEventHandler(e); };
    channel.onWebsocketMsg(std::string(reinterpret_cast<const char*>(data), size));
    if (links->signalPeers.size() > server::PeerController::MAX_SIGNAL_PEERS) __builtin_trap();
    return 0;
}
