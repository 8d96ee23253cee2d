#pragma once
// A networked key going down or up on the sender's keyboard.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgKeypress : public PeerMsgPayload {
public:
    static int clid_;

    PeerMsgKeypress(int32_t keyCode, int32_t charCode, bool down);
    explicit PeerMsgKeypress(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t keyCode = 0;
    int32_t charCode = 0;
    bool down = false;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
