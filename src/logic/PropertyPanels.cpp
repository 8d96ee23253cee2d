/*
 * Finds a node's panel factory by class path in one process-wide table shared by registration and
 * lookup, and calls it again for each request; no panel built is kept here.
 */
#include "logic/PropertyPanels.h"

#include <map>

#include "logic/Node.h"
#include "util/Log.h"

namespace logic {

namespace {
// Built on first use, so a registration made while other statics are still being set up finds a
// ready table.
std::map<std::string, PropertyPanels::Factory>& factories() {
    static std::map<std::string, PropertyPanels::Factory> table;
    return table;
}
}  // namespace

void PropertyPanels::registerPanel(const std::string& classPath, Factory factory) {
    factories().insert_or_assign(classPath, std::move(factory));
}

bool PropertyPanels::hasPanel(const std::string& classPath) { return factories().count(classPath) > 0; }

std::vector<std::string> PropertyPanels::paths() {
    std::vector<std::string> out;
    for (const auto& [path, factory] : factories())
        if (!path.empty() && factory) out.push_back(path);
    return out;
}

void PropertyPanels::clear() { factories().clear(); }

PropertyPanels::PanelPtr PropertyPanels::getPropertyUI(const std::shared_ptr<Node>& node) {
    if (!node) return nullptr;
    auto& table = factories();
    auto it = table.find(node->behaviorType);
    // The bare panel is tried only when the path has no entry.
    if (it == table.end()) it = table.find("");
    if (it == table.end() || !it->second) {
        LOG("ERROR - no property panel for node type:", node->behaviorType);
        return nullptr;
    }
    return it->second(node);
}

}  // namespace logic
