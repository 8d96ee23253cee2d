#pragma once
// Registers the logic node kinds built so far with the node factory.

namespace logic::logic {

class Kinds {
public:
    static void registerAll();
};

}  // namespace logic::logic
