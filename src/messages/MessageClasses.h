#pragma once
// Registers the serializable classes of this program, in their fixed order, so
// that class indexes and identifiers agree with every other player. Must run at
// start-up before the first serializer is built on the registry.

#include "serial/ClassRegistry.h"

namespace server {

class MessageClasses {
public:
    // Registers the classes unless they already are; safe to call again.
    static void registerAll(serial::ClassRegistry& registry = serial::ClassRegistry::global());
};

}  // namespace server
