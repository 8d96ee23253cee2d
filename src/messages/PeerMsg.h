#pragma once
// The envelope of every message between players: a type code, the level the
// sender was in, and the payload as an already serialized byte string.

#include <cstdint>
#include <optional>

#include "serial/Schema.h"
#include "serial/Serializable.h"
#include "serial/Value.h"

namespace server {

class PeerMsg : public serial::Serializable {
public:
    static int clid_;

    static constexpr int32_t HOST_PING = 1;
    static constexpr int32_t HOST_ELECT = 2;
    static constexpr int32_t ELECT_OK = 3;
    static constexpr int32_t SHARED_VAL = 8;
    static constexpr int32_t ENTITY_STATE = 9;
    static constexpr int32_t EVENT = 10;
    static constexpr int32_t SPAWN = 11;
    static constexpr int32_t MOUSE_MOVE = 12;
    static constexpr int32_t MOUSE_CLICK = 13;
    static constexpr int32_t SPAWN_REQ = 14;
    static constexpr int32_t KEYBOARD = 15;

    // A new envelope takes a fresh object id; levelId is the world's current
    // level id at the moment the envelope is made.
    PeerMsg(int32_t msgType, int32_t levelId);
    explicit PeerMsg(serial::Blank) {}

    int32_t msgType = 0;
    int32_t levelId = 0;
    // The serialized payload; null for the host ping and election messages.
    std::optional<serial::Bytes> data;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override { return "PeerMsg"; }
};

}  // namespace server
