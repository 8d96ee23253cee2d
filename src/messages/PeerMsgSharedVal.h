#pragma once
// One shared value of one object; shared values travel as 32-bit integers.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgSharedVal : public PeerMsgPayload {
public:
    static int clid_;

    PeerMsgSharedVal(int32_t entity, int32_t index, int32_t value);
    explicit PeerMsgSharedVal(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t entity = 0;
    int32_t index = 0;
    int32_t value = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
