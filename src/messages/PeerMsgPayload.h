#pragma once
// The base of every payload carried in an envelope's data. Payload classes all
// derive from it, so each one is written with its class identifier and the
// reader makes the class the identifier names.

#include "serial/Schema.h"
#include "serial/Serializable.h"

namespace server {

class PeerMsgPayload : public serial::Serializable {
public:
    static int clid_;

    // Takes a fresh object id.
    PeerMsgPayload();
    explicit PeerMsgPayload(serial::Blank) {}

    int getCLID() const override { return clid_; }
    void serialize(serial::Serializer&) override {}
    void unserialize(serial::Serializer&) override {}
    std::shared_ptr<serial::Schema> getSerializeSchema() override;
    std::string toString() const override { return "PeerMsgPayload"; }

protected:
    // Sets the schema's final flag from the class registry.
    static std::shared_ptr<serial::Schema> finish(std::shared_ptr<serial::Schema> schema, int clid);
};

}  // namespace server
