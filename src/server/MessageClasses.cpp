/*
 * Enters the peer message envelope and its payload types in a serializer's class registry, each
 * under a fixed name, with the payload types tied to one common base name.
 */
#include "server/MessageClasses.h"

#include "serial/Schema.h"
#include "server/PeerMsg.h"
#include "server/PeerMsgEvent.h"
#include "server/PeerMsgKeypress.h"
#include "server/PeerMsgMouseClick.h"
#include "server/PeerMsgMouseMove.h"
#include "server/PeerMsgPayload.h"
#include "server/PeerMsgSharedVal.h"
#include "server/PeerMsgSpawn.h"
#include "server/PeerMsgSpawnReq.h"
#include "server/PeerMsgState.h"

namespace server {

void MessageClasses::registerAll(serial::ClassRegistry& registry) {
    // PeerMsg stands for the whole set: once its name is found, a repeated call on the same
    // registry adds nothing.
    if (registry.indexOf("server.PeerMsg") >= 0) return;
    const std::string base = "server.PeerMsgPayload";
    // Checked on its own, since the registry may hold the schema class already without holding the
    // message classes.
    if (registry.indexOf("serial.Schema") < 0) registry.add<serial::Schema>("serial.Schema");
    // Has no payload base: it is the envelope, whose data field carries a payload already
    // serialized.
    registry.add<PeerMsg>("server.PeerMsg");
    registry.add<PeerMsgPayload>(base);
    registry.add<PeerMsgEvent>("server.PeerMsgEvent", base);
    registry.add<PeerMsgKeypress>("server.PeerMsgKeypress", base);
    registry.add<PeerMsgMouseClick>("server.PeerMsgMouseClick", base);
    registry.add<PeerMsgMouseMove>("server.PeerMsgMouseMove", base);
    registry.add<PeerMsgSharedVal>("server.PeerMsgSharedVal", base);
    registry.add<PeerMsgSpawn>("server.PeerMsgSpawn", base);
    registry.add<PeerMsgSpawnReq>("server.PeerMsgSpawnReq", base);
    registry.add<PeerMsgState>("server.PeerMsgState", base);
}

}  // namespace server
