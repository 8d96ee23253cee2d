/*
 * Collects the objects whose state has to go out into five parallel lists and moves those lists
 * through the serializer. The constructor creates the lists and offers each candidate to
 * appendState, which either adds one entry to all five or adds nothing. Building a state also
 * clears the dirty flags of the objects it takes, so it is not a read-only step. A received state
 * may have uneven lists, and entryCount gives the range that can be indexed.
 */
#include "messages/PeerMsgState.h"

#include <algorithm>

#include "serial/Serializer.h"
#include "util/Numbers.h"

namespace server {

int PeerMsgState::clid_ = -1;

PeerMsgState::PeerMsgState(int32_t frame, const Sources* sharedList, const Sources& pawnList) {
    unserializeInit();
    f = frame;
    // Room for every candidate: one allocation per list, however many go in.
    const size_t most = (sharedList ? sharedList->size() : 0) + pawnList.size();
    // With 3 shared objects and 2 pawns each list gets room for 5, even if only one object turns
    // out to need sending.
    eid->reserve(most);
    x->reserve(most);
    y->reserve(most);
    av->reserve(most);
    r->reserve(most);
    if (sharedList)
        for (const auto& o : *sharedList)
            if (o) appendState(*o);
    for (const auto& o : pawnList)
        if (o && o->get_isMine()) appendState(*o);
}

void PeerMsgState::unserializeInit() {
    eid.emplace();
    x.emplace();
    y.emplace();
    av.emplace();
    r.emplace();
    velocityCache = math::Vector2D();
}

size_t PeerMsgState::entryCount() const {
    // One null list makes the count 0. Otherwise the shortest decides: sizes 4, 4, 3, 4, 4 give 3,
    // so indices 0 to 2 exist in every list.
    if (!eid || !x || !y || !av || !r) return 0;
    return std::min({eid->size(), x->size(), y->size(), av->size(), r->size()});
}

void PeerMsgState::appendState(NetStateSource& o) {
    // An awake body goes out each time, whatever its flag. A sleeping body, or an object without
    // one, goes out only when dirty.
    bool send = o.get_netStateDirty() || (o.hasBody() && !o.bodySleeping());
    if (!send) return;
    // A payload made by the Blank constructor has null lists; creating all five together keeps
    // them in step.
    if (!eid) unserializeInit();
    eid->push_back(o.get_id());
    if (o.hasBody()) {
        // An attached body sends 0, 0 in place of its position, which keeps the lists aligned, but
        // its angular velocity and rotation are still its own.
        if (o.isAttached()) {
            x->push_back(0);
            y->push_back(0);
        } else {
            x->push_back(util::roundToInt(o.bodyX()));
            y->push_back(util::roundToInt(o.bodyY()));
        }
        av->push_back(o.bodyAngularVelocity());
        r->push_back(o.bodyRot());
    } else {
        x->push_back(0);
        y->push_back(0);
        av->push_back(0);
        r->push_back(util::roundToInt(o.tileRotation()));
    }
    // Cleared only once the entry is in; an object skipped above keeps its flag.
    o.set_netStateDirty(false);
}

void PeerMsgState::serialize(serial::Serializer& s) {
    PeerMsgPayload::serialize(s);
    // Hands over the optional itself, so a null list reaches addArray as null and not as an empty
    // one.
    auto ints = [&](const std::optional<std::vector<int32_t>>& a) {
        s.addArray(a, [&](int32_t v) { s.addInt(v); });
    };
    s.addInt(f);
    ints(eid);
    ints(x);
    ints(y);
    s.addArray(av, [&](double v) { s.addFloat(v); });
    ints(r);
}

void PeerMsgState::unserialize(serial::Serializer& s) {
    PeerMsgPayload::unserialize(s);
    auto ints = [&] { return s.getArray([&] { return s.getInt(); }); };
    f = s.getInt();
    eid = ints();
    x = ints();
    y = ints();
    av = s.getArray([&] { return s.getFloat(); });
    r = ints();
}

std::shared_ptr<serial::Schema> PeerMsgState::getSerializeSchema() {
    using serial::PropTypeDesc;
    auto schema = PeerMsgPayload::getSerializeSchema();
    schema->add("f", PropTypeDesc::PInt());
    schema->add("eid", PropTypeDesc::PArray(PropTypeDesc::PInt()));
    schema->add("x", PropTypeDesc::PArray(PropTypeDesc::PInt()));
    schema->add("y", PropTypeDesc::PArray(PropTypeDesc::PInt()));
    schema->add("av", PropTypeDesc::PArray(PropTypeDesc::PFloat()));
    schema->add("r", PropTypeDesc::PArray(PropTypeDesc::PInt()));
    return finish(schema, clid_);
}

}  // namespace server
