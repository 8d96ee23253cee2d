/*
 * Draws the network panel: seven status labels on a black box, and below it one labelled strip
 * graph for each joined peer. The single instance is made on first use and then built. The setters
 * rewrite the labels even while the panel is hidden, but the mark methods and think return at once
 * until set_enabled turns it on. Joins and departures keep the ordered list of graphs, its index
 * by peer and the labels in step, then lay out again only the rows that moved.
 */
#include "server/NetworkDebugDraw.h"

#include <algorithm>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/Shape.h"
#include "util/Numbers.h"
#include "widgets/Label.h"

namespace util {

// Held weakly, so the panel does not keep the layer alive. With no layer, set_enabled only records
// the flag.
std::weak_ptr<display::Sprite> NetworkDebugDraw::overlay;

namespace {

std::shared_ptr<NetworkDebugDraw>& slot() {
    static std::shared_ptr<NetworkDebugDraw> instance;
    return instance;
}

}  // namespace

std::shared_ptr<NetworkDebugDraw> NetworkDebugDraw::get_instance() {
    auto& s = slot();
    if (!s) {
        s = std::make_shared<NetworkDebugDraw>();
        // Building needs shared_from_this, which works only once a shared_ptr owns the object, so
        // it cannot be done in the constructor.
        s->build();
    }
    return s;
}

void NetworkDebugDraw::resetInstance() {
    if (auto& s = slot()) {
        // The overlay holds the panel as a child while it is shown, so it is taken off before the
        // slot lets go of it.
        if (s->_enabled) s->set_enabled(false);
        s.reset();
    }
}

NetworkDebugDraw::NetworkDebugDraw() = default;
NetworkDebugDraw::~NetworkDebugDraw() = default;

void NetworkDebugDraw::build() {
    auto self = std::static_pointer_cast<NetworkDebugDraw>(shared_from_this());
    ypos = 10;
    background = std::make_shared<display::Shape>();
    addChild(background);
    const char* texts[] = {"RTC: <none>", "UID: <none>", "Signal: <none>", "Channel: <none>",
                           "Host: <none>", "Peers: <none>", "I/O: <none>"};
    // Runs parallel to texts: both need the same order and length as the loop's count. ypos goes
    // from 10 to 82 in six steps of 12, which makes the box 104 high.
    std::shared_ptr<widgets::Label>* fields[] = {&rtc, &uid, &signal, &channel, &host, &peers, &io};
    for (size_t i = 0; i < 7; ++i) {
        if (i > 0) ypos += 12;
        // Sized to the text, so long figures are not cut at the field edge.
        *fields[i] = widgets::Label::create(self, 10, ypos, texts[i], -1, true);
    }
    auto& g = background->get_graphics();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, 200, ypos + 22);
    g.endFill();
}

bool NetworkDebugDraw::set_enabled(bool on) {
    auto self = std::static_pointer_cast<NetworkDebugDraw>(shared_from_this());
    auto layer = overlay.lock();
    // Taken off first even when it stays enabled, so that enabling it again puts it back on top of
    // whatever was added since.
    if (_enabled && layer && layer->contains(self)) layer->removeChild(self);
    _enabled = on;
    if (on && layer) layer->addChild(self);
    return on;
}

void NetworkDebugDraw::setRtcState(const std::string& text) { rtc->set_text("RTC: " + text); }
void NetworkDebugDraw::setUID(const std::string& text) { uid->set_text("UID: " + text); }
void NetworkDebugDraw::setSignalState(const std::string& text) { signal->set_text("Signal: " + text); }
void NetworkDebugDraw::setChannel(const std::string& text) { channel->set_text("Channel: " + text); }
void NetworkDebugDraw::setHostState(const std::string& text) { host->set_text("Host: " + text); }
void NetworkDebugDraw::setPeers(const std::string& text) { peers->set_text("Peers: " + text); }

void NetworkDebugDraw::setIo(int32_t bytesIn, int32_t bytesOut) {
    // Bytes become kilobits of 1000 bits: 2500 bytes show as 20Kb.
    io->set_text(str("I/O: ", bytesIn / 1000.0 * 8, "Kb in, ", bytesOut / 1000.0 * 8, "Kb out"));
}

std::shared_ptr<display::Bitmap> NetworkDebugDraw::graphOf(const std::string& peer) const {
    auto it = graphIndex.find(peer);
    return it == graphIndex.end() ? nullptr : it->second;
}

void NetworkDebugDraw::think() {
    if (!_enabled) return;
    // Column 199 is never marked, so each scroll brings plain background into column 198, ready
    // for the next mark.
    for (const auto& [_, g] : graphs)
        if (g->get_bitmapData()) g->get_bitmapData()->scroll(-1, 0);
}

void NetworkDebugDraw::eventIn(const std::string& peer) {
    if (!_enabled) return;
    // A peer without a graph gets no mark. When the event is handled before the next scroll, green
    // covers the upper half of this red column.
    if (auto g = graphOf(peer)) g->get_bitmapData()->fillRect(markRect, 0xFFFF0000);
}

void NetworkDebugDraw::stateIn(const std::string& peer, int32_t kind) {
    if (!_enabled) return;
    uint32_t colour = kind == 2 ? 0xFF0000FF : kind == 1 ? 0xFFFFA500 : 0xFF666666;
    if (auto g = graphOf(peer)) g->get_bitmapData()->fillRect(markRectBtm, colour);
}

void NetworkDebugDraw::eventHandled(const std::string& peer) {
    if (!_enabled) return;
    if (auto g = graphOf(peer)) g->get_bitmapData()->fillRect(markRectTop, 0xFF00FF00);
}

std::shared_ptr<display::Bitmap> NetworkDebugDraw::makeGraph() {
    auto data = std::make_shared<display::BitmapData>(200, 30, false, 0xFF000000);
    return std::make_shared<display::Bitmap>(data, "auto", false);
}

void NetworkDebugDraw::peerJoined(const std::string& peer) {
    if (graphOf(peer)) return;  // one graph per peer
    auto self = std::static_pointer_cast<NetworkDebugDraw>(shared_from_this());
    auto g = makeGraph();
    // Only a first position: arrangeFrom below sets the final one for graph and label.
    g->set_y(graphCount * 30);
    graphs.emplace_back(peer, g);
    graphIndex[peer] = g;
    addChild(g);
    auto label = widgets::Label::create(self, 0, 0, peer);
    label->set_y(g->get_y());
    labels[peer] = label;
    ++graphCount;
    // Only the new graph moves: the cost of a join stays the same however
    // many peers the panel lists.
    arrangeFrom(graphs.size() - 1);
}

void NetworkDebugDraw::peerLeft(const std::string& peer) {
    auto it = std::find_if(graphs.begin(), graphs.end(), [&](const auto& e) { return e.first == peer; });
    // Taken before the erase, which invalidates the iterator. For an unknown peer it equals the
    // size, so the layout at the end moves nothing.
    size_t first = static_cast<size_t>(it - graphs.begin());
    if (it != graphs.end()) {
        if (contains(it->second)) removeChild(it->second);
        graphs.erase(it);
        graphIndex.erase(peer);
    }
    if (auto l = labels.find(peer); l != labels.end()) {
        if (contains(l->second)) removeChild(l->second);
        // Not drawn since it was made, it waits in the widget queue: released now.
        l->second->withdrawDraw();
        labels.erase(l);
    }
    // The graphs above the one gone keep their place.
    arrangeFrom(first);
}

void NetworkDebugDraw::arrange() { arrangeFrom(0); }

void NetworkDebugDraw::arrangeFrom(size_t first) {
    for (size_t i = first; i < graphs.size(); ++i) {
        const auto& [peer, g] = graphs[i];
        // With ypos at 82 the rows stand at 122, 157 and 192; when the second peer leaves, the
        // third moves from 192 to 157.
        double y = ypos + 40 + 35 * static_cast<double>(i);
        g->set_y(y);
        if (auto l = labels.find(peer); l != labels.end()) l->second->set_y(y);
    }
}

}  // namespace util
