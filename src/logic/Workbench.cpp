#include "logic/Workbench.h"

#include <algorithm>

#include "core/EntityClass.h"
#include "logic/LiveMode.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"

namespace ui {

int32_t Workbench::widthDisplay = 0;
int32_t Workbench::heightDisplay = 0;

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<Workbench>> byGroup;
    std::vector<std::pair<std::weak_ptr<core::EntityClass>, std::shared_ptr<Workbench>>> roots;
    std::vector<std::shared_ptr<Workbench>> stack;
};

Registry& registry() {
    static Registry r;
    return r;
}


void dropPorts(std::vector<std::shared_ptr<logic::Port>>& list, const std::vector<std::shared_ptr<logic::Port>>& ports) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& p) { return std::find(ports.begin(), ports.end(), p) != ports.end(); }),
               list.end());
}

}  // namespace

Workbench::Workbench(std::weak_ptr<core::EntityClass> cls, std::string canvasName)
    : entityClass(std::move(cls)), name(std::move(canvasName)) {}

bool Workbench::holds(const std::shared_ptr<logic::Node>& node) const {
    return std::any_of(nodeTable.begin(), nodeTable.end(), [&](const auto& w) { return w.lock() == node; });
}

std::vector<std::shared_ptr<logic::Node>> Workbench::nodes() const {
    std::vector<std::shared_ptr<logic::Node>> out;
    for (const auto& w : nodeTable)
        if (auto n = w.lock()) out.push_back(n);
    return out;
}

void Workbench::addNode(const std::shared_ptr<logic::Node>& node) {
    if (!node) return;
    if (holds(node)) {
        LOG("ERROR: attempting to re-add existing node '", node->toString(), "' to workbench:", name);
        return;
    }
    auto other = node->workbench.lock();
    if (other && other.get() != this) {
        LOG(">> ERROR! attempting to add node:", node->toString(), " to wb: '", name, "' but it's already in wb:",
            other->name);
        nodeTable.push_back(node);
        return;
    }
    nodeTable.push_back(node);
    node->workbench = weak_from_this();
}

void Workbench::removeNode(const std::shared_ptr<logic::Node>& node) {
    if (!node || !holds(node)) {
        LOG("cannot remove node from workbench '", name, "' it doesn't belong to");
        return;
    }
    for (const auto& port : node->inputs)
        for (const auto& link : port->links) {
            LOG("----- REMOVE input LINK from workbench:", name);
            removeLink(link->linkId);
        }
    for (const auto& port : node->outputs)
        for (const auto& link : port->links) {
            LOG("----- REMOVE output LINK from workbench:", name);
            removeLink(link->linkId);
        }
    dropPorts(inputPorts, node->inputs);
    dropPorts(outputPorts, node->outputs);
    LOG("----- REMOVE NODE '", node->toString(), "' from workbench:", name);
    if (node->workbench.lock().get() == this) node->workbench.reset();
    nodeTable.erase(std::remove_if(nodeTable.begin(), nodeTable.end(),
                                   [&](const auto& w) { return w.expired() || w.lock() == node; }),
                    nodeTable.end());
}

void Workbench::addLink(const std::shared_ptr<logic::Link>& link, int32_t linkId) {
    if (!link) return;
    auto it = linkTable.find(linkId);
    if (it != linkTable.end() && !it->second.expired()) return;
    linkTable[linkId] = link;
    link->workbench = weak_from_this();
}

void Workbench::removeLink(int32_t linkId) { linkTable.erase(linkId); }

std::shared_ptr<logic::NodeGroup> Workbench::bundleSelectedNodes(const std::vector<std::shared_ptr<logic::Node>>& list,
                                                                Json* removedLinks,
                                                                const std::optional<std::string>& id) {
    auto cls = entityClass.lock();
    auto group = logic::NodeGroup::create(cls, nullptr);
    if (id && !id->empty()) group->set_id(*id);
    group->set_group(groupId);
    // It takes the place of the nodes: their upper left corner.
    bool first = true;
    for (const auto& n : list) {
        if (!n) continue;
        group->evalPos.x = first ? n->evalPos.x : std::min(group->evalPos.x, n->evalPos.x);
        group->evalPos.y = first ? n->evalPos.y : std::min(group->evalPos.y, n->evalPos.y);
        first = false;
    }
    group->initGroup();
    if (cls && cls->behaviorComponent) cls->behaviorComponent->nodes.insert_or_assign(group, true);
    addNode(group);
    // Bundle Input and Output nodes leave their old bundle's ports for new ones.
    for (const auto& n : list) {
        if (auto in = std::dynamic_pointer_cast<logic::NodeGroupInput>(n)) in->moveToNodeGroup(group->get_id());
        if (auto out = std::dynamic_pointer_cast<logic::NodeGroupOutput>(n)) out->moveToNodeGroup(group->get_id());
    }
    group->addNodes(list, removedLinks);
    renderLinks();
    return group;
}

void Workbench::renderLinks(bool, bool, bool) {
    if (!displayed) return;
    ++renderCount;
}

void Workbench::centerBehaviors() {}

void Workbench::cleanup() {
    LOG("clean up workbench:", name);
    nodeTable.clear();
    linkTable.clear();
    inputPorts.clear();
    outputPorts.clear();
    closeProps();
    auto& stack = registry().stack;
    if (!stack.empty() && stack.back().get() == this) pop();
}

std::shared_ptr<Workbench> Workbench::byGroupId(const std::string& id, const std::shared_ptr<core::EntityClass>& cls) {
    auto& map = registry().byGroup;
    auto it = map.find(id);
    if (it != map.end()) return it->second;
    LOG("precreate missing workbench for missing groupId:", id, " for eClass:", cls ? cls->toString() : "null");
    auto canvas = std::make_shared<Workbench>(cls, "[Workbench] " + id);
    canvas->groupId = id;
    map[id] = canvas;
    LOG("new workbench:", canvas->name);
    return canvas;
}

void Workbench::removeByGroupId(const std::string& id) {
    if (registry().byGroup.erase(id) == 0) LOG("Error! cannot remove unknown workbench for group id:", id);
}

bool Workbench::hasGroupId(const std::string& id) { return registry().byGroup.count(id) > 0; }

std::shared_ptr<Workbench> Workbench::rootFor(const std::shared_ptr<core::EntityClass>& cls) {
    if (!cls) return nullptr;
    if (cls->workbench) return cls->workbench;
    auto& roots = registry().roots;
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](const auto& r) { return r.first.expired(); }),
                roots.end());
    for (const auto& [owner, canvas] : roots)
        if (owner.lock() == cls) return canvas;
    auto canvas = std::make_shared<Workbench>(cls, "[Workbench] " + cls->toString());
    roots.emplace_back(cls, canvas);
    return canvas;
}

std::shared_ptr<Workbench> Workbench::get_inFocus() {
    auto& stack = registry().stack;
    return stack.empty() ? nullptr : stack.back();
}

void Workbench::push(const std::shared_ptr<Workbench>& canvas) {
    if (!canvas) {
        LOG("cannot push null workbench!");
        return;
    }
    auto& stack = registry().stack;
    if (!stack.empty() && stack.back() == canvas) {
        LOG("Refusing to re-push workbench:", canvas->name);
        return;
    }
    LOG("push new workbench onto stack:", canvas->name);
    if (!stack.empty()) stack.back()->displayed = false;
    stack.push_back(canvas);
    canvas->centerBehaviors();
    logic::LiveMode::reset();
}

std::shared_ptr<Workbench> Workbench::pop() {
    auto& stack = registry().stack;
    if (stack.empty()) {
        LOG("cannot pop an empty workbench stack");
        return nullptr;
    }
    auto top = stack.back();
    stack.pop_back();
    top->displayed = false;
    logic::LiveMode::reset();
    return top;
}

size_t Workbench::stackSize() { return registry().stack.size(); }

bool Workbench::isSelecting() { return false; }
void Workbench::closeProps() {}
void Workbench::closeWheel() {}
void Workbench::resetProps(const std::shared_ptr<logic::Node>&) {}

void Workbench::resetStatics() {
    auto& r = registry();
    r.byGroup.clear();
    r.roots.clear();
    r.stack.clear();
    widthDisplay = 0;
    heightDisplay = 0;
}

}  // namespace ui
