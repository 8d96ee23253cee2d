/*
 * Declares one event class for several kinds of change; it has no payload, so listeners tell them
 * apart by the type string alone.
 */
#pragma once
// Something about an object class changed (behaviours, physics, bitmap, layer...).

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class EntityClassEvent : public display::Event {
public:
    static constexpr const char* BEHAVIORS_ADDED = "addBehaviors";
    static constexpr const char* GLOBAL_CHANGED = "globalChanged";
    static constexpr const char* PHYSICS_CHANGED = "physicsChanged";
    static constexpr const char* BITMAP_CHANGED = "bitmapChanged";
    static constexpr const char* BITMAP_BOUNDS_CHANGED = "bitmapBoundsChanged";
    static constexpr const char* GAME_LAYER_REMOVED = "gameLayerRemoved";
    static constexpr const char* GAME_LAYER_ADDED = "gameLayerAdded";

    // The type is stored as given and is not checked against the constants above.
    EntityClassEvent(std::string type, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
