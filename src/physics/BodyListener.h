#pragma once
// Hears a body carrying the type fall asleep (SLEEP) or wake up (WAKE); checked
// after every step and delivered after it.

#include <functional>
#include <memory>

#include "physics/CbType.h"
#include "physics/Listener.h"

namespace physics {

class Body;

struct BodyCallback {
    std::shared_ptr<Body> body;
    CbEvent event = CbEvent::SLEEP;
};

class BodyListener : public Listener {
public:
    using Handler = std::function<void(const BodyCallback&)>;

    static std::shared_ptr<BodyListener> create(CbEvent event, CbType type, Handler handler, int precedence = 0) {
        return std::shared_ptr<BodyListener>(new BodyListener(event, type, std::move(handler), precedence));
    }

    CbType cbType() const { return _type; }
    const Handler& handler() const { return _handler; }

private:
    BodyListener(CbEvent event, CbType type, Handler h, int precedence)
        : Listener(event, precedence), _type(type), _handler(std::move(h)) {}
    CbType _type;
    Handler _handler;
};

}  // namespace physics
