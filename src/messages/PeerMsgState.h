#pragma once
// The replicated state of the sender's objects: five parallel lists, one entry
// per object (id, position, angular velocity, rotation), stamped with the
// sender's frame number.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "math/Vector2D.h"
#include "messages/NetStateSource.h"
#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgState : public PeerMsgPayload {
public:
    static int clid_;
    using Sources = std::vector<std::shared_ptr<NetStateSource>>;

    // frame is the sender's frame counter. Every object of sharedList (may be
    // null) that needs sending goes in, then the player's own objects of
    // pawnList that need sending.
    PeerMsgState(int32_t frame, const Sources* sharedList, const Sources& pawnList);
    explicit PeerMsgState(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t f = 0;
    std::optional<std::vector<int32_t>> eid;
    std::optional<std::vector<int32_t>> x;
    std::optional<std::vector<int32_t>> y;
    std::optional<std::vector<double>> av;
    std::optional<std::vector<int32_t>> r;
    // Scratch vector for a body's linear velocity. No linear velocity travels
    // in a state: it is neither written nor part of the schema.
    math::Vector2D velocityCache;

    // Entries a receiver can read from all five lists: a peer may send lists of
    // different lengths, or null ones, and only the common part is whole.
    size_t entryCount() const;

    // Adds o when its body is awake or its state is dirty, and clears the flag.
    void appendState(NetStateSource& o);

    int getCLID() const override { return clid_; }
    void unserializeInit() override;
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override { return "PeerMsgState"; }
};

}  // namespace server
