/*
 * Runs a Box2D world behind a pixel-unit interface: stepping, contact events, sleep events and
 * spatial queries. step() cuts time into slices; during each one Box2D calls back through
 * ContactRelay, which counts contacts per body pair and tunes or ignores them. Events are queued
 * while the world is locked and handed to listeners by deliver() once the slices and the deferred
 * changes are done. The _locked, _silent and _delivering flags decide what may run or be recorded
 * at a given moment. Queries collect candidate fixtures from Box2D's broad phase, test them
 * exactly and return bodies in serial order.
 */
#include "physics/Space.h"

#include <box2d/box2d.h>
#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>

#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/Polygon.h"
#include "physics/Units.h"
#include "util/Log.h"

namespace physics {

// Box2D's callbacks, forwarded to the space.
class ContactRelay : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactRelay(Space& space) : _space(space) {}
    void BeginContact(b2Contact* contact) override { _space.contactChanged(contact, true); }
    void EndContact(b2Contact* contact) override { _space.contactChanged(contact, false); }
    void PreSolve(b2Contact* contact, const b2Manifold*) override { _space.preSolve(contact); }
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { _space.postSolve(contact); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return _space.shouldCollide(a, b); }

private:
    Space& _space;
};

namespace {

// Relies on the fixture's user data holding the owning Shape's address; the cast checks nothing.
Shape* shapeOf(b2Fixture* f) { return reinterpret_cast<Shape*>(f->GetUserData().pointer); }
Body* bodyOf(b2Fixture* f) { return reinterpret_cast<Body*>(f->GetBody()->GetUserData().pointer); }

// ANY accepts both kinds. Otherwise the two sides must agree: a COLLISION listener with sensor =
// false compares false == false and matches, while a SENSOR listener compares true == false and
// does not.
bool typeMatches(InteractionType listener, bool sensor) {
    return listener == InteractionType::ANY || (listener == InteractionType::SENSOR) == sensor;
}

// A null filter lets every shape through.
bool passes(const InteractionFilter* filter, const Shape& shape) {
    return !filter || filter->shouldCollide(shape.filter());
}

// Sorting by serial gives results an order that does not depend on memory addresses, and puts a
// body's repeats side by side, which std::unique needs. A body found through three fixtures is
// therefore returned once.
void sortBodies(std::vector<Body*>& bodies) {
    std::sort(bodies.begin(), bodies.end(), [](Body* a, Body* b) { return a->serial() < b->serial(); });
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
}

// Gathers candidates from Box2D's broad phase, which compares enlarged bounding boxes. A reported
// fixture may therefore miss the area, and each query must follow up with its own exact test.
class FixtureCollector : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* fixture) override {
        fixtures.push_back(fixture);
        // Returning false would end the query at the first fixture.
        return true;
    }
    std::vector<b2Fixture*> fixtures;
};

// Every world-space vertex of a fixture's polygon (none for circles).
template <class F>
void forEachVertex(const b2Fixture* f, F&& visit) {
    // The cast is valid for polygon fixtures only, so callers must branch off circles before
    // coming here.
    auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
    const b2Transform& xf = f->GetBody()->GetTransform();
    for (int i = 0; i < poly->m_count; ++i) visit(b2Mul(xf, poly->m_vertices[i]));
}

}  // namespace

// Unusable gravity becomes zero here because there is no earlier value to keep, whereas
// set_gravity() leaves the current one in place. The result must be owned by a shared_ptr, since
// step() calls shared_from_this().
std::shared_ptr<Space> Space::create(Vec2 gravity) {
    if (!units::withinCoordinates(gravity)) {
        LOG("ERROR - space gravity refused: ", gravity.x, ",", gravity.y);
        gravity = Vec2();
    }
    return std::shared_ptr<Space>(new Space(gravity));
}

Space::Space(Vec2 gravity) : _gravity(gravity) {
    _relay = std::make_unique<ContactRelay>(*this);
    _world = std::make_unique<b2World>(units::toMetres(gravity));
    _world->SetContactListener(_relay.get());
    _world->SetContactFilter(_relay.get());
    // Forces act over every sub-step of one step, then are cleared.
    _world->SetAutoClearForces(false);
}

Space::~Space() {
    // Destroying a Box2D body ends its contacts and calls back into contactChanged(); silence
    // stops that from queueing events for a space that is going away.
    _silent = true;
    for (auto& b : _bodies) {
        b->destroyB2();
        b->_spaceRaw = nullptr;
        b->_space.reset();
    }
    _bodies.clear();
    // Listeners may outlive the space and hold a plain pointer to it, which would dangle if it
    // were not reset.
    for (auto& l : _listeners) l->_space = nullptr;
    _deferred.clear();
    // The world goes last: the bodies had to be destroyed inside it first, and it holds raw
    // pointers to the relay.
    _world.reset();
}

void Space::set_gravity(Vec2 gravity) {
    if (!units::withinCoordinates(gravity)) {
        LOG("ERROR - space gravity refused: ", gravity.x, ",", gravity.y);
        return;
    }
    _gravity = gravity;
    _world->SetGravity(units::toMetres(gravity));
    // Sleeping bodies would otherwise ignore the new pull.
    for (auto& b : _bodies)
        if (b->_b2 && b->_type == BodyType::DYNAMIC) b->_b2->SetAwake(true);
}

void Space::set_worldLinearDrag(double drag) {
    // A refused value leaves the old drag in force. Zero is accepted and means no drag from the
    // space.
    if (!std::isfinite(drag) || drag < 0 || drag > units::MAX_SPEED) {
        LOG("ERROR - space drag refused: ", drag);
        return;
    }
    _linearDrag = drag;
    for (auto& b : _bodies) b->applyDrag();
}

void Space::set_worldAngularDrag(double drag) {
    if (!std::isfinite(drag) || drag < 0 || drag > units::MAX_SPEED) {
        LOG("ERROR - space drag refused: ", drag);
        return;
    }
    _angularDrag = drag;
    for (auto& b : _bodies) b->applyDrag();
}

// Advances the world by dt, split into equal slices no longer than MAX_SUB_STEP. Listeners for
// begin, end, ongoing and sleep events run at the end, when the world is unlocked; pre-collision
// handlers run in the middle of a slice and must defer structural changes.
void Space::step(double dt, int velocityIterations, int positionIterations) {
    // Box2D cannot be stepped from inside its own callbacks, so a pre-collision handler that calls
    // step() is turned away.
    if (_locked) {
        LOG("ERROR - step refused: the space is already stepping");
        return;
    }
    if (!std::isfinite(dt) || dt < 0) {
        LOG("ERROR - step refused: time step ", dt);
        return;
    }
    // A handler may drop the last outside reference to the space; this one keeps it alive until
    // step() returns.
    auto self = shared_from_this();
    velocityIterations = std::clamp(velocityIterations, 1, 100);
    positionIterations = std::clamp(positionIterations, 1, 100);
    // Past the slice limit a step would hand Box2D slices too long for its floats;
    // the world then simulates the longest time it can do faithfully.
    constexpr int MAX_SLICES = 1000;
    if (dt > MAX_SLICES * units::MAX_SUB_STEP) {
        LOG("ERROR - step shortened: time step ", dt);
        dt = MAX_SLICES * units::MAX_SUB_STEP;
    }
    // The small subtraction keeps rounding noise from adding a slice: a ratio of 3.0000000001
    // gives 3, while 3.5 gives 4. A zero dt yields 0 here and is raised to one slice of length
    // zero.
    double slices = std::ceil(dt / units::MAX_SUB_STEP - 1e-9);
    int n = std::clamp(static_cast<int>(slices), 1, MAX_SLICES);
    float h = static_cast<float>(dt / n);

    // Counted before the slices run, so that contacts begun in them carry this step's number and
    // queueOngoing() can leave them out.
    ++_stepCount;
    // postSolve() reads this to work out how far a body can travel in the slice.
    _slice = h;
    for (int i = 0; i < n; ++i) {
        // A bullet only adds continuous collision with dynamic bodies; it
        // cannot pass through one while it moves less than its own
        // half-width plus the thinnest of theirs.
        _thinnestDynamic = b2_maxFloat;
        for (auto& b : _bodies)
            if (b->_b2 && b->_type == BodyType::DYNAMIC) _thinnestDynamic = std::min(_thinnestDynamic, b->_thin);
        // Asked afresh before each slice, because postSolve() may have switched a bullet off in
        // the previous one and bodies may have changed speed since.
        for (auto& b : _bodies)
            if (b->_bullet) b->gateBullet(h, _thinnestDynamic);
        // The phase tells preSolve() whether it is running in the collision pass; the first
        // postSolve() of the slice moves it on.
        _phase = SlicePhase::COLLIDE;
        // While this is set, clear() defers itself, step() refuses to nest and deliver() holds
        // events back.
        _locked = true;
        _world->Step(h, velocityIterations, positionIterations);
        _locked = false;
        // Box2D would enable them again in the next slice's collision pass,
        // but only for awake bodies: a body that fell asleep in this slice
        // must still stand on its floor when something wakes it.
        for (b2Contact* c : _optedOut) c->SetEnabled(true);
        // Contacts may be destroyed in the next slice's collision pass, so neither list of raw
        // pointers may be carried over into it.
        _optedOut.clear();
        _pressed.clear();
    }
    _world->ClearForces();
    _elapsed += dt;
    queueOngoing();
    scanSleep();

    // Changes made from pre-collision handlers.
    for (size_t round = 0; !_deferred.empty() && round < 100; ++round) {
        // The list is taken out before it runs, since a change may defer another one; that lands
        // in the fresh list and waits for the next round. Changes still left after 100 rounds are
        // dropped, so changes that keep deferring cannot hang the step.
        auto changes = std::move(_deferred);
        _deferred.clear();
        for (auto& change : changes) change();
    }
    _deferred.clear();
    // Delivery comes after the deferred changes, so END events those changes raise reach listeners
    // within the same step.
    deliver();
}

void Space::clear() {
    if (_locked) {
        // The queued change holds a weak pointer: a shared one, stored inside the space itself,
        // would be a cycle that keeps the space alive.
        std::weak_ptr<Space> weak = weak_from_this();
        defer([weak] {
            if (auto s = weak.lock()) s->clear();
        });
        return;
    }
    // Emptying the space raises no END events. The listeners stay registered.
    _silent = true;
    // The list is moved out first, so the space already counts as empty while its bodies are being
    // torn down, and the local copy keeps them alive until the loop ends.
    auto bodies = std::move(_bodies);
    _bodies.clear();
    for (auto& b : bodies) {
        b->destroyB2();
        b->_spaceRaw = nullptr;
        b->_space.reset();
    }
    _pairs.clear();
    _silent = false;
}

// The body must not be null or already be in a space, or it would be listed twice. Its links to
// the space are set before createB2() runs.
void Space::join(const std::shared_ptr<Body>& body) {
    _bodies.push_back(body);
    body->_space = weak_from_this();
    body->_spaceRaw = this;
    body->createB2(*this);
}

// Takes a body out, with END events for its contacts if raiseEvents is set. Those events are
// queued, not delivered here. The earlier silence is restored afterwards, so a call made while the
// space is already silent does not switch events back on.
void Space::leave(Body& body, bool raiseEvents) {
    bool wasSilent = _silent;
    if (!raiseEvents) _silent = true;
    // The space's list may hold the last reference; without this one the erase below could destroy
    // the body before its links are reset.
    auto keep = body.shared_from_this();
    body.destroyB2();
    _silent = wasSilent;
    std::erase_if(_bodies, [&](const std::shared_ptr<Body>& b) { return b.get() == &body; });
    body._spaceRaw = nullptr;
    body._space.reset();
}

// Changes wait here until step() has finished its slices, when the world may be altered again.
void Space::defer(std::function<void()> change) { _deferred.push_back(std::move(change)); }

void Space::addListener(const std::shared_ptr<Listener>& listener) {
    // Adding a listener twice to the same space does nothing and keeps its place in the order.
    if (!listener || listener->_space == this) return;
    if (listener->_space) {
        // A listener serves one space at a time.
        for (auto& l : listener->_space->_listeners) {
            if (l == listener) {
                listener->_space->removeListener(l);
                // The removal has changed the vector being walked, so the loop must not go on.
                break;
            }
        }
    }
    listener->_space = this;
    listener->_order = ++_listenerOrder;
    // Keeps the list in falling precedence, with equals in order of arrival: in 5, 3, 3 a new 4
    // goes after the 5 and a new 3 goes to the end.
    auto at = std::find_if(_listeners.begin(), _listeners.end(), [&](const std::shared_ptr<Listener>& l) {
        return l->precedence() < listener->precedence();
    });
    _listeners.insert(at, listener);
    // Cached because preSolve() runs for each touching contact in each slice and can then skip the
    // manifold and the listener loop altogether.
    _hasPreListeners = std::any_of(_listeners.begin(), _listeners.end(),
                                   [](auto& l) { return l->event() == CbEvent::PRE; });
}

void Space::removeListener(const std::shared_ptr<Listener>& listener) {
    if (!listener || listener->_space != this) return;
    // deliver() works on a copy of the list and checks this pointer, so resetting it silences the
    // listener at once, even in the middle of a delivery.
    listener->_space = nullptr;
    std::erase(_listeners, listener);
    _hasPreListeners = std::any_of(_listeners.begin(), _listeners.end(),
                                   [](auto& l) { return l->event() == CbEvent::PRE; });
}

bool Space::hasListener(const std::shared_ptr<Listener>& listener) const {
    return listener && listener->_space == this;
}

// Turns fixture contacts into body-pair events. A pair may touch through many fixtures, so
// contacts are counted per kind: the first collision queues BEGIN for COLLISION and for ANY, a
// second queues nothing, and a sensor contact after that queues BEGIN for SENSOR alone. Ends
// mirror this as the counts fall to zero.
void Space::contactChanged(b2Contact* contact, bool begin) {
    if (_silent) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Body* a = bodyOf(fa);
    Body* b = bodyOf(fb);
    if (!a || !b || a == b) return;
    // Box2D may report the two fixtures in either order; sorting by serial gives the pair a single
    // key.
    if (a->serial() > b->serial()) std::swap(a, b);
    bool sensor = fa->IsSensor() || fb->IsSensor();
    InteractionType kind = sensor ? InteractionType::SENSOR : InteractionType::COLLISION;
    auto key = std::make_pair(a->serial(), b->serial());
    if (begin) {
        PairState& st = _pairs[key];
        // Must be read before the count goes up, because zero here marks the pair's first contact
        // of either kind.
        int total = st.collisions + st.sensors;
        int& count = sensor ? st.sensors : st.collisions;
        // A new entry has empty weak pointers. They are weak so that the pair table does not keep
        // removed bodies alive.
        if (st.a.expired()) {
            st.a = a->weak_from_this();
            st.b = b->weak_from_this();
        }
        ++count;
        st.begunInStep = _stepCount;
        if (count == 1 || total == 0) {
            auto pa = a->shared_from_this(), pb = b->shared_from_this();
            if (count == 1) _pendingInteractions.push_back({CbEvent::BEGIN, kind, pa, pb});
            if (total == 0) _pendingInteractions.push_back({CbEvent::BEGIN, InteractionType::ANY, pa, pb});
        }
        return;
    }
    auto it = _pairs.find(key);
    if (it == _pairs.end()) return;
    PairState& st = it->second;
    int& count = sensor ? st.sensors : st.collisions;
    // An end whose begin was not counted, for example one raised during silence, must not push the
    // count below zero.
    if (count == 0) return;
    --count;
    // The queued event shares ownership, so both bodies still exist when a handler sees them, even
    // if they leave the space first.
    auto pa = a->shared_from_this(), pb = b->shared_from_this();
    if (count == 0) _pendingInteractions.push_back({CbEvent::END, kind, pa, pb});
    if (st.collisions + st.sensors == 0) {
        _pendingInteractions.push_back({CbEvent::END, InteractionType::ANY, pa, pb});
        _pairs.erase(it);
    }
}

// Sets friction and restitution for a contact before it is solved, and lets PRE listeners change
// them or ignore the contact. Each listener sees the values left by the one before it, so
// precedence matters, and one IGNORE is enough: later listeners still run but cannot undo it.
void Space::preSolve(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Shape* sa = shapeOf(fa);
    Shape* sb = shapeOf(fb);
    double friction = Material::mixFriction(sa->material().dynamicFriction, sb->material().dynamicFriction);
    double elasticity = Material::mixElasticity(sa->material().elasticity, sb->material().elasticity);
    PreFlag flag = PreFlag::ACCEPT;
    if (_hasPreListeners) {
        Body* a = bodyOf(fa);
        Body* b = bodyOf(fb);
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // Box2D's normal points from fixture A to fixture B.
        Vec2 normal(wm.normal.x, wm.normal.y);
        // Index loop: a handler that removes a listener must not invalidate it.
        for (size_t i = 0; i < _listeners.size(); ++i) {
            if (_listeners[i]->event() != CbEvent::PRE) continue;
            auto listener = std::static_pointer_cast<PreListener>(_listeners[i]);
            if (listener->interactionType() == InteractionType::SENSOR) continue;
            PreCallback cb;
            // The callback is arranged so that int1 matches typeA. If both orders match, the first
            // is used and the handler runs once, whereas deliver() calls its handlers for each
            // order.
            if (a->hasCbType(listener->typeA()) && b->hasCbType(listener->typeB())) {
                cb.int1 = a;
                cb.int2 = b;
                cb.shape1 = sa;
                cb.shape2 = sb;
                cb.arbiter.normal = normal;
            } else if (b->hasCbType(listener->typeA()) && a->hasCbType(listener->typeB())) {
                cb.int1 = b;
                cb.int2 = a;
                cb.shape1 = sb;
                cb.shape2 = sa;
                // Swapping the bodies means turning the normal round as well, so that it still
                // points from int1 to int2.
                cb.arbiter.normal = -normal;
            } else {
                continue;
            }
            cb.arbiter.dynamicFriction = friction;
            cb.arbiter.elasticity = elasticity;
            if (listener->handler() && listener->handler()(cb) == PreFlag::IGNORE) flag = PreFlag::IGNORE;
            friction = cb.arbiter.dynamicFriction;
            elasticity = cb.arbiter.elasticity;
        }
    }
    // Set at every step: Box2D would otherwise keep a contact's first mix.
    contact->SetFriction(std::isfinite(friction) && friction > 0 ? static_cast<float>(friction) : 0.0f);
    // Handlers can write any number, so it is bounded here: -0.5 becomes 0, 15 becomes 10 and NaN
    // becomes 0.
    contact->SetRestitution(std::isfinite(elasticity) ? static_cast<float>(std::clamp(elasticity, 0.0, 10.0)) : 0.0f);
    if (flag == PreFlag::IGNORE) {
        // This holds until Box2D next updates the contact and enables it again, so the handlers
        // are asked anew each time.
        contact->SetEnabled(false);
        return;
    }
    // Remembered so that postSolve() leaves this contact in the continuous pass however slowly the
    // body moves.
    if (_phase == SlicePhase::COLLIDE && impactAtStart(contact)) _pressed.push_back(contact);
}

// Box2D's continuous pass treats a dynamic body already within its contact
// distance of a static or kinematic one at the slice's start as an impact
// there, and pushes it out harder than the plain solver does; such contacts
// keep that treatment. Asked of Box2D's own time-of-impact test on the
// poses at the slice's start (the collision pass runs before anything moves).
bool Space::impactAtStart(b2Contact* contact) const {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    // Only a dynamic body against a static or kinematic one qualifies; two dynamic bodies, or
    // none, do not.
    if ((ba->GetType() == b2_dynamicBody) == (bb->GetType() == b2_dynamicBody)) return false;
    // Start and end poses are the same, so the test sees motionless shapes and can report touching
    // only if they are already within its target distance.
    auto still = [](const b2Body* b) {
        b2Sweep sweep;
        sweep.localCenter = b->GetLocalCenter();
        sweep.c0 = sweep.c = b->GetWorldCenter();
        sweep.a0 = sweep.a = b->GetAngle();
        sweep.alpha0 = 0;
        return sweep;
    };
    b2TOIInput input;
    input.proxyA.Set(fa->GetShape(), contact->GetChildIndexA());
    input.proxyB.Set(fb->GetShape(), contact->GetChildIndexB());
    input.sweepA = still(ba);
    input.sweepB = still(bb);
    input.tMax = 1;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);
    // Shapes that overlap more deeply come back as e_overlapped and shapes apart as e_separated;
    // both give false.
    return output.state == b2TOIOutput::e_touching;
}

// Called after the plain solve of a slice (and after each time-of-impact
// solve) for every touching contact, with the bodies' velocities for the rest
// of the slice. Box2D's continuous pass then searches times of impact for
// every contact of a bullet and of a dynamic body with a static or kinematic
// one, walking all contacts again after each impact it handles: a heap on the
// floor keeps it busy. A body that moves less than its thinnest half-width
// (relative to the other) cannot pass through anything within the slice, so
// it stops being a bullet for the slice and its contact with a static or
// kinematic body sits the pass out. Fast bodies keep their continuous
// collision, and turn the pass on.
void Space::postSolve(b2Contact* contact) {
    // The first call after the collision pass closes the list of pressed contacts. It is sorted
    // once here because the binary search below depends on it.
    if (_phase == SlicePhase::COLLIDE) {
        _phase = SlicePhase::SOLVE;
        std::sort(_pressed.begin(), _pressed.end());
    }
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    bool dynamicA = ba->GetType() == b2_dynamicBody, dynamicB = bb->GetType() == b2_dynamicBody;
    for (b2Body* body : {ba, bb}) {
        if (body->GetType() != b2_dynamicBody || !body->IsBullet()) continue;
        Body* owner = reinterpret_cast<Body*>(body->GetUserData().pointer);
        // Both half-widths count against another dynamic body: with 0.10 of its own and 0.05 for
        // the thinnest, a travel of 0.12 is within 0.15 and the body stops being a bullet, while
        // 0.20 keeps it one.
        if (owner->travel(_slice) <= owner->_thin + _thinnestDynamic) {
            body->SetBullet(false);
            // Kept in step with the flag just changed on the Box2D body.
            owner->_b2Bullet = false;
        }
    }
    // What follows concerns a dynamic body against a static or kinematic one.
    if (dynamicA == dynamicB) return;
    b2Body* moving = dynamicA ? ba : bb;
    if (moving->IsBullet()) return;
    Body* mover = reinterpret_cast<Body*>(moving->GetUserData().pointer);
    // A kinematic body moves too, so its travel is added as if the two were closing head on: 0.04
    // plus 0.03 is 0.07, too much for a half-width of 0.05, though 0.04 alone would pass.
    float travel = mover->travel(_slice);
    if (b2Body* other = dynamicA ? bb : ba; other->GetType() == b2_kinematicBody)
        travel += reinterpret_cast<Body*>(other->GetUserData().pointer)->travel(_slice);
    // Written as a negated comparison so that a NaN travel also keeps continuous collision.
    if (!(travel <= mover->_thin)) return;
    if (std::binary_search(_pressed.begin(), _pressed.end(), contact)) return;
    // The plain solve is already done, so disabling the contact now affects just the rest of this
    // slice; step() enables it again afterwards.
    contact->SetEnabled(false);
    _optedOut.push_back(contact);
}

int Space::contactCount() const { return _world->GetContactCount(); }

// Decides whether Box2D may create a contact for two fixtures. The filters are consulted first, by
// the sensing rule if either shape is a sensor and by the collision rule otherwise, and then the
// groups.
bool Space::shouldCollide(b2Fixture* fa, b2Fixture* fb) const {
    if (_world->GetContactCount() >= MAX_CONTACTS) {
        // The flag keeps a full world from logging a line for each refused pair.
        if (!_contactLimitLogged)
            LOG("ERROR - physics world holds ", MAX_CONTACTS, " touching pairs, the most it allows: further ones are ignored");
        _contactLimitLogged = true;
        return false;
    }
    Shape* sa = shapeOf(fa);
    Shape* sb = shapeOf(fb);
    bool sensor = sa->sensorEnabled() || sb->sensorEnabled();
    if (sensor ? !sa->filter().shouldSense(sb->filter()) : !sa->filter().shouldCollide(sb->filter())) return false;
    // A shape's own group takes the place of its body's; the result may be null when neither has
    // one.
    const InteractionGroup* ga = sa->group() ? sa->group().get() : bodyOf(fa)->group().get();
    const InteractionGroup* gb = sb->group() ? sb->group().get() : bodyOf(fb)->group().get();
    return InteractionGroup::allows(ga, gb);
}

// Queues ONGOING for pairs that were already touching before this step. A pair with two collisions
// and one sensor contact gets three events: COLLISION, SENSOR and ANY, one each however many
// contacts there are.
void Space::queueOngoing() {
    bool wanted = std::any_of(_listeners.begin(), _listeners.end(),
                              [](auto& l) { return l->event() == CbEvent::ONGOING; });
    if (!wanted) return;
    for (auto& [key, st] : _pairs) {
        if (st.begunInStep == _stepCount) continue;
        auto a = st.a.lock(), b = st.b.lock();
        // One awake body is enough to keep the events coming; they pause when both sleep.
        if (!a || !b || (a->get_isSleeping() && b->get_isSleeping())) continue;
        if (st.collisions > 0) _pendingInteractions.push_back({CbEvent::ONGOING, InteractionType::COLLISION, a, b});
        if (st.sensors > 0) _pendingInteractions.push_back({CbEvent::ONGOING, InteractionType::SENSOR, a, b});
        _pendingInteractions.push_back({CbEvent::ONGOING, InteractionType::ANY, a, b});
    }
}

// Compares each body's state with that of the previous scan, so a body that falls asleep and wakes
// again within one step raises nothing.
void Space::scanSleep() {
    for (auto& body : _bodies) {
        if (!body->_b2 || body->_type == BodyType::STATIC) continue;
        bool awake = body->_b2->IsAwake();
        if (awake != body->_wasAwake) _pendingBodies.push_back({awake ? CbEvent::WAKE : CbEvent::SLEEP, body});
        body->_wasAwake = awake;
    }
}

// Hands queued events to the listeners, in rounds. A call from within a handler returns at once,
// and the events it would have delivered are picked up by the outer loop's next round.
void Space::deliver() {
    if (_locked || _delivering) return;
    if (_pendingInteractions.empty() && _pendingBodies.empty()) return;
    // The lock fails while the space is being destroyed, when no handler may be given it;
    // otherwise it keeps the space alive through the handlers.
    auto self = weak_from_this().lock();
    if (!self) return;
    _delivering = true;
    // Handlers may raise more events; they are delivered in later rounds. The
    // cap stops handlers that keep raising events from hanging the frame.
    size_t round = 0;
    while (!_pendingInteractions.empty() || !_pendingBodies.empty()) {
        if (++round > 1000) {
            LOG("ERROR - physics events dropped: handlers keep raising new ones");
            _pendingInteractions.clear();
            _pendingBodies.clear();
            break;
        }
        // Both queues are emptied before any handler runs, since handlers may add to them during
        // the loops below.
        auto interactions = std::move(_pendingInteractions);
        _pendingInteractions.clear();
        auto bodyEvents = std::move(_pendingBodies);
        _pendingBodies.clear();
        // The copy stays valid when handlers add or remove listeners. New ones join from the next
        // round; removed ones are caught by the _space checks.
        auto listeners = _listeners;

        for (auto& ev : interactions) {
            std::vector<Arbiter> arbiters;
            bool arbitersMade = false;
            // Builds the contact details the first time a listener matches the event, then reuses
            // them, so events nobody listens for cost no walk over the contact list.
            auto makeArbiters = [&] {
                if (arbitersMade) return;
                arbitersMade = true;
                // An ended pair has no contact to describe, and a body may have left the space
                // since the event was queued. The handler then gets an empty list.
                if (ev.event == CbEvent::END || !ev.a->_b2 || !ev.b->_b2 || ev.a->_spaceRaw != this ||
                    ev.b->_spaceRaw != this)
                    return;
                for (b2ContactEdge* e = ev.a->_b2->GetContactList(); e; e = e->next) {
                    if (e->other != ev.b->_b2 || !e->contact->IsTouching()) continue;
                    b2Contact* c = e->contact;
                    bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
                    if (!typeMatches(ev.kind, sensor)) continue;
                    // Box2D's A and B need not follow the event's order, so normal and shapes are
                    // arranged to run from ev.a to ev.b.
                    bool aFirst = bodyOf(c->GetFixtureA()) == ev.a.get();
                    Arbiter arb;
                    arb.isSensor = sensor;
                    if (!sensor) {
                        b2WorldManifold wm;
                        c->GetWorldManifold(&wm);
                        arb.normal = aFirst ? Vec2(wm.normal.x, wm.normal.y) : Vec2(-wm.normal.x, -wm.normal.y);
                    }
                    Shape* s1 = shapeOf(aFirst ? c->GetFixtureA() : c->GetFixtureB());
                    Shape* s2 = shapeOf(aFirst ? c->GetFixtureB() : c->GetFixtureA());
                    arb.shape1 = s1->shared_from_this();
                    arb.shape2 = s2->shared_from_this();
                    arbiters.push_back(std::move(arb));
                }
            };
            for (auto& l : listeners) {
                if (l->_space != this || l->event() != ev.event) continue;
                auto* il = dynamic_cast<InteractionListener*>(l.get());
                if (!il || il->interactionType() != ev.kind || !il->handler()) continue;
                // Both orders are tried, so that int1 fits typeA whichever body has the lower
                // serial. If both bodies carry both types, the handler is called twice with the
                // bodies exchanged.
                for (int order = 0; order < 2; ++order) {
                    const auto& first = order == 0 ? ev.a : ev.b;
                    const auto& second = order == 0 ? ev.b : ev.a;
                    if (!first->hasCbType(il->typeA()) || !second->hasCbType(il->typeB())) continue;
                    makeArbiters();
                    InteractionCallback cb;
                    cb.int1 = first;
                    cb.int2 = second;
                    cb.event = ev.event;
                    cb.arbiters = arbiters;
                    // Only this callback's own copy is turned round; the shared list stays in ev.a
                    // to ev.b order for the next listener.
                    if (order == 1) {
                        for (auto& arb : cb.arbiters) {
                            arb.normal = -arb.normal;
                            std::swap(arb.shape1, arb.shape2);
                        }
                    }
                    il->handler()(cb);
                    // The handler may have removed its own listener, which must then not be called
                    // for the second order.
                    if (l->_space != this) break;
                }
            }
        }
        for (auto& ev : bodyEvents) {
            for (auto& l : listeners) {
                if (l->_space != this || l->event() != ev.event) continue;
                auto* bl = dynamic_cast<BodyListener*>(l.get());
                if (!bl || !bl->handler() || !ev.body->hasCbType(bl->cbType())) continue;
                BodyCallback cb;
                cb.body = ev.body;
                cb.event = ev.event;
                bl->handler()(cb);
            }
        }
    }
    _delivering = false;
}

// Collects every hit along the ray, nearest first. NaN input or a zero direction returns an error
// text; other unusable input, such as an origin out of range or a distance that is not positive,
// returns no error and leaves the list empty.
std::optional<std::string> Space::rayMultiCast(const Ray& ray, std::vector<RayResult>& out,
                                               const InteractionFilter* filter) const {
    out.clear();
    if (ray.origin.hasNaN() || ray.direction.hasNaN()) return std::string(NAN_VEC_ERROR);
    if (std::isnan(ray.maxDistance)) return std::string(NAN_DISTANCE_ERROR);
    if (ray.direction.x == 0 && ray.direction.y == 0) return std::string(ZERO_RAY_ERROR);
    if (!units::withinCoordinates(ray.origin) || !ray.direction.finite() || !(ray.maxDistance > 0)) return std::nullopt;
    double len = ray.direction.length();
    Vec2 dir = ray.direction * (1.0 / len);
    // An endless ray stops a little beyond the farthest place a body can be.
    double distance = std::min(ray.maxDistance, 4 * units::MAX_COORDINATE);
    Vec2 end = ray.origin + dir * distance;
    b2Vec2 p1 = units::toMetres(ray.origin), p2 = units::toMetres(end);
    // A very short ray can shrink to nothing in Box2D's floats, and its ray cast requires a length
    // above zero.
    if ((p2 - p1).LengthSquared() <= 0.0f) return std::nullopt;

    struct Hit {
        Shape* shape;
        Body* body;
        float fraction;
        b2Vec2 normal;
    };
    class Collector : public b2RayCastCallback {
    public:
        explicit Collector(const InteractionFilter* f) : filter(f) {}
        float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2& normal, float fraction) override {
            Shape* s = shapeOf(fixture);
            if (passes(filter, *s)) hits.push_back({s, bodyOf(fixture), fraction, normal});
            // Returning 1 leaves the ray at full length, so hits farther away are reported too;
            // returning the fraction would clip it there.
            return 1.0f;
        }
        const InteractionFilter* filter;
        std::vector<Hit> hits;
    } collector(filter);
    _world->RayCast(&collector, p1, p2);
    // Box2D reports hits in no useful order. Equal fractions are settled by body serial to keep
    // the result repeatable.
    std::stable_sort(collector.hits.begin(), collector.hits.end(), [](const Hit& a, const Hit& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.body->serial() < b.body->serial();
    });
    out.reserve(collector.hits.size());
    for (auto& h : collector.hits)
        out.push_back({h.shape->shared_from_this(), static_cast<double>(h.fraction) * distance,
                       Vec2(h.normal.x, h.normal.y)});
    return std::nullopt;
}

// Takes the nearest hit of the full cast. A refused ray and a ray that meets nothing both give an
// empty result.
std::optional<RayResult> Space::rayCast(const Ray& ray, const InteractionFilter* filter) const {
    std::vector<RayResult> hits;
    if (rayMultiCast(ray, hits, filter) || hits.empty()) return std::nullopt;
    return hits.front();
}

// Finds bodies that touch the circle or, with containment, bodies whose shapes accepted by the
// filter all lie within it.
void Space::bodiesInCircle(Vec2 centre, double radius, bool containment, std::vector<std::shared_ptr<Body>>& out,
                           const InteractionFilter* filter) const {
    out.clear();
    if (!units::withinCoordinates(centre) || !std::isfinite(radius) || radius <= 0 ||
        radius > 4 * units::MAX_COORDINATE)
        return;
    b2CircleShape query;
    query.m_p = units::toMetres(centre);
    query.m_radius = units::toMetres(radius);
    b2AABB box;
    box.lowerBound = query.m_p - b2Vec2(query.m_radius, query.m_radius);
    box.upperBound = query.m_p + b2Vec2(query.m_radius, query.m_radius);
    FixtureCollector found;
    _world->QueryAABB(&found, box);
    b2Transform identity;
    identity.SetIdentity();

    // A circle fits if its centre distance plus its radius stays within the query radius: 3 + 1
    // fits in 5, 4.5 + 1 does not. For a polygon the vertices suffice, because a circle is convex.
    // The slack absorbs float rounding at the rim.
    auto inside = [&](const b2Fixture* f) {
        float slack = 1e-4f;
        if (f->GetShape()->GetType() == b2Shape::e_circle) {
            auto* c = static_cast<const b2CircleShape*>(f->GetShape());
            b2Vec2 p = b2Mul(f->GetBody()->GetTransform(), c->m_p);
            return b2Distance(p, query.m_p) + c->m_radius <= query.m_radius + slack;
        }
        bool all = true;
        forEachVertex(f, [&](b2Vec2 v) { all = all && b2Distance(v, query.m_p) <= query.m_radius + slack; });
        return all;
    };

    std::vector<Body*> bodies;
    for (b2Fixture* f : found.fixtures) {
        if (!passes(filter, *shapeOf(f))) continue;
        if (b2TestOverlap(&query, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform()))
            bodies.push_back(bodyOf(f));
    }
    sortBodies(bodies);
    for (Body* b : bodies) {
        // The search above needs just one overlapping fixture, so the body's whole fixture list is
        // checked here, including those outside the query box.
        if (containment) {
            bool all = true;
            for (b2Fixture* f = b->_b2->GetFixtureList(); f && all; f = f->GetNext())
                if (passes(filter, *shapeOf(f))) all = inside(f);
            if (!all) continue;
        }
        out.push_back(b->shared_from_this());
    }
}

// Works like bodiesInCircle() for a rectangle. With strict set a shape itself must overlap the
// area; without it the shape's bounding box is enough, so a slanted polygon can count when just an
// empty corner of its box reaches in.
void Space::bodiesInAABB(const AABB& area, bool containment, bool strict, std::vector<std::shared_ptr<Body>>& out,
                         const InteractionFilter* filter) const {
    out.clear();
    if (!area.finite()) return;
    // Accepts corners in either order: minX 10 with maxX 4 gives x0 = 4 and x1 = 10.
    double x0 = std::min(area.minX(), area.maxX()), x1 = std::max(area.minX(), area.maxX());
    double y0 = std::min(area.minY(), area.maxY()), y1 = std::max(area.minY(), area.maxY());
    if (!units::withinCoordinates({x0, y0}) || !units::withinCoordinates({x1, y1})) return;
    b2AABB box;
    box.lowerBound = units::toMetres(Vec2(x0, y0));
    box.upperBound = units::toMetres(Vec2(x1, y1));
    FixtureCollector found;
    _world->QueryAABB(&found, box);

    b2PolygonShape query;
    b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
    // An area without width or height would give a degenerate polygon, so the query shape keeps a
    // small minimum size.
    half.x = std::max(half.x, 1e-4f);
    half.y = std::max(half.y, 1e-4f);
    query.SetAsBox(half.x, half.y, 0.5f * (box.lowerBound + box.upperBound), 0.0f);
    b2Transform identity;
    identity.SetIdentity();
    float slack = 1e-4f;
    // A circle passes its radius and a vertex passes 0, so one test serves both.
    auto within = [&](b2Vec2 p, float r) {
        return p.x - r >= box.lowerBound.x - slack && p.x + r <= box.upperBound.x + slack &&
               p.y - r >= box.lowerBound.y - slack && p.y + r <= box.upperBound.y + slack;
    };
    auto inside = [&](const b2Fixture* f) {
        if (f->GetShape()->GetType() == b2Shape::e_circle) {
            auto* c = static_cast<const b2CircleShape*>(f->GetShape());
            return within(b2Mul(f->GetBody()->GetTransform(), c->m_p), c->m_radius);
        }
        bool all = true;
        forEachVertex(f, [&](b2Vec2 v) { all = all && within(v, 0); });
        return all;
    };

    std::vector<Body*> bodies;
    for (b2Fixture* f : found.fixtures) {
        if (!passes(filter, *shapeOf(f))) continue;
        bool hit = strict ? b2TestOverlap(&query, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())
                          : b2TestOverlap(box, f->GetAABB(0));
        if (hit) bodies.push_back(bodyOf(f));
    }
    sortBodies(bodies);
    for (Body* b : bodies) {
        if (containment) {
            bool all = true;
            for (b2Fixture* f = b->_b2->GetFixtureList(); f && all; f = f->GetNext())
                if (passes(filter, *shapeOf(f))) all = inside(f);
            if (!all) continue;
        }
        out.push_back(b->shared_from_this());
    }
}

// The tiny box finds candidates around the point; TestPoint() then decides on the exact shape.
void Space::bodiesUnderPoint(Vec2 point, std::vector<std::shared_ptr<Body>>& out,
                             const InteractionFilter* filter) const {
    out.clear();
    if (!units::withinCoordinates(point)) return;
    b2Vec2 p = units::toMetres(point);
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    FixtureCollector found;
    _world->QueryAABB(&found, box);
    std::vector<Body*> bodies;
    for (b2Fixture* f : found.fixtures)
        if (passes(filter, *shapeOf(f)) && f->TestPoint(p)) bodies.push_back(bodyOf(f));
    sortBodies(bodies);
    for (Body* b : bodies) out.push_back(b->shared_from_this());
}

}  // namespace physics
