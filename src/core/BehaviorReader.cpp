#include "core/BehaviorReader.h"

namespace core {

BehaviorReader::Read BehaviorReader::graphReader;

const BehaviorReader::Json* BehaviorReader::behaviorOf(const Json& reply) {
    if (!reply.is_object()) return nullptr;
    auto data = reply.find("data");
    if (data != reply.end() && data->is_object()) {
        auto b = data->find("behavior");
        if (b != data->end() && b->is_object()) return &*b;
    }
    auto b = reply.find("behavior");
    if (b != reply.end() && b->is_object()) return &*b;
    return nullptr;
}

bool BehaviorReader::read(EntityClass& entityClass, const Json& reply) {
    if (!behaviorOf(reply)) return false;
    if (graphReader) graphReader(entityClass, reply);
    return true;
}

}  // namespace core
