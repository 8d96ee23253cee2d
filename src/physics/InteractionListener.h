#pragma once
// Hears when two bodies, one carrying typeA and the other typeB, start touching
// (BEGIN, when their first shape pair touches), stay in touch (ONGOING, once per
// step after the first) and part (END, when their last shape pair separates or
// one of them leaves the space). Delivered after the step, so handlers may
// create, move or remove bodies. When both bodies carry both types the handler
// runs once for each order.

#include <functional>
#include <memory>
#include <vector>

#include "physics/Arbiter.h"
#include "physics/CbType.h"
#include "physics/Listener.h"

namespace physics {

class Body;

struct InteractionCallback {
    std::shared_ptr<Body> int1;  // carries typeA
    std::shared_ptr<Body> int2;  // carries typeB
    CbEvent event = CbEvent::BEGIN;
    // The shape pairs touching when the callback runs (empty after END).
    std::vector<Arbiter> arbiters;
};

class InteractionListener : public Listener {
public:
    using Handler = std::function<void(const InteractionCallback&)>;

    static std::shared_ptr<InteractionListener> create(CbEvent event, InteractionType type, CbType typeA,
                                                       CbType typeB, Handler handler, int precedence = 0) {
        return std::shared_ptr<InteractionListener>(
            new InteractionListener(event, type, typeA, typeB, std::move(handler), precedence));
    }

    InteractionType interactionType() const { return _type; }
    CbType typeA() const { return _typeA; }
    CbType typeB() const { return _typeB; }
    const Handler& handler() const { return _handler; }

private:
    InteractionListener(CbEvent event, InteractionType type, CbType a, CbType b, Handler h, int precedence)
        : Listener(event, precedence), _type(type), _typeA(a), _typeB(b), _handler(std::move(h)) {}
    InteractionType _type;
    CbType _typeA, _typeB;
    Handler _handler;
};

}  // namespace physics
