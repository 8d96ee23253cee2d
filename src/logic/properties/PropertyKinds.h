#pragma once
// Registers every property node kind under its class path, so saved
// behaviours can make them.

namespace logic::properties {

class PropertyKinds {
public:
    static void registerAll();
};

}  // namespace logic::properties
