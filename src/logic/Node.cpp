/*
 * Builds logic nodes, hands signals from one to the next, saves them and takes them apart.
 * create() looks up a factory by class path; setup() then reads the record and builds the ports,
 * and serializable() adds the settings of a kind. Signals run as nested evaluate() calls that
 * fireEach() makes along a port's route, held in check by static counters that all nodes share.
 * startFrame() has to refill the budgets for each frame, or signals and formulas stay stopped once
 * they are used up. Edits to the graph are announced through Port::graphChanged(), which a running
 * cascade notices.
 */
#include "logic/Node.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "display/DisplayObjectContainer.h"
#include "display/MouseEvent.h"
#include "display/BitmapTextField.h"
#include "display/Tile.h"
#include "logic/NodePopup.h"
#include "logic/PropertyPanels.h"
#include "widgets/SimpleSprite.h"
#include "widgets/Style.h"
#include "logic/LiveMode.h"
#include "logic/Link.h"
#include "logic/NodeGroup.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "ui/BehaviorWindow.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/UUID.h"

namespace logic {

namespace loose = util::loose;

// The keys own their nodes: a registered node lives on until cleanup() erases it or cleanupAll()
// empties the map.
std::map<Node::Ptr, bool> Node::resetOnToggleMode;
int32_t Node::depth = 0;
// Once set, the loops in fireEach() and fireRest() stop at their next test, so the whole nest of
// calls unwinds.
bool Node::overflowed = false;
int64_t Node::signalBudget = Node::MAX_SIGNALS_PER_FRAME;
bool Node::signalBudgetLogged = false;
uint64_t Node::formulaBudget = Node::MAX_FORMULA_STEPS_PER_FRAME;
bool Node::formulaBudgetLogged = false;
int32_t Node::holdings = 0;
std::vector<std::shared_ptr<const void>> Node::keptThroughCascade;
bool Node::timingEnabled = false;
Node::TimingTable Node::behaviorStats;

namespace {
// The engine's own kinds (bundles) are always there; the node libraries add theirs.
std::map<std::string, Node::Factory> builtInKinds() {
    std::map<std::string, Node::Factory> table;
    table["logic.NodeGroup"] = [](const auto& cls, const auto* rec) -> Node::Ptr { return NodeGroup::create(cls, rec); };
    table["logic.NodeGroupInput"] = [](const auto& cls, const auto* rec) -> Node::Ptr {
        return NodeGroupInput::create(cls, rec);
    };
    table["logic.NodeGroupOutput"] = [](const auto& cls, const auto* rec) -> Node::Ptr {
        return NodeGroupOutput::create(cls, rec);
    };
    return table;
}

// Built on first use, so a kind can be registered during static initialisation of another source
// file, whatever the order.
std::map<std::string, Node::Factory>& kinds() {
    static std::map<std::string, Node::Factory> table = builtInKinds();
    return table;
}

// The open timing: its name, kept in one reused buffer so that timing a node
// allocates nothing once the names are known, and when it opened, in seconds.
bool timingOpen = false;
std::string openName;
double openedAt = 0;

double nowSeconds() {
    const int64_t ms = display::Clock::getTimer();
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

std::string optText(const std::optional<std::string>& t) { return t ? *t : "null"; }
}  // namespace

// A later registration under the same path replaces the earlier one, built-in kinds included.
void Node::registerKind(const std::string& classPath, Factory factory) {
    kinds().insert_or_assign(classPath, std::move(factory));
}
bool Node::hasKind(const std::string& classPath) { return kinds().count(classPath) > 0; }
void Node::unregisterKind(const std::string& classPath) { kinds().erase(classPath); }

Node::Ptr Node::create(const std::string& classPath, const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto it = kinds().find(classPath);
    if (it == kinds().end() || !it->second) {
        LOG("ERROR - unknown node type:", classPath, " skipped");
        return nullptr;
    }
    return it->second(cls, record);
}

Node::Node(std::weak_ptr<core::EntityClass> cls) : entityClass(std::move(cls)) { _id = util::UUID::uuid(); }

// Routes may hold this node as a link's target.
Node::~Node() { Port::graphChanged(); }

// A record takes precedence over the counts passed in. The ports take a shared pointer to this
// node, so the node must already be held by one: a constructor cannot call this.
void Node::setup(const Json* record, int32_t nIn, int32_t nOut, const std::vector<int32_t>* inTypes,
                 const std::vector<int32_t>* outTypes) {
    inputCount = nIn;
    outputCount = nOut;
    if (record && record->is_object()) {
        inputCount = loose::readInt(*record, "inputCount");
        outputCount = loose::readInt(*record, "outputCount");
        name = loose::readText(*record, "name").value_or("");
        evalPos.x = loose::readNumber(*record, "x");
        evalPos.y = loose::readNumber(*record, "y");
        set_id(loose::readText(*record, "id"));
        _group = loose::readText(*record, "group").value_or("");
        set_notes(loose::readText(*record, "notes"));
        // Read after set_notes(), which sets n_o to 0 when the notes are null.
        n_o = loose::readInt(*record, "n_o");
    } else if (auto canvas = ui::Workbench::get_inFocus()) {
        // Made in the editor: the node joins the bundle being edited.
        _group = canvas->groupId;
    }
    // Counts come from outside: keep port building bounded.
    inputCount = std::clamp(inputCount, 0, 256);
    outputCount = std::clamp(outputCount, 0, 256);
    buildPorts(inputCount, outputCount, record, inTypes, outTypes);
    runWhenPaused = false;
}

// Adds ports but removes none: places already filled keep their port and its links, so calling it
// again with a higher count extends the node. With 2 inputs present and a count of 4, just ports 2
// and 3 are made.
void Node::buildPorts(int32_t nIn, int32_t nOut, const Json* record, const std::vector<int32_t>* inTypes,
                      const std::vector<int32_t>* outTypes) {
    inputCount = nIn;
    outputCount = nOut;
    // Two segments plus one for each port of the longer side: 3 inputs and 1 output give 5
    // segments, unless MIN_HEIGHT is more.
    bodyHeight = static_cast<int32_t>(SEGMENT_H * 2 + SEGMENT_H * std::max(nIn, nOut));
    bodyHeight = std::max(MIN_HEIGHT, bodyHeight);
    auto self = shared_from_this();
    auto build = [&](bool flow, int32_t count, std::vector<std::shared_ptr<Port>>& list,
                     const std::vector<std::string>& names, const std::vector<int32_t>* types, const char* key) {
        for (int32_t i = 0; i < count; ++i) {
            if (static_cast<size_t>(i) < list.size()) continue;
            auto port = std::make_shared<Port>(self, flow, i);
            if (static_cast<size_t>(i) < names.size()) port->name = names[i];
            if (types) port->dataType = static_cast<size_t>(i) < types->size() ? (*types)[i] : 0;
            list.push_back(port);
            if (record && record->is_object()) {
                auto arr = record->find(key);
                if (arr != record->end() && arr->is_array() && static_cast<size_t>(i) < arr->size() &&
                    !(*arr)[i].is_null()) {
                    // Saved ids are put back so that inputById() and outputById() find the ports
                    // under them. An entry without an id leaves the port with the one it has.
                    auto id = (*arr)[i].is_object() ? loose::readText((*arr)[i], "id") : std::nullopt;
                    if (id) port->set_id(*id);
                }
            }
            if (flow) port->passThrough = static_cast<size_t>(i) < passIndices.size() && passIndices[i];
        }
    };
    build(true, nIn, inputs, inputNames, inTypes, "inputs");
    build(false, nOut, outputs, outputNames, outTypes, "outputs");
    // Old ports and new ones, drawn or not: the heights links are ordered by.
    layOutPorts();
    draw();
}

// Keeps pointers into the caller's settings, so that array must outlive the node or at least its
// cleanup(). Further calls add to the list.
void Node::serializable(const Json* record, std::span<const Setting> settings) {
    for (const auto& setting : settings) serialize.push_back(&setting);
    if (record && record->is_object()) readSettings(*record);
}

void Node::readSettings(const Json& record) {
    if (!record.is_object()) return;
    for (const Setting* setting : serialize) {
        auto it = record.find(setting->name);
        // A setting absent from the record is still applied, with a null value, so its setter
        // decides what that means. Exceptions are caught one setting at a time, and a bad value
        // does not hold up the rest.
        Json value = it != record.end() ? *it : Json();
        try {
            setting->set(*this, value);
        } catch (const std::exception& e) {
            LOG(toString(), " unable to deserialize property:", setting->name, " from data object:", record.dump());
            LOG("... error info:", e.what());
        }
    }
}

// Adds to the record it is given and keeps keys it does not know. Settings are written last, so
// one that shares a name with a field above replaces it.
Node::Json Node::data(Json record, bool) const {
    if (!record.is_object()) record = Json::object();
    record["inputCount"] = inputCount;
    record["outputCount"] = outputCount;
    record["name"] = name;
    record["behaviorType"] = behaviorType;
    record["x"] = evalPos.x;
    record["y"] = evalPos.y;
    record["group"] = _group;
    record["id"] = _id;
    record["notes"] = _notes ? Json(*_notes) : Json();
    record["n_o"] = n_o;
    for (const Setting* s : serialize) record[s->name] = s->get(*this);
    return record;
}

// Null, empty and "0" all count as having no id and get a new one.
const std::string& Node::set_id(const std::optional<std::string>& id) {
    if (!id || id->empty() || *id == "0")
        _id = util::UUID::uuid();
    else
        _id = *id;
    return _id;
}

const std::optional<std::string>& Node::set_tag(const std::optional<std::string>& tag) {
    _tag = tag;
    // A null tag changes only the field.
    if (tag) showTitle();
    return _tag;
}

std::shared_ptr<ui::nodeproperties::PropertyLayout> Node::getPropertyUI() {
    return PropertyPanels::getPropertyUI(shared_from_this());
}

// Null and empty differ: both hide the icon, but null also sets n_o to 0 and closes the popup,
// while empty text is passed on to the open popup.
const std::optional<std::string>& Node::set_notes(const std::optional<std::string>& notes) {
    _notes = notes;
    if (!notes) n_o = 0;
    if (notesIcon) notesIcon->visible = notes && !notes->empty();
    if (!notes && notesPopup) notesPopup->closeAndClear();
    else if (notes && notesPopup) notesPopup->set_notes(*notes);
    return _notes;
}

bool Node::set_active(bool active) {
    LOG(">> SET ACTIVE:", active ? "true" : "false");
    return _active = active;
}

void Node::trigger(const EntityPtr&, double) { LOG("not a trigger."); }

void Node::watchAndTime(const EntityPtr& entity) {
    if (BuilderState::live && ui::BehaviorWindow::watching(entity)) showHighlight();
    startProfile();
}

// One timing is open at a time. Starting the same name again continues the open one, so nested
// calls of one kind count once; another name takes over, and the time spent on the first is
// dropped.
void Node::startBehavior(std::string_view timed) {
    if (!timingEnabled) return;
    if (timingOpen && openName == timed) return;
    if (timingOpen) LOG("Error! started new profile '", timed, "' before completing previous: ", openName);
    openName.assign(timed);
    timingOpen = true;
    openedAt = nowSeconds();
}

void Node::endBehavior(std::string_view timed) {
    if (!timingEnabled || !timingOpen) return;
    timingOpen = false;
    if (openName != timed) {
        LOG("Error! ending the wrong profile: ", timed, " vs ", openName);
        return;
    }
    // The row is made when a timing first completes, so a dropped one leaves no name.
    const double spent = nowSeconds() - openedAt;
    // Looked up by the view itself, so a name already in the table needs no new string.
    auto it = behaviorStats.find(timed);
    if (it == behaviorStats.end())
        behaviorStats.emplace(std::string(timed), spent);
    else
        it->second += spent;
}

// The view points into openName and holds until the next startBehavior() or resetTiming().
std::optional<std::string_view> Node::profiling() {
    if (!timingOpen) return std::nullopt;
    return std::string_view(openName);
}

double Node::profileStartTime() { return openedAt; }

void Node::resetTiming() {
    timingOpen = false;
    openName.clear();
    openedAt = 0;
    behaviorStats.clear();
}

void Node::noOutput(int32_t index) const {
    LOG("ERROR: no output for index:", index, " in node:", toString());
    LOG("available output ports:");
}

// Tells the two reasons for a refusal apart by the sign of signalBudget: below zero the frame's
// allowance is used up, otherwise the nesting is too deep. Putting the budget back to 0 keeps that
// sign meaningful: the next hand-over counts down to -1 and is refused in turn, without another
// log line.
void Node::refuse(const Port* port) {
    if (signalBudget < 0) {
        // Counted down only past the other checks: this firing is the one refused.
        signalBudget = 0;
        if (!signalBudgetLogged) {
            auto n = port ? port->node.lock() : nullptr;
            LOG("ERROR - signals of this frame stopped after ", MAX_SIGNALS_PER_FRAME, " hand-overs, at:",
                n ? n->toString() : "null");
            signalBudgetLogged = true;
        }
        // The cascade ends here, as a loop does.
        if (depth > 0) overflowed = true;
        return;
    }
    if (!overflowed && port) stopLoop(*port);
}

void Node::startFrame() {
    signalBudget = MAX_SIGNALS_PER_FRAME;
    signalBudgetLogged = false;
    formulaBudget = MAX_FORMULA_STEPS_PER_FRAME;
    formulaBudgetLogged = false;
}

// Grants what is left when less remains than was asked for: with 500 left, a request for 800 gets
// 500 and the next one gets 0. Callers must go by the returned number.
uint64_t Node::grantFormulaSteps(uint64_t steps) {
    uint64_t granted = std::min(steps, formulaBudget);
    formulaBudget -= granted;
    if (granted == 0 && !formulaBudgetLogged) {
        LOG("ERROR - formulas of this frame stopped after ", MAX_FORMULA_STEPS_PER_FRAME,
            " steps: further ones send 0 until the next frame");
        formulaBudgetLogged = true;
    }
    return granted;
}

// Hands one signal to each target in turn; each evaluate() may fire further ports before it
// returns. The hops are plain pointers into a cached route, so after each call the edit counter is
// compared and the route is dropped as soon as it differs.
void Node::fireEach(Port& port, const EntityPtr& entity, Value value, const Text& text, const List& list) {
    // The route holds while the graph is unchanged, and the graph changes
    // only outside evaluation, so this loop normally runs to its end.
    const auto& route = port.route();
    const uint64_t builtAt = Port::graphEdits();
    const Port::Hop* hops = route.data();
    const size_t count = route.size();
    for (size_t i = 0; i < count; ++i) {
        const Port::Hop hop = hops[i];
        // Empty hops are skipped but still counted, since fireRest() takes the same position as an
        // index into port.links.
        if (!hop.node) continue;
        // Every target served counts against the frame; the firing paid for the first.
        if (i > 0 && --signalBudget < 0) {
            refuse(&port);
            break;
        }
        hop.node->evaluate(entity, hop.input->index, value, text, list);
        if (overflowed) break;
        if (Port::graphEdits() != builtAt) {
            fireRest(port, i + 1, entity, value, text, list);
            break;
        }
    }
}

void Node::stopLoop(const Port& port) {
    overflowed = true;
    auto n = port.node.lock();
    LOG("ERROR - signal loop stopped after ", MAX_SIGNAL_DEPTH, " nested nodes at:", n ? n->toString() : "null");
}

// The link count is read anew on each pass because a target may change the links again. Each
// hand-over is charged here, as the first target has already been served.
void Node::fireRest(Port& port, size_t from, const EntityPtr& entity, Value value, const Text& text,
                    const List& list) {
    // A node on the way changed the graph: the rest goes by the port's links
    // as they are now, each end checked.
    for (size_t i = from; i < port.links.size() && !overflowed; ++i) {
        if (--signalBudget < 0) {
            refuse(&port);
            break;
        }
        Link* link = port.links[i].get();
        // Port and node are held by shared pointers across evaluate(), so they outlive the call
        // even if it removes them. The plain link pointer is not used after it.
        std::shared_ptr<Port> in = link->input.lock();
        if (!in) continue;
        Ptr target = in->node.lock();
        if (!target) continue;
        target->evaluate(entity, in->index, value, text, list);
    }
}

// Callers further up the stack may still use an object that was just removed, such as a node
// evaluated through a plain hop pointer, so its destruction is put off. With no cascade and no
// hold open there is no such caller, and nothing is stored.
void Node::keepThroughCascade(std::shared_ptr<const void> object) {
    if ((holdings > 0 || depth > 0) && object) keptThroughCascade.push_back(std::move(object));
}

// The objects die when the local list goes out of scope, by which time the shared one is empty and
// can take new entries.
void Node::releaseKept() {
    if (keptThroughCascade.empty()) return;
    // Moved out first: a destructor may open a hold of its own.
    auto released = std::move(keptThroughCascade);
    keptThroughCascade.clear();
}


void Node::onDespawn(const EntityPtr&) {}
void Node::onLinkChanged(const std::shared_ptr<Link>&, int32_t) {}
void Node::reset(bool) {}
void Node::resetEntity(const EntityPtr&) {}

// The order matters. reset() comes first, while ports, links and settings still exist, and it also
// runs on a repeated call. The graph change is announced before the ports go, so a cascade under
// way stops using its route.
void Node::cleanup(Json* removedNodes, Json* removedLinks) {
    LOG("NODE cleanup:", toString());
    reset(false);
    if (cleanedUp) {
        LOG("refusing to clean twice - skip.");
        return;
    }
    // Holds the node for the whole method: the registry, the triggers, the canvas and the
    // component each give up their reference below.
    auto self = shared_from_this();
    // A removed node is reset no more, and the registry must not keep it alive.
    resetOnToggleMode.erase(self);
    keepThroughCascade(self);
    Port::graphChanged();
    auto cls = entityClass.lock();
    if (isTrigger && cls) {
        LOG("clean up triggers list");
        auto& t = cls->triggers;
        auto it = std::find(t.begin(), t.end(), self);
        if (it != t.end()) t.erase(it);
    }
    auto canvas = workbench.lock();
    if (canvas) canvas->removeNode(self);
    if (sprite) {
        sprite->removeEventListener(display::MouseEvent::ROLL_OVER, self, &Node::onRollOver);
        sprite->removeEventListener(display::MouseEvent::ROLL_OUT, self, &Node::onRollOut);
        sprite->removeEventListener(display::MouseEvent::MOUSE_DOWN, self, &Node::onMouseDown);
        sprite->removeEventListener(display::MouseEvent::MOUSE_UP, self, &Node::mouseUpListener);
        sprite->removeEventListener(display::MouseEvent::MOUSE_MOVE, self, &Node::onMouseMove);
        sprite->removeEventListener(display::Event::ENTER_FRAME, self, &Node::tick);
        if (auto parent = sprite->get_parent()) parent->removeChild(sprite);
    }
    // Saved before serialize is cleared, or the record would lack the settings. The links are
    // likewise saved before their port is taken down.
    if (removedNodes && removedNodes->is_array()) removedNodes->push_back(data());
    const bool hadPorts = !inputs.empty() || !outputs.empty();
    for (auto* list : {&inputs, &outputs}) {
        for (const auto& port : *list) {
            if (removedLinks && removedLinks->is_array())
                for (const auto& link : port->links) removedLinks->push_back(link->data());
            port->cleanup();
        }
    }
    // One redraw after the last port is gone, instead of one for each port.
    if (canvas && hadPorts) canvas->renderLinks(false, true);
    if (cls && cls->behaviorComponent) cls->behaviorComponent->nodes.erase(self);
    serialize.clear();
    inputs.clear();
    outputs.clear();
    pinnedPorts.clear();
    cleanedUp = true;
}

std::shared_ptr<Port> Node::inputById(const std::string& id) const {
    for (const auto& p : inputs)
        if (p && p->get_id() == id) return p;
    LOG("WARN: input not found for id:", id, " on node ", toString());
    return nullptr;
}

std::shared_ptr<Port> Node::outputById(const std::string& id) const {
    for (const auto& p : outputs)
        if (p && p->get_id() == id) return p;
    LOG("WARN: output not found for id:", id);
    return nullptr;
}

// Collects the nodes reachable over links in either direction. Nodes already in the list count as
// visited and are not walked through; if this node is among them, the list comes back unchanged.
// For A -> B -> C started at B the order is B, C, A.
std::vector<Node::Ptr> Node::allConnections(std::vector<Ptr>* list) {
    std::vector<Ptr> own;
    if (!list) list = &own;
    std::unordered_set<const Node*> seen;
    for (const auto& n : *list) seen.insert(n.get());
    if (seen.count(this)) return *list;
    // Depth first as a recursion would go (outputs, then inputs), on an
    // explicit stack: a long chain from a record must not exhaust the real one.
    struct Frame {
        Ptr node;
        bool inputsSide;
        size_t port;
        size_t link;
    };
    std::vector<Frame> stack;
    list->push_back(shared_from_this());
    seen.insert(this);
    stack.push_back({list->back(), false, 0, 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        const auto& ports = f.inputsSide ? f.node->inputs : f.node->outputs;
        if (f.port >= ports.size()) {
            if (!f.inputsSide) {
                f.inputsSide = true;
                f.port = 0;
                f.link = 0;
            } else {
                stack.pop_back();
            }
            continue;
        }
        const auto& links = ports[f.port]->links;
        if (f.link >= links.size()) {
            ++f.port;
            f.link = 0;
            continue;
        }
        // The position moves on before a new frame is pushed, so the walk resumes at the next
        // link. Pushing may move the frames in memory, so f must not be used after it.
        const auto& link = links[f.link++];
        auto other = (f.inputsSide ? link->output : link->input).lock();
        auto n = other ? other->node.lock() : nullptr;
        // Marked as seen when found, not when finished, which ends the walk on cycles.
        if (n && seen.insert(n.get()).second) {
            list->push_back(n);
            stack.push_back({n, false, 0, 0});
        }
    }
    return *list;
}

void Node::dumpPortInfo() const {
    LOG("NODE:", name, " -> ", _id);
    LOG("==== INPUTS:", inputCount, " ====");
    for (const auto& p : inputs) LOG("> ", p->toString());
    LOG("==== OUTPUTS:", outputCount, " ====");
    for (const auto& p : outputs) LOG("< ", p->toString());
}

std::string Node::toString() const {
    auto cls = entityClass.lock();
    std::string clsName = cls ? optText(cls->get_name()) : "null";
    return "[Node:" + name + "] (" + _id + ") eclass:" + clsName;
}

// Works on a copy because a reset may add or remove registry entries, which could invalidate the
// loop's iterator; the copy also keeps the nodes alive. The budgets are refilled first, so signals
// sent by a reset start with a full allowance.
void Node::resetAll(bool editing) {
    startFrame();
    auto snapshot = resetOnToggleMode;
    for (auto& [node, _] : snapshot) node->reset(editing);
}

void Node::resetAllForEntity(const EntityPtr& entity) {
    if (!entity) return;
    auto snapshot = resetOnToggleMode;
    for (auto& [node, _] : snapshot)
        if (node->entityClass.lock() == entity->entityClass) node->resetEntity(entity);
}

// Just lets go of the registered nodes; neither reset() nor cleanup() is called on them.
void Node::cleanupAll() {
    resetOnToggleMode.clear();
    startFrame();
}

}  // namespace logic
