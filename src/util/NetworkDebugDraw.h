#pragma once
// The network debug overlay as the input routers see it: shown or hidden, and
// marks for incoming and handled events of a peer. The overlay's drawing comes
// with multiplayer; until then the marks are only counted.

#include <map>
#include <memory>
#include <string>

namespace util {

class NetworkDebugDraw {
public:
    static std::shared_ptr<NetworkDebugDraw> get_instance() {
        if (!slot()) slot() = std::make_shared<NetworkDebugDraw>();
        return slot();
    }
    static void resetInstance() { slot().reset(); }

    bool get_enabled() const { return _enabled; }
    bool set_enabled(bool on) { return _enabled = on; }
    void eventIn(const std::string& peerId) { ++eventsIn[peerId]; }
    void eventHandled(const std::string& peerId) { ++eventsHandled[peerId]; }

    std::map<std::string, int> eventsIn;
    std::map<std::string, int> eventsHandled;

private:
    bool _enabled = false;
    static std::shared_ptr<NetworkDebugDraw>& slot() {
        static std::shared_ptr<NetworkDebugDraw> s;
        return s;
    }
};

}  // namespace util
