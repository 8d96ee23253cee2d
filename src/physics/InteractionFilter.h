#pragma once
// Bit groups and masks deciding which shapes interact. Two shapes collide when
// each one's mask has a bit of the other's group; sensor pairs use the sensor
// fields instead.

#include <cstdint>

namespace physics {

struct InteractionFilter {
    int32_t collisionGroup = 1;
    int32_t collisionMask = -1;
    int32_t sensorGroup = 1;
    int32_t sensorMask = -1;

    bool operator==(const InteractionFilter&) const = default;

    bool shouldCollide(const InteractionFilter& o) const {
        return (collisionMask & o.collisionGroup) != 0 && (o.collisionMask & collisionGroup) != 0;
    }
    bool shouldSense(const InteractionFilter& o) const {
        return (sensorMask & o.sensorGroup) != 0 && (o.sensorMask & sensorGroup) != 0;
    }
};

}  // namespace physics
