#pragma once
// The live view of signals: nodes and links that carried a signal stay lit
// until 0.6 s have passed since their last one. Stamps are seconds on the
// application clock; -1 once a highlight has ended.

#include <memory>
#include <vector>

namespace logic {

class Link;
class Node;

class LiveMode {
public:
    static constexpr double HIGHLIGHT_DELAY = 0.6;

    static std::vector<std::shared_ptr<Node>> liveNodes;
    static std::vector<std::shared_ptr<Link>> liveLinks;
    static bool forceUpdate;

    static void enableNode(const std::shared_ptr<Node>& node);
    static void enableLink(const std::shared_ptr<Link>& link);
    // Once per level frame while live: ends the highlights that timed out.
    static void think(double now);
    static void render();
    static void timeoutNode(const std::shared_ptr<Node>& node);
    static void timeoutLink(const std::shared_ptr<Link>& link);
    static void reset();
    // Seconds since start on the application clock (0 when it reads 0 or less).
    static double now();
};

}  // namespace logic
