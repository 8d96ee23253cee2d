#pragma once
// What a state payload reads of one placed object: its id, its physics body
// (when it has one) or its display tile, and its network flags. Placed objects
// implement it so that messages need not know the object classes.

#include <cstdint>

namespace server {

class NetStateSource {
public:
    virtual ~NetStateSource() = default;
    virtual int32_t get_id() const = 0;
    // The object's body, if it has one.
    virtual bool hasBody() const = 0;
    virtual bool bodySleeping() const = 0;
    virtual double bodyX() const = 0;
    virtual double bodyY() const = 0;
    // Radians per second.
    virtual double bodyAngularVelocity() const = 0;
    // Whole degrees.
    virtual int32_t bodyRot() const = 0;
    // Held by another object as an attachment.
    virtual bool isAttached() const = 0;
    // Degrees, for an object without a body.
    virtual double tileRotation() const = 0;
    // A player object of this player.
    virtual bool get_isMine() const = 0;
    virtual bool get_netStateDirty() const = 0;
    virtual void set_netStateDirty(bool dirty) = 0;
};

}  // namespace server
