/*
 * Tracks which nodes and links are lit and ends each highlight by the age of its stamp. The enable
 * functions stamp an item and list it, or just renew the stamp if it is already positive. think()
 * drops what has timed out before it asks the focused canvas to redraw, so the redraw meets the
 * new stamps; reset() does the same for all items regardless of age.
 */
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

// Backwards, so removing in place skips nothing.
template <typename T>
void expire(std::vector<std::shared_ptr<T>>& list, double now, bool all) {
    for (size_t i = list.size(); i-- > 0;) {
        // Stamps are whole milliseconds: 0.6 s exactly is not yet past.
        if (all || now - list[i]->liveStamp > LiveMode::HIGHLIGHT_DELAY + 1e-9) {
            list[i]->liveStamp = -1;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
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
    else canvas->renderLinks(false, false, true);
}

// The node stays in liveNodes until the next think(), where a stamp of -1 is past the delay at any
// clock reading: at 0 s, 0 - (-1) = 1, which is more than 0.6.
void LiveMode::timeoutNode(const std::shared_ptr<Node>& node) {
    if (node) node->liveStamp = -1;
}

void LiveMode::timeoutLink(const std::shared_ptr<Link>& link) {
    if (link) link->liveStamp = -1;
}

void LiveMode::reset() {
    forceUpdate = false;
    expire(liveNodes, 0, true);
    expire(liveLinks, 0, true);
    render();
}

}  // namespace logic
