/*
 * Creates links with unique ids, joins them to ports and takes them apart again. A joined link is
 * held by both ports' lists and by the behaviour component of the input node's class, and cleanup
 * undoes all of these. A dragged link starts with one end set: setTargetPort accepts or refuses a
 * candidate for the other, then mouseUpHandler either connects the two or cleans up. Connecting,
 * releasing and cleaning up call shared_from_this, so the link must already be owned by a
 * shared_ptr.
 */
#include "logic/Link.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_set>

#include "core/EntityClass.h"
#include "logic/Node.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "display/Graphics.h"
#include "display/Shape.h"
#include "logic/Workbench.h"
#include "util/Log.h"
#include "widgets/SimpleSprite.h"

namespace logic {

namespace {
constexpr int32_t ID_RANGE = 1000000;
constexpr int32_t RESERVED_ID = 65280;
// Ids of live links: a few hundred of a million, so a set, not a bitmap of the
// range whose pages each fault in on first use. Never destroyed: links released late in shutdown still find it.
std::unordered_set<int32_t>& usedIds() { static auto* ids = new std::unordered_set<int32_t>(); return *ids; }
}  // namespace

std::shared_ptr<Link> Link::pendingLink;

// The generator is seeded once, on the first draw, and then shared by all later draws.
std::function<double()> Link::random = [] {
    static std::mt19937 gen{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
};

namespace {
// 65280 is the colour of an empty click map, never an id.
bool taken(int32_t id) { return id == RESERVED_ID || usedIds().count(id) > 0; }

// Tries 64 random draws before scanning from 0. For example, a draw of 0.0652805 scales to 65280,
// which is reserved, so another draw follows.
int32_t drawId() {
    for (int attempt = 0; attempt < 64; ++attempt) {
        double r = Link::random ? Link::random() : 0.0;
        // Written as a negated range test so that NaN, which fails both comparisons, also becomes
        // 0.
        if (!(r >= 0.0 && r < 1.0)) r = 0.0;
        auto id = static_cast<int32_t>(std::floor(r * ID_RANGE));
        if (id >= 0 && id < ID_RANGE && !taken(id)) return id;
    }
    // The source keeps repeating itself: take the first free id.
    for (int32_t id = 0; id < ID_RANGE; ++id)
        if (!taken(id)) return id;
    // With every id taken the link gets -1, which the constructor does not register and the
    // destructor does not erase.
    return -1;
}

// Gives null if the port is null or if its node or the node's class has gone, so callers test the
// result.
std::shared_ptr<core::EntityClass> classOf(const std::shared_ptr<Port>& port) {
    auto n = port ? port->node.lock() : nullptr;
    return n ? n->entityClass.lock() : nullptr;
}
}  // namespace

Link::Link() : linkId(drawId()) {
    if (linkId >= 0) usedIds().insert(linkId);
}

Link::~Link() {
    if (linkId >= 0) usedIds().erase(linkId);
}

bool Link::idInUse(int32_t id) { return id >= 0 && id < ID_RANGE && usedIds().count(id) > 0; }

// Other keys of a record passed in are kept, while a non-object is replaced. An end that is gone
// is written as null.
Link::Json Link::data(Json record) const {
    if (!record.is_object()) record = Json::object();
    auto in = input.lock();
    auto out = output.lock();
    record["input_id"] = in ? Json(in->get_id()) : Json();
    record["output_id"] = out ? Json(out->get_id()) : Json();
    return record;
}

bool Link::canConnect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out) {
    if (!in || !out) {
        LOG("ERROR! attempted to check connection to null port!");
        return false;
    }
    // Searching the input's list is enough, because connect enters a link in both ports' lists.
    for (const auto& l : in->links) {
        if (l->input.lock() == in && l->output.lock() == out) {
            LOG("WARN Cowardly refusing to duplicate link!");
            return false;
        }
    }
    return true;
}

// A refusal returns before targetPort is touched, so a target accepted earlier stays until null is
// passed or another port is accepted.
bool Link::setTargetPort(const std::shared_ptr<Port>& p) {
    if (!p) {
        targetPort.reset();
        return true;
    }
    auto in = input.lock();
    auto out = output.lock();
    // A flow port can only fill the input end and any other port only the output end. A link
    // dragged from an output therefore refuses a port without flow.
    if ((!p->flow && out) || (p->flow && in)) return false;
    auto set = p->flow ? out : in;
    if (set) {
        if (p->node.lock() == set->node.lock() && p->passThrough) return false;
        if (!Port::arePortTyesCompatible(*set, *p)) return false;
        for (const auto& l : set->links) {
            auto li = l->input.lock();
            auto lo = l->output.lock();
            // The first half covers a candidate for the output end, the second a candidate for the
            // input end.
            if ((li && li == in && lo == p) || (li == p && lo && lo == out)) {
                LOG("[ERROR] Cowardly refusing to duplicate link!");
                return false;
            }
        }
    }
    targetPort = p;
    return true;
}

// Both ports must be non-null; nothing is checked here. The ends and both lists are filled in
// before the nodes are told, so their handlers see the finished join.
void Link::connect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out) {
    auto self = shared_from_this();
    input = in;
    output = out;
    in->links.push_back(self);
    out->links.push_back(self);
    out->sortLinks();
    Port::graphChanged();
    for (const auto& end : {in, out}) {
        if (auto n = end->node.lock()) n->onLinkChanged(self, 1);
        end->setColor(Port::rectId);
    }
    auto cls = classOf(in);
    if (cls && cls->behaviorComponent) cls->behaviorComponent->links.insert_or_assign(self, true);
}

bool Link::mouseUpHandler() {
    auto self = shared_from_this();
    // Cleaning up forgets the canvas, which still has to redraw.
    auto own = workbench.lock();
    removeStageListeners();
    auto target = targetPort.lock();
    bool joined = false;
    if (!target) {
        LOG("target null on link mouse up - clean up");
        cleanup();
    } else {
        auto in = input.lock();
        auto out = output.lock();
        // The target fills whichever end is empty. If the end the drag began from has expired
        // meanwhile, one side is still null and the link is cleaned up below.
        if (!in) in = target;
        else out = target;
        if (in && out) {
            connect(in, out);
            auto cls = classOf(target);
            if (cls && cls->behaviorComponent) {
                // Only a link completed by a release adds this update; connect alone does not. The
                // record is built after connect because data reads the ends set there.
                Json rec = Json::object();
                rec["command"] = "addLinks";
                rec["nodes"] = nullptr;
                rec["props"] = nullptr;
                rec["prev"] = nullptr;
                rec["links"] = Json::array({data()});
                cls->behaviorComponent->addUpdate(rec);
            }
            joined = true;
        } else {
            cleanup();
        }
    }
    if (auto focus = ui::Workbench::get_inFocus()) focus->renderClickMap();
    if (pendingLink == self) pendingLink.reset();
    if (own) {
        own->triListPending.clear();
        own->pendingLayer->get_graphics().clear();
        own->renderLinks(false, true);
    }
    ui::Workbench::closeProps();
    Port::reenableAllPorts();
    return joined;
}

void Link::cleanup() {
    LOG("cleanup link:", linkId);
    // Holds the link alive while the ports, the behaviour component and pendingLink let go of it
    // below, any of which may be the last owner.
    auto self = shared_from_this();
    auto in = input.lock();
    auto out = output.lock();
    for (const auto& end : {out, in})
        if (end) end->setColor(Port::rectId);
    ui::Workbench::closeWheel();
    if (auto focus = ui::Workbench::get_inFocus()) focus->fadeNonPendingLinks(false);
    if (auto own = workbench.lock()) own->removeLink(linkId);
    else if (auto focus = ui::Workbench::get_inFocus()) focus->removeLink(linkId);
    // The local in and out still reach the ports after the members are reset, and a second cleanup
    // finds both ends empty and skips these steps.
    if (in) {
        auto cls = classOf(in);
        if (cls && cls->behaviorComponent) cls->behaviorComponent->links.erase(self);
        in->removeLink(self);
    }
    if (out) out->removeLink(self);
    workbench.reset();
    if (pendingLink == self) pendingLink.reset();
    input.reset();
    output.reset();
    Port::graphChanged();
    removeStageListeners();
    if (indicator) {
        if (auto parent = indicator->get_parent()) parent->removeChild(indicator);
        indicator.reset();
    }
    LOG("link cleaned up");
}

// The first value wins: popping out with "a" and then "b" keeps "a" until popIn clears it.
void Link::popOut(const std::string& which) {
    if (!poppedOut) poppedOut = which;
}

void Link::popIn() {
    poppedOut.reset();
    dirty = true;
}

std::string Link::toString() const {
    auto in = input.lock();
    auto out = output.lock();
    return "[Link] from (out):" + (out ? out->toString() : std::string("null")) +
           " <-> to (in):" + (in ? in->toString() : std::string("null"));
}

}  // namespace logic
