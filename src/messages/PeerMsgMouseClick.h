#pragma once
// A click replicated to the other players: its kind, and the clicked object or none.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgMouseClick : public PeerMsgPayload {
public:
    static int clid_;

    PeerMsgMouseClick(int32_t event, bool global, int32_t entityId = 0);
    explicit PeerMsgMouseClick(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t event = 0;
    bool global = false;
    int32_t entityId = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
