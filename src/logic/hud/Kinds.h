#pragma once
// Registers the HUD node kinds (label, bar, alert, cursor) with the node
// factory under their class paths.

namespace logic::hud {

class Kinds {
public:
    static void registerAll();
};

}  // namespace logic::hud
