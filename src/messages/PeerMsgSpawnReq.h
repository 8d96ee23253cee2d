/*
 * Declares a payload of four integers that is either built with its values for sending or made
 * blank and then filled by unserialize.
 */
#pragma once
// A request to the host to spawn an object.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgSpawnReq : public PeerMsgPayload {
public:
    static int clid_;

    // No argument has a default, so each caller must state all four values.
    PeerMsgSpawnReq(int32_t classId, int32_t x, int32_t y, int32_t v);
    explicit PeerMsgSpawnReq(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t classId = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t v = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
