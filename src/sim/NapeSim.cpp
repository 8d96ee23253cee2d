/*
 * Runs a rigid-body space for a level and links its bodies to placed objects. addBody picks shapes
 * from the class's collider kind, sets up the body, puts it in the space and stores it in the
 * object's NapePhysics wrapper, which must already exist. The link back is a weak pointer in the
 * body's userData, written by setEntity and read by entityOf, which is how raycast2 turns a hit
 * shape into an object. update advances the space and render draws it. The drag is static and so
 * shared by the worlds, while the capsule listener is made per world when first needed.
 */
#include "sim/NapeSim.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <exception>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "core/Particle.h"
#include "game/Level.h"
#include "game/World.h"
#include "physics/Circle.h"
#include "physics/display/GraphicsCanvas.h"
#include "physics/Polygon.h"
#include "sim/BitmapDataIso.h"
#include "sim/IsoBody.h"
#include "util/Log.h"
#include "util/LogControl.h"

namespace sim {

// In engine units: 0.015 here reads as 0.15 through get_drag.
double NapeSim::_drag = 0.015;
const physics::CbType NapeSim::collisionAny = physics::CbType::create();

namespace {

constexpr const char* ENTITY_KEY = "entity";

// Density is held at 0.1 or more, so a class with density 0 still gives its shapes some mass.
physics::Material classMaterial(const core::EntityClass& cls) {
    return physics::Material(cls.restitution * NapeSim::BOUNCE_FACTOR, cls.friction, cls.friction * 2,
                             cls.density < 0.1 ? 0.1 : cls.density, cls.friction * 0.001);
}

}  // namespace

void NapeSim::install() {
    game::Level::simulatorFactory = []() -> std::shared_ptr<ISim> { return std::make_shared<NapeSim>(); };
}

NapeSim::NapeSim() {
    auto world = game::World::get_instance();
    // A gravity setting of 10 becomes 300 in the space.
    int32_t gx = util::wrapMul(world->gravityX, GRAVITY_FACTOR);
    int32_t gy = util::wrapMul(world->gravityY, GRAVITY_FACTOR);
    space = physics::Space::create({double(gx), double(gy)});
    space->set_worldLinearDrag(_drag);
    space->set_worldAngularDrag(_drag);
    // Gives the merger this world's space directly, so that it does not fall back on the current
    // level's, which need not be this one.
    collisionMerger->space = space;
    debug.thickness = 1;
    debug.drawBodies = true;
    debugDisplay = std::make_shared<display::Shape>();
}

NapeSim::~NapeSim() {
    // The listener exists only if a "player" body was ever built here.
    if (_capsuleListener) space->removeListener(_capsuleListener);
}

std::shared_ptr<core::Entity> NapeSim::entityOf(const physics::Body& body) {
    auto it = body.userData.find(ENTITY_KEY);
    if (it == body.userData.end()) return nullptr;
    // The pointer form of any_cast gives null for a value of another type instead of throwing.
    if (auto weak = std::any_cast<std::weak_ptr<core::Entity>>(&it->second)) return weak->lock();
    return nullptr;
}

void NapeSim::setEntity(physics::Body& body, const std::shared_ptr<core::Entity>& entity) {
    // Weakly: a merged collider outlives the objects it was made from.
    body.userData[ENTITY_KEY] = std::weak_ptr<core::Entity>(entity);
}

double NapeSim::set_drag(double value) {
    if (!(value >= 0)) value = 0;
    value = std::min(600.0, value);
    // An unchanged setting returns early and leaves the current space alone. A new setting of 1.5
    // is stored as 0.15 and pushed to the current level if that runs a NapeSim.
    if (value == _drag * DRAG_FACTOR) return value;
    _drag = value / DRAG_FACTOR;
    auto level = game::World::get_instance()->get_currentLevel();
    if (auto sim = level ? std::dynamic_pointer_cast<NapeSim>(level->simulator) : nullptr) {
        sim->space->set_worldAngularDrag(_drag);
        sim->space->set_worldLinearDrag(_drag);
    }
    return value;
}

void NapeSim::addParticle(const std::shared_ptr<core::Particle>& particle, bool collides, bool solid) {
    if (particle) addBody(particle->entity, collides, solid);
}

// The two flags act separately: solid decides whether the shapes are sensors, and collides decides
// whether the body gets the callback types that listeners match on.
void NapeSim::addBody(const std::shared_ptr<core::Entity>& entity, bool collides, bool solid) {
    if (!entity || !entity->entityClass) {
        LOG("ERROR - cannot build a body for an object without class");
        return;
    }
    auto wrapper = std::dynamic_pointer_cast<core::NapePhysics>(entity->physics);
    if (!wrapper) {
        LOG("ERROR - cannot build a body for an object without its body wrapper:", entity->toString());
        return;
    }
    auto& cls = *entity->entityClass;
    // The default is written back to the class, so later objects of that class find it already
    // set: a circle for classes that move, a rectangle for the others.
    if (!cls.collider) cls.collider = cls.get_moves() ? core::EntityClass::COLLIDER_CIRCLE
                                                      : core::EntityClass::COLLIDER_RECTANGLE;
    // The text "null" counts as a stated kind and means a rectangle, even for a class that moves.
    const std::string collider = *cls.collider == "null" ? core::EntityClass::COLLIDER_RECTANGLE : *cls.collider;
    const auto type = cls.get_moves() ? physics::BodyType::DYNAMIC : physics::BodyType::STATIC;
    auto body = physics::Body::create(type);
    const auto material = classMaterial(cls);

    display::Rectangle bounds;
    display::Point centre;
    int32_t boundRadius = 1;
    // The class image comes first; the object's own image is used only when the class has none.
    // With neither, the radius stays 1.
    auto image = cls.get_image() ? cls.get_image() : entity->get_image();
    if (image) {
        bounds = image->bounds;
        centre = image->boundCenter;
        boundRadius = image->boundRadius;
    }
    const double w = bounds.width, h = bounds.height;

    // Shapes wait here instead of going straight onto the body, because the polygon branch may
    // replace the body. Shapes that could not be made are null and are dropped, which the fallback
    // below relies on.
    std::vector<std::shared_ptr<physics::Shape>> shapes;
    auto add = [&](std::shared_ptr<physics::Shape> shape) {
        if (shape) shapes.push_back(std::move(shape));
    };
    const bool attached = entity->isAttachment();
    if (attached) {
        // An attachment gets a small circle whatever its class's collider kind or image size.
        add(physics::Circle::create(4));
    } else if (collider == core::EntityClass::COLLIDER_RECTANGLE) {
        add(physics::Polygon::create(physics::Polygon::rect(-w / 2, -h / 2, std::max(1.0, w), std::max(1.0, h)),
                                     material));
    } else if (collider == core::EntityClass::COLLIDER_CIRCLE) {
        add(physics::Circle::create(std::max(1, boundRadius), {}, material));
    } else if (collider == core::EntityClass::COLLIDER_PLAYER) {
        // The type and its listener are made once per world; a second listener would run the
        // friction handler twice for a contact.
        if (!capsuleFrictionType) {
            capsuleFrictionType = physics::CbType::create();
            _capsuleListener =
                physics::PreListener::create(physics::InteractionType::COLLISION, *capsuleFrictionType,
                                             physics::CbType::ANY_BODY(), &NapeSim::capsuleFrictionHandler, 0, true);
            space->addListener(_capsuleListener);
        }
        // A size that is not a number stays one, and the octagon is refused.
        double hw = std::max(w, 5.0) / 2, hh = std::max(h, 5.0) / 2;
        // A box with its corners cut by 2: a 20 by 40 sprite has hw 10 and hh 20, so the top edge
        // runs from -8 to 8 and the right side from -18 to 18. The minimum size of 5 keeps hw - 2
        // at 0.5 or more, so the edges do not cross.
        add(physics::Polygon::create({{-(hw - 2), -hh},
                                      {hw - 2, -hh},
                                      {hw, -(hh - 2)},
                                      {hw, hh - 2},
                                      {hw - 2, hh},
                                      {-(hw - 2), hh},
                                      {-hw, hh - 2},
                                      {-hw, -(hh - 2)}},
                                     material));
        body->addCbType(*capsuleFrictionType);
    } else if (collider == core::EntityClass::COLLIDER_CAPSULE) {
        // For a 20 by 60 sprite r is 10, r2 is 9, a is 20 and b is 21. The lower circle then ends
        // at 21 + 9 = 30 and the upper one at -20 - 10 = -30, which matches the sprite's height.
        double r = std::max(1.0, std::trunc(w * 0.5));
        double r2 = std::max(1.0, std::trunc(r - 0.5));
        double a = std::max(1.0, h * 0.5 - r);
        double b = std::max(1.0, h * 0.5 - r2);
        // Only the lower circle has the class material, so friction and bounce act at the feet
        // while the other two parts slide.
        add(physics::Circle::create(r2, {0, b}, material));
        add(physics::Polygon::create({{-r, -a}, {r, -a}, {r2, b}, {-r2, b}}, emptySLickMat));
        add(physics::Circle::create(r, {0, -a}, emptySLickMat));
    } else if (collider == core::EntityClass::COLLIDER_POLYGON) {
        BitmapDataIso iso(image ? image->get_bitmapData() : nullptr);
        iso.bounds = physics::AABB(bounds.x, bounds.y, w, h);
        // The lambda holds iso by reference, which works because the tracing is finished before
        // iso goes out of scope.
        auto traced = IsoBody::run([&iso](double x, double y) { return iso.iso(x, y); }, iso.bounds);
        if (traced->shapes().empty()) {
            LOG("Exception - unable to create poly collider: no outline in the sprite of ", entity->toString());
            add(physics::Circle::create(std::max(1, boundRadius), {}, material));
        } else {
            // Replaces the body made earlier, so the type has to be set again, and any setting
            // meant for every kind of collider belongs after these branches.
            body = traced;
            body->set_type(type);
            auto box = body->bounds();
            // Moves the traced outline so that its top left corner lies at (-w/2, -h/2), as with
            // the rectangle collider. With w 32 and an outline starting at x 3, the shift is -19
            // and the left edge lands at -16.
            body->translateShapes({-(box.minX() + w / 2), -(box.minY() + h / 2)});
            body->setShapeMaterials(material);
            // Traced shapes are already on the body and not in the shapes list, so the sensor loop
            // further down does not reach them.
            if (!solid)
                for (const auto& s : body->shapes()) s->setSensorEnabled(true);
        }
    }
    if (shapes.empty() && body->shapes().empty()) {
        // An unknown collider kind, or one whose size could not make a shape:
        // a body without shapes has no mass, so the object gets a plain circle.
        LOG("ERROR - no collider shape for ", entity->toString(), " (collider ", collider, "), using a circle");
        add(physics::Circle::create(std::max(1, boundRadius), {}, material));
    }

    // The shapes are laid out around the body's origin, so the origin goes to the image's centre
    // and not to displayPos itself.
    body->set_position({centre.x + entity->displayPos.x, centre.y + entity->displayPos.y});
    for (const auto& s : shapes) {
        body->addShape(s);
        s->setSensorEnabled(!solid);
    }
    body->set_allowRotation(cls.get_physicsRotEnabled());
    // Objects on the global UI layer do not fall, whatever their class says about gravity.
    if (!cls.gravityEnabled || cls.uiGlobalLayer) body->set_gravityScale(0);
    body->set_space(space);
    wrapper->body = body;
    setEntity(*body, entity);
    if (!(body->get_mass() > 0)) LOG("Error: body has no mass:", entity->toString());
    if (collides) {
        body->addCbType(collisionAny);
        body->addCbType(cls.collisionType);
        // Adds the ancestors' types as well, so a listener for a parent class also hears objects
        // of derived classes.
        for (auto p = cls.parent.lock(); p; p = p->parent.lock()) body->addCbType(p->collisionType);
    }
}

// Takes the first acceptable entry, so the result is the nearest object only as long as the space
// lists hits in order along the ray. A targetClassId of 0 accepts any class; otherwise the class
// itself or one that inherits from it matches.
std::shared_ptr<core::Entity> NapeSim::raycast2(const math::Vector2D& origin, const math::Vector2D& direction,
                                                double maxDistance, int32_t targetClassId, int32_t ignoreEntityId,
                                                bool stopAtFirst) {
    ray.origin = {origin.x, origin.y};
    ray.direction = {direction.x, direction.y};
    ray.maxDistance = maxDistance;
    rayResultList.clear();
    if (auto error = space->rayMultiCast(ray, rayResultList)) {
        LOG("ERROR - ray cast refused: ", *error);
        return nullptr;
    }
    for (const auto& result : rayResultList) {
        auto body = result.shape ? result.shape->body() : nullptr;
        auto e = body ? entityOf(*body) : nullptr;
        // Bodies without a living object, UI objects and the ignored object are passed over before
        // stopAtFirst is looked at, so they do not end the search.
        if (!e || !e->entityClass || e->entityClass->uiGlobalLayer) continue;
        if (e->get_id() == ignoreEntityId) continue;
        auto& cls = *e->entityClass;
        if (targetClassId == 0 || cls.get_id() == targetClassId || cls.inheritsFrom(targetClassId)) {
            // result refers into this list and must not be used after the clear; e holds its own
            // reference to the object.
            rayResultList.clear();
            return e;
        }
        // The first object that counts was of the wrong class, so it blocks the view of anything
        // behind it.
        if (stopAtFirst) break;
    }
    rayResultList.clear();
    return nullptr;
}

void NapeSim::cleanup() { space->clear(); }

void NapeSim::destroyPhysics(const std::shared_ptr<core::IPhysics>& physics) {
    if (!physics) {
        LOG("ERROR: cannot remove null Nape physics body");
        return;
    }
    auto wrapper = std::dynamic_pointer_cast<core::NapePhysics>(physics);
    if (!wrapper || !wrapper->body) {
        LOG("ERROR: unable to remove physics from Nape Sim");
        return;
    }
    // The wrapper keeps its pointer to the body; the destroyed flag is what tells that it has left
    // the world.
    wrapper->body->set_space(nullptr);
    wrapper->destroyed = true;
}

void NapeSim::update() {
    try {
        // Advances by a fixed time and not by the time measured, so fewer calls per second make
        // the simulation run slower. An exception costs this step only, and the next update tries
        // again.
        space->step(1.0 / BuilderState::FPS, 10, 10);
    } catch (const std::exception& e) {
        LOG("ERROR - simulation exception occurred: ", e.what());
    }
}

void NapeSim::render() {
    // Joined here: a display object cannot take children while it is being made.
    if (!debugDisplay->get_parent()) addChild(debugDisplay);
    physics::GraphicsCanvas canvas(debugDisplay->get_graphics());
    debug.draw(*space, canvas);
}

// Works on the contact normal: (1, 0) is a wall and loses its friction, while (0.5, 0.87) is a
// slope shallow enough to keep it. At exactly 0.8 the contact still counts as a wall.
physics::PreFlag NapeSim::capsuleFrictionHandler(physics::PreCallback& cb) {
    const auto& normal = cb.arbiter.normal;
    LOG_DEBUG("=== capsuleFrictionHandler ===");
    LOG_DEBUG("normal: ", normal.x, ",", normal.y);
    LOG_DEBUG("swapped:", cb.swapped);
    if (!(normal.y > 0.8) && !(normal.y < -0.8)) {
        LOG_DEBUG("--- NO FRICTION ---");
        cb.arbiter.dynamicFriction = 0;
    } else if (normal.x == 0 && normal.y == -1 && !cb.swapped) {
        LOG_DEBUG("SKIP NOGGIN FRICTION..");
        cb.arbiter.dynamicFriction = 0;
    } else {
        LOG_DEBUG("+++ friction added +++");
    }
    return physics::PreFlag::ACCEPT;
}

}  // namespace sim
