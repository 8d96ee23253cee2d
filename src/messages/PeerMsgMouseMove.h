#pragma once
// The sender's mouse position and view scroll, stamped with its frame number.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgMouseMove : public PeerMsgPayload {
public:
    static int clid_;

    // f is the sender's frame counter when the payload is made.
    PeerMsgMouseMove(int32_t f, int32_t x, int32_t y, int32_t sx, int32_t sy);
    explicit PeerMsgMouseMove(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t f = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t sx = 0;
    int32_t sy = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
