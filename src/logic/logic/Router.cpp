/*
 * Passes a signal to one of several outputs, chosen separately for each object. A signal on the
 * first input only moves the object's index in states, by the rule that mode sets; a signal on the
 * other input leaves through the output at that index. set_routes keeps the number of output ports
 * equal to _routes.
 */
#include "logic/logic/Router.h"

#include <algorithm>
#include <cmath>

#include "logic/Port.h"
#include "logic/logic/RandomSource.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::logic {

namespace {
Node::Json getRouterLoop(const Node& n) { return static_cast<const Router&>(n).loop; }
void setRouterLoop(Node& n, const Node::Json& v) { static_cast<Router&>(n).loop = util::loose::toInt(v) != 0; }
Node::Json getRoutes(const Node& n) { return static_cast<const Router&>(n).get_routes(); }
// A record without routes keeps the outputs it was saved with.
void setRoutes(Node& n, const Node::Json& v) {
    auto& r = static_cast<Router&>(n);
    r.set_routes(v.is_null() ? static_cast<int32_t>(r.outputs.size()) : util::loose::toInt(v));
}
Node::Json getRouterMode(const Node& n) { return static_cast<const Router&>(n).mode; }
void setRouterMode(Node& n, const Node::Json& v) { static_cast<Router&>(n).mode = util::loose::toInt(v); }
const Node::Setting routerSettings[] = {
    {"loop", &getRouterLoop, &setRouterLoop}, {"routes", &getRoutes, &setRoutes}, {"mode", &getRouterMode, &setRouterMode}};
}  // namespace

std::shared_ptr<Router> Router::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Router>(cls);
    n->name = "Router";
    n->behaviorType = PATH;
    n->passIndices = {false, true};
    n->inputNames = {"select", "in"};
    n->outputNames = {"out1", "out2", "out3", "out4", "out5", "out6", "out7", "out8"};
    n->iconName = "routing_turn_arround_right.png";
    n->setup(record, 2, 2);
    // Runs after setup because the routes setting works on ports: without a saved value it takes
    // its number from the outputs that exist by then.
    n->serializable(record, routerSettings);
    resetOnToggleMode[n] = true;
    return n;
}

int32_t Router::set_routes(int32_t n) {
    if (n < MIN_ROUTES || n > MAX_ROUTES) {
        LOG("Router: ", n, " routes kept to ", MIN_ROUTES, "..", MAX_ROUTES);
        n = std::clamp(n, MIN_ROUTES, MAX_ROUTES);
    }
    // Both must match before the work is skipped: _routes can already equal n while the ports
    // still differ in number, as when a node has just been set up from a record.
    if (n == _routes && static_cast<int32_t>(outputs.size()) == n) return n;
    while (static_cast<int32_t>(outputs.size()) > n) {
        // The copy keeps the port alive after pop_back, so that it can still be cleaned up once it
        // is out of the list.
        auto port = outputs.back();
        outputs.pop_back();
        port->cleanup();  // its links go with it
    }
    _routes = n;
    buildPorts(static_cast<int32_t>(inputs.size()), n, nullptr, nullptr, nullptr);
    portsChanged();
    return n;
}

void Router::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!states.has(entity)) {
        states.set(entity, 0);
        noteRuntimeObject(entity);
    }
    // A reference into states, so the assignments below change the object's stored route directly.
    int32_t& at = *states.find(entity);
    if (index != 0) {
        LOG("ROUTE TO:", at);
        evaluateOutputs(entity, at, value, text, list);
        return;
    }
    switch (mode) {
        case MODE_RAND:
            // Rounds to the nearest index from 0 to _routes - 1: with 4 routes, 0.5 gives
            // floor(1.5 + 0.5) = 2. The first and last routes come up half as often as each one
            // between them.
            at = util::toInt32Checked(std::floor(RandomSource::next() * (_routes - 1) + 0.5));
            break;
        case MODE_AUTO:
            // Steps on and wraps after the last route. A new object starts at 0, so its first
            // select moves it to the second output.
            at = at + 1 >= _routes ? 0 : at + 1;
            break;
        case MODE_NONE: {
            // A 1-based route number; none, or not a number, selects the first.
            double v = value.value_or(1);
            // NaN needs its own test because the comparison v < 1 is false for it. With 4 routes,
            // 0 becomes 1 and gives index 0, while 9 becomes 4 and gives index 3.
            if (std::isnan(v) || v < 1) v = 1;
            if (v > _routes) v = _routes;
            at = util::toInt32Checked(v - 1);
            break;
        }
        // A mode outside the three known values leaves the route where it was.
        default: break;
    }
    LOG("SELECT INDEX:", at);
    endProfile();
}

void Router::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Router::reset(bool) { states.dropResettable(); }

}  // namespace logic::logic
