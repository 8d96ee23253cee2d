// Lines a page sends through the socket bridge: callbacks by name with their
// arguments, and messages of any other shape. Split across reads, overlong,
// not JSON or of the wrong shape, they are only refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/socket/SocketBridge.h"
#include "util/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        util::log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    bridge::SocketBridge page;
    size_t seen = 0;
    page.addCallback("onPeerMsg", [&](const bridge::Args& args) {
        for (const auto& a : args)
            if (a.is_string()) seen += a.get<std::string>().size();
        return nlohmann::json();
    });
    page.addCallback("onWebsocketMsg", [&](const bridge::Args& args) {
        seen += args.size();
        return nlohmann::json();
    });
    page.onMessage = [&](const nlohmann::json& m) { seen += m.dump().size(); };
    // The first byte splits the input into two reads, as a socket may.
    size_t cut = size > 0 ? data[0] % (size + 1) : 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    page.feed(bytes, cut);
    page.feed(bytes + cut, size - cut);
    page.feed("\n", 1);
    (void)seen;
    return 0;
}
