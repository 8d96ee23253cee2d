#pragma once
// The registry through which a node reaches its settings panel. Nodes know
// panels only by the forward-declared base type: the editors fill the table
// with one factory per node class path, and under the empty path the bare
// panel every other kind gets.
//
//   auto panel = logic::PropertyPanels::getPropertyUI(node);   // null (logged) if none

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui::nodeproperties {
class PropertyLayout;
}

namespace logic {

class Node;

class PropertyPanels {
public:
    using PanelPtr = std::shared_ptr<ui::nodeproperties::PropertyLayout>;
    using Factory = std::function<PanelPtr(const std::shared_ptr<Node>& node)>;

    // A later entry for the same path replaces the earlier one.
    static void registerPanel(const std::string& classPath, Factory factory);
    static bool hasPanel(const std::string& classPath);
    // The class paths with a panel of their own, in order.
    static std::vector<std::string> paths();
    // Forgets every factory (between tests).
    static void clear();
    // The panel of the node's kind (by its class path), else the bare one;
    // null, with a log line, while the editors have registered none.
    static PanelPtr getPropertyUI(const std::shared_ptr<Node>& node);
};

}  // namespace logic
