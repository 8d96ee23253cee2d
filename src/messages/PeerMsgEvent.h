#pragma once
// An event between players: leaving or entering a level, a shared object's
// removal, or asking a player again for its full state and the end of that
// answer. A receiver ignores a code it does not know.

#include <cstdint>

#include "messages/PeerMsgPayload.h"

namespace server {

class PeerMsgEvent : public PeerMsgPayload {
public:
    static int clid_;
    static constexpr int32_t LEAVE_LVL = 2;
    static constexpr int32_t IN_LVL = 3;
    static constexpr int32_t DESPAWN = 4;
    // Value: the asker's level. Not a leave and an entry: the asked player
    // releases nothing and answers with its full state, then ANSWER_END.
    static constexpr int32_t ASK_AGAIN = 5;
    // Value: the level. The full state asked for is all out.
    static constexpr int32_t ANSWER_END = 6;

    PeerMsgEvent(int32_t event, int32_t value);
    explicit PeerMsgEvent(serial::Blank b) : PeerMsgPayload(b) {}

    int32_t event = 0;
    int32_t value = 0;

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer& s) override;
    void unserialize(serial::Serializer& s) override;
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override;
};

}  // namespace server
