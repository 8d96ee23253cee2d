#include "logic/LiveMode.h"

#include "display/Clock.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/Workbench.h"

namespace logic {

std::vector<std::shared_ptr<Node>> LiveMode::liveNodes;
std::vector<std::shared_ptr<Link>> LiveMode::liveLinks;
bool LiveMode::forceUpdate = false;

double LiveMode::now() {
    const auto ms = display::Clock::getTimer();
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

namespace {
template <typename T>
void enable(const std::shared_ptr<T>& item, std::vector<std::shared_ptr<T>>& list) {
    if (!item) return;
    const double t = LiveMode::now();
    if (item->liveStamp > 0) {
        item->liveStamp = t;
        return;
    }
    item->liveStamp = t;
    list.push_back(item);
}

void endHighlight(Node& node) {
    node.liveStamp = -1;
    node.indicateSelected(false);
}

void endHighlight(Link& link) {
    link.liveStamp = -1;
    if (link.indicator) link.deactivate();
}

void stillLive(Node&) {}
void stillLive(Link& link) { link.scroll(); }

// Backwards, so removing in place skips nothing.
template <typename T>
void expire(std::vector<std::shared_ptr<T>>& list, double now, bool all) {
    for (size_t i = list.size(); i-- > 0;) {
        // Stamps are whole milliseconds: 0.6 s exactly is not yet past.
        auto item = list[i];
        if (all || now - item->liveStamp > LiveMode::HIGHLIGHT_DELAY + 1e-9) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            endHighlight(*item);
        } else {
            stillLive(*item);
        }
    }
}
}  // namespace

void LiveMode::enableNode(const std::shared_ptr<Node>& node) { enable(node, liveNodes); }
void LiveMode::enableLink(const std::shared_ptr<Link>& link) { enable(link, liveLinks); }

void LiveMode::think(double t) {
    expire(liveNodes, t, false);
    expire(liveLinks, t, false);
    render();
}

void LiveMode::render() {
    auto canvas = ui::Workbench::get_inFocus();
    if (!canvas) return;
    if (forceUpdate) canvas->renderLinks(false, true);
    else canvas->drawTris(false);
}

void LiveMode::timeoutNode(const std::shared_ptr<Node>& node) {
    if (node) endHighlight(*node);
}

void LiveMode::timeoutLink(const std::shared_ptr<Link>& link) {
    if (link) endHighlight(*link);
}

void LiveMode::reset() {
    forceUpdate = false;
    expire(liveNodes, 0, true);
    expire(liveLinks, 0, true);
    render();
}

}  // namespace logic
