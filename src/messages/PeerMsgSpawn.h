#pragma once
// An object spawned on the sender: its class, id, pawn flag, position, velocity, rotation, start value and holder.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgSpawn : public PeerMsgPayload {
public:
    static int clid_;

    PeerMsgSpawn(int32_t classId, int32_t entityId, bool pawn, int32_t x, int32_t y, double vx = 0, double vy = 0, int32_t r = 0, int32_t v = 0, int32_t attach = 0);
    explicit PeerMsgSpawn(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t classId = 0;
    int32_t entityId = 0;
    bool pawn = false;
    int32_t x = 0;
    int32_t y = 0;
    double vx = 0;
    double vy = 0;
    int32_t r = 0;
    int32_t v = 0;
    int32_t attach = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
