#pragma once
// Common part of the listeners a space holds. A listener belongs to at most one
// space; adding it twice is a no-op, removing it during delivery is safe.
// Listeners with a higher precedence run first; equal ones in the order added.

#include <cstdint>

namespace physics {

class Space;

enum class CbEvent { BEGIN, ONGOING, END, SLEEP, WAKE, PRE };
// Which contacts a listener hears about: shape pairs where neither is a sensor
// (COLLISION), where one is (SENSOR), or both kinds (ANY).
enum class InteractionType { COLLISION, SENSOR, ANY };

class Listener {
public:
    virtual ~Listener() = default;
    CbEvent event() const { return _event; }
    int precedence() const { return _precedence; }
    // The space the listener is added to, or null.
    Space* space() const { return _space; }

protected:
    Listener(CbEvent event, int precedence) : _event(event), _precedence(precedence) {}

private:
    friend class Space;
    CbEvent _event;
    int _precedence;
    Space* _space = nullptr;
    uint64_t _order = 0;
};

}  // namespace physics
