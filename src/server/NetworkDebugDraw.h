#pragma once
// The network debug panel, drawn over the game: seven status lines that the
// multiplayer layer keeps current (connection, user id, signalling, channel,
// host election, peers, traffic) and, per peer of the level, a 200 x 30 strip
// graph on which incoming events (red, whole column), handled events (green,
// top half) and state messages (bottom half: grey applied, orange skipped,
// blue out of order) leave marks at column 198; each multiplayer tick moves
// the marks one column left while the panel is shown.
//
// A process-wide singleton. enabled puts it on the shell's overlay as the top child
// or takes it off; while hidden the lines and graphs stay current but no time
// passes on the graphs and no marks are drawn.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/Rectangle.h"
#include "display/Sprite.h"

namespace display {
class Bitmap;
class Shape;
}  // namespace display
namespace widgets {
class Label;
}

namespace util {

class NetworkDebugDraw : public display::Sprite {
public:
    static std::shared_ptr<NetworkDebugDraw> get_instance();
    static void resetInstance();
    // The sprite above the application's display that the panel goes on when
    // shown (the shell's overlay); set by the shell as it builds.
    static std::weak_ptr<display::Sprite> overlay;

    // Use get_instance; public for make_shared.
    NetworkDebugDraw();
    ~NetworkDebugDraw() override;

    bool get_enabled() const { return _enabled; }
    bool set_enabled(bool on);

    void setRtcState(const std::string& text);
    void setUID(const std::string& text);
    void setSignalState(const std::string& text);
    void setChannel(const std::string& text);
    void setHostState(const std::string& text);
    void setPeers(const std::string& text);
    // Bytes of the last second, shown in kilobits.
    void setIo(int32_t bytesIn, int32_t bytesOut);

    void think();
    void eventIn(const std::string& peer);
    // kind: 2 out of order, 1 skipped, anything else applied.
    void stateIn(const std::string& peer, int32_t kind);
    void eventHandled(const std::string& peer);
    void peerJoined(const std::string& peer);
    void peerLeft(const std::string& peer);
    void arrange();
    static std::shared_ptr<display::Bitmap> makeGraph();

    // Graphs and their labels in the order peers joined.
    std::vector<std::pair<std::string, std::shared_ptr<display::Bitmap>>> graphs;
    std::map<std::string, std::shared_ptr<widgets::Label>> labels;
    int32_t graphCount = 0;
    display::Rectangle markRect{198, 0, 1, 30};
    display::Rectangle markRectTop{198, 0, 1, 15};
    display::Rectangle markRectBtm{198, 15, 1, 15};
    std::shared_ptr<widgets::Label> rtc, uid, signal, channel, host, peers, io;
    int32_t ypos = 82;

    std::string className() const override { return "NetworkDebugDraw"; }

private:
    void build();
    std::shared_ptr<display::Bitmap> graphOf(const std::string& peer) const;
    // Lays out the graphs from this position on; those before keep their place.
    void arrangeFrom(size_t first);
    // The graphs by peer: a peer's marks and a join find it without a walk
    // over every graph.
    std::unordered_map<std::string, std::shared_ptr<display::Bitmap>> graphIndex;
    bool _enabled = false;
    std::shared_ptr<display::Shape> background;
};

}  // namespace util
