/*
 * Keeps a body's state in its own fields and, while it is in a space, mirrors it to a Box2D body.
 * Setters check the value, then queue themselves on the space if its step is running, then write
 * the field and the Box2D body; getters prefer Box2D once it exists. createB2 pushes the stored
 * state out and destroyB2 copies it back, so the fields are complete between spaces. Any change to
 * shapes or type ends in applyMass, because mass, centre and extent are computed here and not left
 * to Box2D.
 */
#include "physics/Body.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/Space.h"
#include "physics/Units.h"
#include "util/Log.h"

namespace physics {

namespace {

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::STATIC: return b2_staticBody;
        case BodyType::KINEMATIC: return b2_kinematicBody;
        case BodyType::DYNAMIC: break;
    }
    return b2_dynamicBody;
}

// The limit holds for each axis by itself, so a diagonal speed may exceed MAX_SPEED in length. NaN
// and infinity fail.
bool goodSpeed(Vec2 v) {
    return v.finite() && std::abs(v.x) <= units::MAX_SPEED && std::abs(v.y) <= units::MAX_SPEED;
}

bool goodAngle(double a) { return std::isfinite(a) && std::abs(a) <= 1e9; }

}  // namespace

// A refused position does not fail the call: the body is created at the origin and the caller
// still gets a valid pointer.
std::shared_ptr<Body> Body::create(BodyType type, Vec2 position) {
    if (!units::withinCoordinates(position)) {
        LOG("ERROR - body position refused: ", position.x, ",", position.y);
        position = Vec2();
    }
    return std::shared_ptr<Body>(new Body(type, position));
}

Body::Body(BodyType type, Vec2 position) : _type(type), _position(position) {
    static uint64_t nextSerial = 1;
    _serial = nextSerial++;
}

Body::~Body() = default;

// Null when changes can be made at once. Otherwise the caller defers a lambda that holds a shared
// pointer to the body, keeping it alive until then, and calls the same method again, so every
// check is repeated against the state of that moment.
Space* Body::lockedSpace() const { return _spaceRaw && _spaceRaw->locked() ? _spaceRaw : nullptr; }

void Body::set_type(BodyType type) {
    if (type == _type) return;
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), type] { self->set_type(type); });
        return;
    }
    _type = type;
    if (type == BodyType::STATIC) {
        _velocity = Vec2();
        _angularVel = 0;
    }
    if (_b2) {
        _b2->SetType(toB2(type));
        // SetType makes Box2D recompute mass from its fixtures, so the body's own figures are put
        // back. _type is already the new one here, which applyMassData depends on.
        applyMass();
        if (type != BodyType::STATIC) _b2->SetAwake(true);
        _spaceRaw->deliver();
    }
}

// Box2D keeps floats; while it has not moved the body, the exact value given is reported.
Vec2 Body::get_position() const {
    if (!_b2) return _position;
    b2Vec2 p = _b2->GetPosition();
    // The comparison is exact on purpose: any movement by the solver changes the floats, and from
    // then on the stored pixels are out of date.
    return (p.x == _b2Position.x && p.y == _b2Position.y) ? _position : units::toPixels(p);
}

void Body::set_position(Vec2 position) {
    if (!units::withinCoordinates(position)) {
        LOG("ERROR - body position refused: ", position.x, ",", position.y);
        return;
    }
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), position] { self->set_position(position); });
        return;
    }
    _position = position;
    if (_b2) {
        // The current angle is saved before _b2Angle is overwritten. If the solver had turned the
        // body, get_rotation() would afterwards find the two angles equal and report the old
        // _rotation.
        _rotation = get_rotation();
        _b2Angle = _b2->GetAngle();
        _b2Position = units::toMetres(position);
        _b2->SetTransform(_b2Position, _b2Angle);
        if (_type != BodyType::STATIC) _b2->SetAwake(true);
    }
}

double Body::get_rotation() const {
    if (!_b2) return _rotation;
    float a = _b2->GetAngle();
    return a == _b2Angle ? _rotation : static_cast<double>(a);
}

void Body::set_rotation(double radians) {
    if (!goodAngle(radians)) {
        LOG("ERROR - body rotation refused: ", radians);
        return;
    }
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), radians] { self->set_rotation(radians); });
        return;
    }
    _rotation = radians;
    if (_b2) {
        // Mirror image of set_position: the solver's position is saved before _b2Position is
        // brought level with it, or get_position() would return the old pixels.
        _position = get_position();
        _b2Position = _b2->GetPosition();
        _b2Angle = static_cast<float>(radians);
        _b2->SetTransform(_b2Position, _b2Angle);
        if (_type != BodyType::STATIC) _b2->SetAwake(true);
    }
}

Vec2 Body::get_velocity() const {
    return _b2 ? units::toPixels(_b2->GetLinearVelocity()) : _velocity;
}

void Body::set_velocity(Vec2 velocity) {
    if (!goodSpeed(velocity)) {
        LOG("ERROR - body velocity refused: ", velocity.x, ",", velocity.y);
        return;
    }
    // Static bodies ignore a velocity without a log line; set_type has already zeroed theirs.
    if (_type == BodyType::STATIC) return;
    _velocity = velocity;
    // Velocities are plain values to Box2D, safe to write during a step.
    if (_b2) _b2->SetLinearVelocity(units::toMetres(velocity));
}

double Body::get_angularVel() const {
    return _b2 ? static_cast<double>(_b2->GetAngularVelocity()) : _angularVel;
}

void Body::set_angularVel(double w) {
    if (!std::isfinite(w) || std::abs(w) > units::MAX_SPEED) {
        LOG("ERROR - body angular velocity refused: ", w);
        return;
    }
    if (_type == BodyType::STATIC) return;
    _angularVel = w;
    if (_b2) _b2->SetAngularVelocity(static_cast<float>(w));
}

void Body::set_allowRotation(bool allow) {
    if (allow == _allowRotation) return;
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), allow] { self->set_allowRotation(allow); });
        return;
    }
    _allowRotation = allow;
    if (!allow) _angularVel = 0;
    if (_b2) {
        _b2->SetFixedRotation(!allow);
        // SetFixedRotation also makes Box2D recompute the mass, so it is set again.
        applyMass();
    }
}

void Body::set_gravityScale(double scale) {
    if (!std::isfinite(scale) || std::abs(scale) > 1e6) {
        LOG("ERROR - body gravity scale refused: ", scale);
        return;
    }
    _gravityScale = scale;
    if (_b2) {
        _b2->SetGravityScale(static_cast<float>(scale));
        // Gravity does not act on a sleeping body, so it must wake to feel the new scale.
        if (_type == BodyType::DYNAMIC) _b2->SetAwake(true);
    }
}

// _bullet keeps what the caller asked for, while _b2Bullet follows what Box2D was told. gateBullet
// changes only the latter, so get_isBullet() keeps reporting the request.
void Body::set_isBullet(bool bullet) {
    _bullet = bullet;
    _b2Bullet = bullet;
    if (_b2) _b2->SetBullet(bullet);
}

void Body::measureExtent() {
    // Starts at the largest float so the first shape lowers it. A body without fixtures keeps that
    // value, and gateBullet then does not see its motion as fast.
    _thin = b2_maxFloat;
    _reach = 0;
    if (!_b2) return;
    const b2Vec2 centre = _b2->GetLocalCenter();
    for (const b2Fixture* f = _b2->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            auto c = static_cast<const b2CircleShape*>(shape);
            _thin = std::min(_thin, c->m_radius);
            _reach = std::max(_reach, (c->m_p - centre).Length() + c->m_radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto p = static_cast<const b2PolygonShape*>(shape);
            for (int i = 0; i < p->m_count; ++i) {
                // The distance from the centroid to each face, of which the smallest is the
                // half-width: a 2 by 1 metre box gives 1 and 0.5, so 0.5 plus the polygon's
                // radius.
                _thin = std::min(_thin, b2Dot(p->m_normals[i], p->m_vertices[i] - p->m_centroid) + p->m_radius);
                _reach = std::max(_reach, (p->m_vertices[i] - centre).Length() + p->m_radius);
            }
        } else {
            // Other shape kinds have no thickness to rely on, so zero makes nearly any movement
            // count as fast.
            _thin = 0;
        }
    }
}

float Body::travel(float h) const {
    return (_b2->GetLinearVelocity().Length() + std::fabs(_b2->GetAngularVelocity()) * _reach) * h;
}

void Body::gateBullet(float h, float other) {
    if (!_b2 || _b2->GetType() != b2_dynamicBody) return;
    // Moving less than that per slice, its centre cannot pass the other's
    // between two slices: the plain collision step pushes it back out.
    bool fast = !(travel(h) <= _thin + other);
    // Written as a negated "not more than" so that a NaN travel counts as fast. With 0.22 m of
    // travel and two half-widths of 0.1 m, 0.22 exceeds 0.2 and the bullet flag goes on.
    if (fast != _b2Bullet) {
        _b2Bullet = fast;
        _b2->SetBullet(fast);
    }
}

bool Body::get_isSleeping() const { return _b2 ? !_b2->IsAwake() : !_awake; }

namespace {

// How deep the pair's shapes press into each other at the two poses, in
// metres, and the way the first would go to press less.
float depthOf(b2Contact* c, const b2Transform& xfA, const b2Transform& xfB, b2Vec2& away) {
    b2Manifold m;
    // Evaluate computes the manifold afresh for the given poses, so a pose can be tried without
    // moving either body or touching the contact's stored manifold.
    c->Evaluate(&m, xfA, xfB);
    if (m.pointCount == 0) return 0;
    b2WorldManifold wm;
    wm.Initialize(&m, xfA, c->GetFixtureA()->GetShape()->m_radius, xfB, c->GetFixtureB()->GetShape()->m_radius);
    float d = 0;
    for (int i = 0; i < m.pointCount; ++i) d = std::max(d, -wm.separations[i]);
    // The world normal points from the first shape to the second, so its opposite leads the first
    // one out.
    away = -wm.normal;
    return d;
}

}  // namespace

// Works on a trial transform only; the body itself stays where it is. Pairs are gathered once from
// the present contacts, then the trial position is pushed out of them.
Vec2 Body::clearOf(Vec2 to, const std::function<bool(const Body&)>& yieldsTo) const {
    if (!_b2 || !units::withinCoordinates(to)) return to;
    struct Pair {
        b2Contact* contact;
        b2Body* other;
        bool first;  // this body's fixture is the contact's first
    };
    std::vector<Pair> pairs;
    for (b2ContactEdge* e = _b2->GetContactList(); e; e = e->next) {
        b2Body* other = e->other;
        if (other->GetType() != b2_dynamicBody || !e->contact->IsEnabled()) continue;
        if (e->contact->GetFixtureA()->IsSensor() || e->contact->GetFixtureB()->IsSensor()) continue;
        auto* body = reinterpret_cast<const Body*>(other->GetUserData().pointer);
        if (body && yieldsTo(*body)) pairs.push_back({e->contact, other, e->contact->GetFixtureA()->GetBody() == _b2});
    }
    // The body's present rotation is kept; only the position is tried.
    b2Transform at(units::toMetres(to), _b2->GetTransform().q);
    const b2Vec2 down = _b2->GetWorld()->GetGravity();
    // Backed off each pair in turn, a few rounds: a body between two settles
    // where it presses neither. Only upwards: a body that rests on this one
    // would follow it down, and sink a little further at each placement.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (const auto& p : pairs) {
            b2Vec2 away;
            const float d = p.first ? depthOf(p.contact, at, p.other->GetTransform(), away)
                                    : depthOf(p.contact, p.other->GetTransform(), at, away);
            if (!p.first) away = -away;
            // A depth within the slop is left alone because that is how resting contacts stand.
            // Without gravity the dot product is zero, so nothing is backed off at all.
            if (d <= b2_linearSlop || b2Dot(away, down) >= 0) continue;
            // Leaves the slop in place: with a slop of 0.005 m, a depth of 0.025 m moves the trial
            // position by 0.02 m.
            at.p += (d - b2_linearSlop) * away;
            moved = true;
        }
        if (!moved) break;
    }
    return units::toPixels(at.p);
}

double Body::get_mass() const {
    double m = 0;
    for (auto& s : _shapes)
        if (s->valid()) m += s->mass();
    return m;
}

void Body::applyImpulse(Vec2 impulse) {
    if (!impulse.finite()) {
        LOG("ERROR - body impulse refused: ", impulse.x, ",", impulse.y);
        return;
    }
    if (_type != BodyType::DYNAMIC) return;
    if (_b2) {
        // Box2D applies the impulse first and the resulting speed is judged after; if it is out of
        // range the old velocity is put back, though the body stays awake.
        b2Vec2 before = _b2->GetLinearVelocity();
        _b2->ApplyLinearImpulseToCenter(units::toMetres(impulse), true);
        if (!goodSpeed(units::toPixels(_b2->GetLinearVelocity()))) {
            LOG("ERROR - body impulse refused: ", impulse.x, ",", impulse.y);
            _b2->SetLinearVelocity(before);
        }
        return;
    }
    // Outside a space the same change is made by hand: an impulse of 10 on a mass of 2 adds 5
    // px/s. Without mass there is nothing to divide by and the impulse is dropped.
    double m = get_mass();
    if (m <= 0) return;
    Vec2 v = _velocity + impulse * (1.0 / m);
    if (!goodSpeed(v)) {
        LOG("ERROR - body impulse refused: ", impulse.x, ",", impulse.y);
        return;
    }
    _velocity = v;
    _awake = true;
}

void Body::applyAngularImpulse(double impulse) {
    if (!std::isfinite(impulse)) {
        LOG("ERROR - body angular impulse refused: ", impulse);
        return;
    }
    if (_type != BodyType::DYNAMIC || !_b2) return;
    float before = _b2->GetAngularVelocity();
    // Angular impulse contains a length squared, so pixels turn into metres by the square of the
    // scale.
    constexpr double PPM2 = units::PIXELS_PER_METRE * units::PIXELS_PER_METRE;
    _b2->ApplyAngularImpulse(static_cast<float>(impulse / PPM2), true);
    float after = _b2->GetAngularVelocity();
    if (!std::isfinite(after) || std::abs(after) > units::MAX_SPEED) _b2->SetAngularVelocity(before);
}

void Body::applyForce(Vec2 force) {
    if (!force.finite() || std::abs(force.x) > 1e12 || std::abs(force.y) > 1e12) {
        LOG("ERROR - body force refused: ", force.x, ",", force.y);
        return;
    }
    if (_type != BodyType::DYNAMIC || !_b2) return;
    _b2->ApplyForceToCenter(units::toMetres(force), true);
}

void Body::addShape(const std::shared_ptr<Shape>& shape) {
    if (!shape || shape->_body.lock().get() == this) return;
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), shape] { self->addShape(shape); });
        return;
    }
    if (auto previous = shape->body()) {
        // The previous body may be in another space whose step is running. The whole move then
        // waits on that space, so the shape is not listed by two bodies meanwhile.
        if (Space* s = previous->lockedSpace()) {
            s->defer([self = shared_from_this(), shape] { self->addShape(shape); });
            return;
        }
        previous->removeShape(shape);
    }
    _shapes.push_back(shape);
    shape->_body = weak_from_this();
    if (_b2) {
        shape->attach(_b2);
        applyMass();
    }
}

// False means nothing has been removed yet: either the shape is not on this body, or the removal
// is queued for the end of the step.
bool Body::removeShape(const std::shared_ptr<Shape>& shape) {
    auto it = std::find(_shapes.begin(), _shapes.end(), shape);
    if (it == _shapes.end()) return false;
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this(), shape] { self->removeShape(shape); });
        return false;
    }
    _shapes.erase(it);
    shape->_body.reset();
    if (_b2) {
        shape->detach();
        applyMass();
    }
    if (_spaceRaw) _spaceRaw->deliver();
    return true;
}

AABB Body::bounds() const {
    Vec2 p = get_position();
    double r = get_rotation();
    AABB box(p.x, p.y, 0, 0);
    // The first extend replaces the starting box instead of growing it, so the body's position
    // counts only when there are no shapes.
    bool empty = true;
    for (auto& s : _shapes) {
        AABB b = s->worldBounds(p, r);
        box.extend({b.minX(), b.minY()}, empty);
        box.extend({b.maxX(), b.maxY()}, empty);
    }
    return box;
}

void Body::translateShapes(Vec2 delta) {
    if (!units::withinCoordinates(delta)) {
        LOG("ERROR - shape move refused: ", delta.x, ",", delta.y);
        return;
    }
    // Iterates over a copy, so the loop holds if the list changes while a shape is being altered.
    // The other whole-body shape methods do the same.
    for (auto& s : std::vector<std::shared_ptr<Shape>>(_shapes)) s->translate(delta);
}

void Body::scaleShapes(double fx, double fy) {
    // A zero factor would flatten the shapes beyond recovery; negative factors pass this check.
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx == 0 || fy == 0) {
        LOG("ERROR - shape scale refused: ", fx, ",", fy);
        return;
    }
    for (auto& s : std::vector<std::shared_ptr<Shape>>(_shapes)) s->scale(fx, fy);
}

void Body::rotateShapes(double angle) {
    if (!goodAngle(angle)) {
        LOG("ERROR - shape rotation refused: ", angle);
        return;
    }
    for (auto& s : std::vector<std::shared_ptr<Shape>>(_shapes)) s->rotate(angle);
}

void Body::setShapeMaterials(const Material& material) {
    for (auto& s : std::vector<std::shared_ptr<Shape>>(_shapes)) s->setMaterial(material);
}

void Body::addCbType(CbType type) {
    // The any-body type is not stored, since hasCbType answers true for it on every body.
    if (type.isAnyBody() || hasCbType(type)) return;
    _cbTypes.push_back(type);
}

void Body::removeCbType(CbType type) { std::erase(_cbTypes, type); }

bool Body::hasCbType(CbType type) const {
    return type.isAnyBody() || std::find(_cbTypes.begin(), _cbTypes.end(), type) != _cbTypes.end();
}

void Body::setGroup(std::shared_ptr<InteractionGroup> group) {
    if (group == _group) return;
    _group = std::move(group);
    refilter();
}

void Body::set_space(const std::shared_ptr<Space>& space) {
    // A join or leave already waiting for the step's end goes first, so the
    // last request wins (a body built and removed within one step stays out).
    auto pending = _pendingIn.lock();
    // Example: a body outside any space is told to join and then to leave during one step. Current
    // and requested space are both null, so without this the leave would return early and the
    // queued join would win.
    Space* waiting = pending && _pendingChanges > 0 && pending->locked() ? pending.get() : nullptr;
    auto current = get_space();
    // A null request still goes on when the weak pointer has expired but _spaceRaw is set, so that
    // leave() gets its call.
    if (!waiting && current == space && (space || !_spaceRaw)) return;
    if (!waiting) waiting = lockedSpace();
    if (!waiting && space && space->locked()) waiting = space.get();
    if (waiting) {
        std::weak_ptr<Space> target = space;
        // Tells a request to leave from a target space that has died while waiting; in the second
        // case the body stays where it is.
        bool leaveOnly = !space;
        _pendingIn = waiting->weak_from_this();
        ++_pendingChanges;
        waiting->defer([self = shared_from_this(), target, leaveOnly] {
            --self->_pendingChanges;
            if (auto t = target.lock()) self->set_space(t);
            else if (leaveOnly) self->set_space(nullptr);
        });
        return;
    }
    // Holds the body through leave(), in case the space had the last reference to it.
    auto self = shared_from_this();
    if (_spaceRaw) _spaceRaw->leave(*this, true);
    if (space) space->join(self);
    // Both spaces deliver only after the body has left one and joined the other.
    if (current) current->deliver();
    if (space) space->deliver();
}

// A body the solver has flung out of range keeps its last sound state, so it can
// join a space again without poisoning it.
void Body::pullState() {
    if (!_b2) return;
    // Each value is tested by itself, so one that is out of range does not discard the others.
    if (Vec2 p = get_position(); units::withinCoordinates(p)) _position = p;
    if (double a = get_rotation(); goodAngle(a)) _rotation = a;
    if (Vec2 v = units::toPixels(_b2->GetLinearVelocity()); goodSpeed(v)) _velocity = v;
    if (double w = _b2->GetAngularVelocity(); std::isfinite(w) && std::abs(w) <= units::MAX_SPEED) _angularVel = w;
    _awake = _b2->IsAwake();
}

void Body::createB2(Space& space) {
    b2BodyDef def;
    def.type = toB2(_type);
    // The floats handed over are remembered, so the getters return the exact stored values until
    // the solver moves the body.
    def.position = _b2Position = units::toMetres(_position);
    def.angle = _b2Angle = static_cast<float>(_rotation);
    if (_type != BodyType::STATIC) {
        def.linearVelocity = units::toMetres(_velocity);
        def.angularVelocity = static_cast<float>(_angularVel);
    }
    def.linearDamping = static_cast<float>(space.get_worldLinearDrag());
    def.angularDamping = static_cast<float>(space.get_worldAngularDrag());
    def.awake = _awake;
    def.fixedRotation = !_allowRotation;
    def.bullet = _bullet;
    _b2Bullet = _bullet;
    def.gravityScale = static_cast<float>(_gravityScale);
    // A plain pointer back to this object, read by clearOf; it stays valid only as long as
    // destroyB2 runs before the body dies.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _b2 = space.world().CreateBody(&def);
    for (auto& s : _shapes) s->attach(_b2);
    applyMass();
    _wasAwake = _b2->IsAwake();
}

void Body::destroyB2() {
    if (!_b2) return;
    // Must come before the Box2D body goes, since the values are read from it.
    pullState();
    b2Body* b = _b2;
    // Contacts end (and are reported) while the fixtures still point at live shapes.
    b->GetWorld()->DestroyBody(b);
    _b2 = nullptr;
    // DestroyBody has freed the fixtures, so the pointers are only dropped; detaching them would
    // touch freed memory.
    for (auto& s : _shapes) s->_fixtures.clear();
}

void Body::refreshShape(Shape& shape) {
    if (!_b2) return;
    if (Space* s = lockedSpace()) {
        // The shape is held weakly and its owner checked again when the step is over, because by
        // then it may have died or gone to another body.
        std::weak_ptr<Shape> weak = shape.weak_from_this();
        s->defer([self = shared_from_this(), weak] {
            if (auto sh = weak.lock(); sh && sh->body().get() == self.get()) self->refreshShape(*sh);
        });
        return;
    }
    shape.detach();
    shape.attach(_b2);
    applyMass();
    _spaceRaw->deliver();
}

void Body::refreshMaterial(Shape& shape) {
    if (!_b2) return;
    if (Space* s = lockedSpace()) {
        std::weak_ptr<Shape> weak = shape.weak_from_this();
        s->defer([self = shared_from_this(), weak] {
            if (auto sh = weak.lock(); sh && sh->body().get() == self.get()) self->refreshMaterial(*sh);
        });
        return;
    }
    const Material& m = shape.material();
    for (b2Fixture* f : shape._fixtures) {
        f->SetFriction(static_cast<float>(m.dynamicFriction));
        f->SetRestitution(static_cast<float>(Material::mixElasticity(m.elasticity, m.elasticity)));
    }
    // The shapes' masses are summed again, as a material can carry a new density.
    applyMass();
}

void Body::refilter() {
    if (!_b2) return;
    if (Space* s = lockedSpace()) {
        s->defer([self = shared_from_this()] { self->refilter(); });
        return;
    }
    // Group changes do not reach contacts Box2D already has; Refilter makes it ask again whether
    // each pair may collide.
    for (auto& s : _shapes)
        for (b2Fixture* f : s->_fixtures) f->Refilter();
}

void Body::applyMass() {
    applyMassData();
    // Comes second because the reach is measured from the centre of mass just set.
    measureExtent();
}

void Body::applyMassData() {
    if (!_b2 || _type != BodyType::DYNAMIC) return;
    double mass = 0, inertia = 0;
    Vec2 weighted;
    for (auto& s : _shapes) {
        if (!s->valid()) continue;
        double m, i;
        Vec2 c;
        s->massData(m, c, i);
        mass += m;
        weighted = weighted + c * m;
        inertia += i;
    }
    b2MassData md;
    // Box2D keeps floats: a mass past their range would turn the world to NaN.
    bool refused = !std::isfinite(mass) || !std::isfinite(static_cast<float>(mass));
    if (refused) LOG("ERROR - body mass refused: ", mass);
    if (refused || !(mass > 0)) {
        // No mass to speak of: Box2D's own fallback of one unit, no turning.
        md.mass = 0;
        md.center.SetZero();
        md.I = 0;
        _b2->SetMassData(&md);
        return;
    }
    Vec2 centre = weighted * (1.0 / mass);
    // Moves the inertia from the body origin to the centre of mass: mass 2 with its centre 3 px
    // away and inertia 20 leaves 20 - 2 * 9 = 2.
    double aboutCentre = inertia - mass * centre.lengthSquared();
    constexpr double PPM2 = units::PIXELS_PER_METRE * units::PIXELS_PER_METRE;
    md.mass = static_cast<float>(mass);
    md.center = units::toMetres(centre);
    float shift = md.mass * b2Dot(md.center, md.center);
    // Box2D expects inertia about the body origin, so the shift is added back in metres.
    md.I = shift + static_cast<float>(aboutCentre / PPM2);
    // Box2D subtracts the shift again in floats and asserts the rest is positive.
    if (!(aboutCentre > 0) || !std::isfinite(md.I) || !(md.I - shift > 0)) md.I = 0;
    if (!std::isfinite(md.mass) || !md.center.IsValid()) return;
    _b2->SetMassData(&md);
}

// Box2D holds its own copy of the damping from createB2, so a changed drag in the space reaches
// the body only through this call.
void Body::applyDrag() {
    if (!_b2 || !_spaceRaw) return;
    _b2->SetLinearDamping(static_cast<float>(_spaceRaw->get_worldLinearDrag()));
    _b2->SetAngularDamping(static_cast<float>(_spaceRaw->get_worldAngularDrag()));
}

}  // namespace physics
