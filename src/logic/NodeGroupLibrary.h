#pragma once
// The bundle library's class-wide facts that the behaviour reader needs.

#include <array>
#include <string_view>

namespace logic {

class NodeGroupLibrary {
public:
    // Node kinds that only work on objects of the game layer; one path is
    // listed twice, harmlessly.
    static constexpr std::array<std::string_view, 10> gameLayerOnly = {
        "logic.components.Motor",      "logic.triggers.Collision", "logic.triggers.Proximity",
        "logic.components.Emitter",    "logic.components.Attachment", "logic.components.Motor",
        "logic.components.Impulse",    "logic.components.View",    "logic.properties.Enabled",
        "logic.properties.Physics"};

    static bool isGameLayerOnly(std::string_view classPath) {
        for (auto p : gameLayerOnly)
            if (p == classPath) return true;
        return false;
    }
};

}  // namespace logic
