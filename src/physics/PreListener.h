#pragma once
// Runs inside the step for every touching, non-sensor shape pair of a body with
// typeA and a body with typeB, before Box2D resolves it. The handler sees the
// body with typeA first and the normal pointing from it to the other; it may
// change this contact's friction and elasticity, or ignore the contact for this
// step. Changes to bodies made from here wait until the step ends.

#include <functional>
#include <memory>

#include "physics/CbType.h"
#include "physics/Listener.h"
#include "physics/Vec2.h"

namespace physics {

class Body;
class Shape;

enum class PreFlag { ACCEPT, IGNORE };

struct PreArbiter {
    Vec2 normal;
    // Mixed from the two materials; writable for this contact.
    double dynamicFriction = 0;
    double elasticity = 0;
};

struct PreCallback {
    Body* int1 = nullptr;
    Body* int2 = nullptr;
    Shape* shape1 = nullptr;
    Shape* shape2 = nullptr;
    // Always false: the body carrying typeA comes first.
    bool swapped = false;
    PreArbiter arbiter;
};

class PreListener : public Listener {
public:
    using Handler = std::function<PreFlag(PreCallback&)>;

    static std::shared_ptr<PreListener> create(InteractionType type, CbType typeA, CbType typeB, Handler handler,
                                               int precedence = 0, bool pure = false) {
        return std::shared_ptr<PreListener>(new PreListener(type, typeA, typeB, std::move(handler), precedence, pure));
    }

    InteractionType interactionType() const { return _type; }
    CbType typeA() const { return _typeA; }
    CbType typeB() const { return _typeB; }
    // Kept for callers that state it; every handler runs at every step anyway.
    bool pure() const { return _pure; }
    const Handler& handler() const { return _handler; }

private:
    PreListener(InteractionType type, CbType a, CbType b, Handler h, int precedence, bool pure)
        : Listener(CbEvent::PRE, precedence), _type(type), _typeA(a), _typeB(b), _pure(pure), _handler(std::move(h)) {}
    InteractionType _type;
    CbType _typeA, _typeB;
    bool _pure;
    Handler _handler;
};

}  // namespace physics
