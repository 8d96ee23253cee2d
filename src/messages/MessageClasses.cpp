/*
 * Fills a class registry with the message envelope, the payload base and the payload kinds that
 * name that base as their parent.
 */
#include "messages/MessageClasses.h"

#include "serial/Schema.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgPayload.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"

namespace server {

void MessageClasses::registerAll(serial::ClassRegistry& registry) {
    // The envelope's name stands for the whole set: once it is found, nothing further is added.
    if (registry.indexOf("server.PeerMsg") >= 0) return;
    const std::string base = "server.PeerMsgPayload";
    // Schema has its own test because it may already be registered when the messages are not.
    if (registry.indexOf("serial.Schema") < 0) registry.add<serial::Schema>("serial.Schema");
    // The order of these calls is part of the agreement with other players; moving or inserting
    // one would shift the class indexes after it.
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
