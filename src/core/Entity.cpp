/*
 * Ties one placed object to its class, image, tile and optional physics body. Creation builds the
 * object, then hooks it to its class's events and global tags. Each frame think runs the class's
 * behaviours, carries attachments along, drops the collisions gathered so far and steps the
 * animation, while preRender writes the result into the tile. Position and rotation come from the
 * body when it drives the object, else from the stored display values. reset restores the starting
 * state, and cleanup releases what creation hooked up; a null entityClass marks a cleaned object,
 * which is why so many methods test it first and test it again after running behaviours.
 */
#include "core/Entity.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "appstate/BuilderState.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "core/Perms.h"
#include "display/Bitmap.h"
#include "display/Clock.h"
#include "display/Sprite.h"
#include "display/Tile.h"
#include "events/EntityClassEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/components/Mailbox.h"
#include "logic/logic/Global.h"
#include "model/BehaviorComponent.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/StateEntries.h"
#include "sim/CollisionListenerRegistry.h"
#include "sim/ISim.h"
#include "appstate/Grid.h"
#include "render/Profiler.h"
#include "util/Log.h"
#include "core/MailboxList.h"
#include "core/MessageRegistry.h"
#include "server/NetworkRegistry.h"
#include "util/Numbers.h"

namespace core {

namespace {

// The engine is seeded once, on the first call, and then shared by later calls. Results lie from 0
// up to but not including 1.
double defaultRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    static std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(engine);
}

int32_t trunc32(double v) { return util::toInt32Checked(v); }

// A whole-valued double as an integer, so records and queries read "3", not "3.0".
nlohmann::ordered_json number(double v) {
    // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing. 3.0 becomes 3,
    // 2.5 stays a double, and NaN or infinity fails the first test before the cast could
    // misbehave.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) return static_cast<int64_t>(v);
    return v;
}

std::shared_ptr<game::Level> currentLevel() { return game::World::get_instance()->currentLevel; }

// A class with no persistence value counts as persistent; it takes an explicit PERSISTENCE_NONE to
// opt out.
bool isPersistent(const EntityClass& cls) {
    return !(cls.persistence && *cls.persistence == EntityClass::PERSISTENCE_NONE);
}

}  // namespace

int32_t Entity::nameCount = 1;
// Added to the saved grid position by saveParams when the world's vantrelVersion is below 2.
int32_t Entity::legacyOffsetX = 10;
int32_t Entity::legacyOffsetY = 5;
// Replaceable source of random numbers; hash draws the last part of an object's key from it.
std::function<double()> Entity::random = defaultRandom;

// Creation has two phases because a constructor cannot hand out a shared pointer to its own
// object. The image's back reference, the listeners and the global registration all need one, so
// they wait until make_shared has returned. An Entity built directly would lack all three.
Entity::Ptr Entity::create(std::shared_ptr<EntityClass> entityClass, int32_t x, int32_t y,
                           std::shared_ptr<assets::Image> image, int32_t levelId) {
    auto entity = std::make_shared<Entity>(std::move(entityClass), x, y, std::move(image), levelId);
    if (entity->_image) entity->_image->entity = entity;
    entity->subscribe();
    entity->registerForGlobalUpdates(entity->entityClass);
    return entity;
}

Entity::Entity(std::shared_ptr<EntityClass> cls, int32_t x, int32_t y, std::shared_ptr<assets::Image> image,
               int32_t levelId)
    : _levelId(levelId) {
    // Without a class the object gets a new one, made from the image's bitmap (null if there is no
    // image) on the current editing layer, so entityClass can be used freely below.
    if (!cls) {
        auto bitmap = image ? image->get_bitmapData() : nullptr;
        cls = EntityClass::create(bitmap, Grid::get_editingLayer());
    }
    entityClass = std::move(cls);
    // _image is still null here, so setDisplayPos cannot place it; the image is positioned by hand
    // two steps later.
    setDisplayPos(x, y);
    _image = std::move(image);
    if (_image) _image->setPos(trunc32(displayPos.x), trunc32(displayPos.y));
    name = util::str("Object ", nameCount);
    nameCount = util::wrapAdd(nameCount, 1);
    tile = std::make_shared<display::Tile>(entityClass->rectangleIndex);
    tile->tileset = entityClass->tileset;
    if (_image) {
        tile->originX = _image->boundCenter.x;
        tile->originY = _image->boundCenter.y;
    }
    // Balanced by the decrement at the end of cleanup, not by the destructor.
    ++util::Profiler::entities;
}

Entity::~Entity() = default;

Entity::Ptr Entity::selfEntity() { return std::static_pointer_cast<Entity>(self()); }

void Entity::subscribe() {
    auto me = selfEntity();
    auto& cls = entityClass;
    using E = events::EntityClassEvent;
    cls->addEventListener(E::BEHAVIORS_ADDED, display::Listener(me, &Entity::onBehaviorsAdded), false, 0, true);
    cls->addEventListener(E::GLOBAL_CHANGED, display::Listener(me, &Entity::onGlobalChanged), false, 0, true);
    cls->addEventListener(E::PHYSICS_CHANGED, display::Listener(me, &Entity::onPhysicsChanged), false, 0, true);
    if (auto classImage = cls->get_image()) {
        classImage->addEventListener(E::BITMAP_BOUNDS_CHANGED, display::Listener(me, &Entity::onBitmapBoundsChanged),
                                     false, 0, true);
        // Remembers which image carries the listener. The class may hold another image by the time
        // unsubscribe runs, and the listener has to come off this one.
        _subscribedImage = classImage;
    }
    cls->addEventListener(E::GAME_LAYER_REMOVED, display::Listener(me, &Entity::onGameLayerRemoved), false, 0, true);
    cls->addEventListener(E::GAME_LAYER_ADDED, display::Listener(me, &Entity::onGameLayerAdded), false, 0, true);
    cls->addEventListener(E::BITMAP_CHANGED, display::Listener(me, &Entity::onBitmapChanged), false, 0, true);
}

// Has to run while entityClass is still set, since it is dereferenced without a test; cleanup
// therefore calls it before letting go of the class. A class image that has since died is skipped.
void Entity::unsubscribe() {
    auto me = selfEntity();
    auto& cls = entityClass;
    using E = events::EntityClassEvent;
    cls->removeEventListener(E::BEHAVIORS_ADDED, me, &Entity::onBehaviorsAdded);
    cls->removeEventListener(E::GLOBAL_CHANGED, me, &Entity::onGlobalChanged);
    cls->removeEventListener(E::PHYSICS_CHANGED, me, &Entity::onPhysicsChanged);
    if (auto classImage = _subscribedImage.lock())
        classImage->removeEventListener(E::BITMAP_BOUNDS_CHANGED, me, &Entity::onBitmapBoundsChanged);
    cls->removeEventListener(E::GAME_LAYER_REMOVED, me, &Entity::onGameLayerRemoved);
    cls->removeEventListener(E::GAME_LAYER_ADDED, me, &Entity::onGameLayerAdded);
    cls->removeEventListener(E::BITMAP_CHANGED, me, &Entity::onBitmapChanged);
}

// --- properties ---

std::shared_ptr<assets::Image> Entity::set_image(std::shared_ptr<assets::Image> image) {
    _image = std::move(image);
    if (_image) _image->setPos(trunc32(displayPos.x), trunc32(displayPos.y));
    return _image;
}

// Follows the same rule as the early return in reset: during play a persistent object keeps its
// state, while in the editor anything may be reset.
bool Entity::get_canReset() const {
    if (BuilderState::get_editing() || !entityClass) return true;
    return !isPersistent(*entityClass);
}

// Hands back the requested value even when there is no body and nothing was switched, so the
// result does not tell whether the call took effect.
bool Entity::set_physicsActive(bool value) {
    if (!physics) {
        LOG("ERROR - cannot switch physics of entity without body:", toString());
        return value;
    }
    physics->set_active(value);
    return value;
}

// Having a body is not enough. One that merely collides, with a class that neither moves nor
// renders dynamically, leaves the position to displayPos unless the object is an attachment.
bool Entity::physicsDriven() const {
    if (!physics || !entityClass) return false;
    return entityClass->get_moves() || entityClass->dynamicRender || isAttachment();
}

// Sources are tried in order: the driving body, then runTimePos, then the display position plus
// the image's bound centre. With displayPos (100, 40) and a centre of (16, 16) the last case gives
// (116, 56).
math::Vector2D Entity::get_origin() {
    if (physicsDriven()) {
        auto pos = physics->get_pos();
        // The remaining network error is taken off the body's position: a body at x = 50 with an
        // error of 3 reports 47. think reduces the matter further through updateNetworkError.
        if (physics->hasNetworkError()) pos.subtract(physics->networkError);
        return pos;
    }
    if (runTimePos) return *runTimePos;
    math::Vector2D o = displayPos;
    if (_image) o.addXY(_image->boundCenter.x, _image->boundCenter.y);
    return o;
}

// Where attachments are carried to. It differs from get_origin in reading get_fastPos, so they
// follow the body itself and not its whole-pixel steps.
math::Vector2D Entity::carryPoint() {
    if (!physicsDriven()) return get_origin();
    auto pos = physics->get_fastPos();
    if (physics->hasNetworkError()) pos.subtract(physics->networkError);
    return pos;
}

// Unlike get_origin, neither the network error nor runTimePos enters this result.
math::Vector2D Entity::get_fastOrigin() {
    if (physicsDriven()) return physics->get_fastPos();
    math::Vector2D o = displayPos;
    if (_image) o.addXY(_image->boundCenter.x, _image->boundCenter.y);
    return o;
}

// Without a body the angle lives in spriteRot; rotate writes to whichever of the two is in use.
int32_t Entity::get_rot() { return physics ? physics->get_rot() : spriteRot; }

// The body's queries are not const; the object only reads through them.
bool Entity::hasBody() const { return physics != nullptr; }
// An object without a body reports itself as sleeping.
bool Entity::bodySleeping() const { return !physics || physics->get_sleeping(); }
// Where the body is now: the origin follows it only in whole-pixel steps, and
// a copy placed by that would stand up to a pixel and a half off at rest.
double Entity::bodyX() const { return physics ? physics->get_fastPos().x : 0; }
double Entity::bodyY() const { return physics ? physics->get_fastPos().y : 0; }
double Entity::bodyAngularVelocity() const { return physics ? physics->getAngularVelocity() : 0; }
int32_t Entity::bodyRot() const { return physics ? physics->get_rot() : 0; }
double Entity::tileRotation() const { return tile ? tile->rotation.get() : 0.0; }

bool Entity::get_isPawn() const { return entityClass && entityClass->get_replicationPolicy() == 2; }

// Answers from the class and the attachment state, by the same condition rebuildPhysics uses to
// want a body. It can be true while hasBody is false, for instance when the object was handed to
// the collision merger.
bool Entity::hasPhysics() const {
    if (isAttachment()) return true;
    return entityClass && (entityClass->get_moves() || entityClass->collides);
}

// --- placement and identity ---

void Entity::setDisplayPos(int32_t x, int32_t y) {
    displayPos.reset(x, y);
    double cell = Grid::get_size();
    // The grid cell is the pixel position divided by the cell size and cut to a whole number: with
    // cells of 32, x = 100 gives 3.125 and so column 3.
    gridPos = math::Vector2D{static_cast<double>(trunc32(x / cell)), static_cast<double>(trunc32(y / cell))};
    key = hash(trunc32(gridPos.x), trunc32(gridPos.y));
    if (_image) _image->setPos(trunc32(displayPos.x), trunc32(displayPos.y));
}

const std::string& Entity::hash(int32_t x, int32_t y) {
    // Built on the first call and kept, so later calls ignore their arguments and the key stays
    // the same when the object moves. The random part tells apart objects first placed in the same
    // cell.
    if (!_hash) _hash = util::str(x, ":", y, "-", random());
    return *_hash;
}

std::string Entity::toString() const {
    std::string className = "MISSING CLASS!";
    if (entityClass) className = entityClass->get_name() ? *entityClass->get_name() : std::string("null");
    return util::str("[Entity] ", className, " name:", name, " id:", _id, " grid:", gridPos.toString(), " dsp",
                     displayPos.toString());
}

// --- per-frame update ---

void Entity::think(double t) { think(selfEntity(), t); }

// The caller's pointer keeps the object alive throughout, even if its own behaviours remove it
// from the level.
void Entity::think(const Ptr& me, double t) {
    if (zombie || !entityClass) return;
    // A local copy holds the class while its think runs, because a behaviour may call cleanup,
    // which resets entityClass.
    auto cls = entityClass;
    running = true;
    cls->think(me, t);
    running = false;
    if (!entityClass) return;  // the behaviour cleaned the object up
    // The class's think above has already run whatever the pause state; this decides about
    // attachments, rotation and animation. A behaviour component with runWhenPaused keeps those
    // going.
    bool paused = game::World::get_instance()->paused &&
                  !(entityClass->behaviorComponent && entityClass->behaviorComponent->runWhenPaused);
    if (paused) {
        if (_mouseTarget) updateMouseTarget();
    } else if (!attachments.empty()) {
        // Iterates over a copy, since an attached object's behaviours may attach or detach and
        // change the list.
        auto list = attachments;
        for (const auto& attached : list) {
            if (attached->physics) {
                // Moved before its own think, so the attached object's behaviours already see this
                // frame's position.
                auto o = carryPoint();
                attached->physics->moveTo(o.x, o.y, true);
            }
            attached->think(t);
        }
    }
    // Cleared after the behaviours and attachments have run, so collisions recorded since the last
    // frame can still be queried during think. Clearing earlier would hide them.
    clearCollisions();
    // Tested a second time because an attached object's behaviours can also have cleaned up this
    // one.
    if (zombie || !entityClass) return;
    if (!paused) {
        if (physics && physics->isHeld()) server::StateEntries::nameAgainIfUnnamed(*this, display::Clock::getTimer());
        if (physics && (particle || entityClass->dynamicRender || isAttachment())) {
            if (physics->hasNetworkError()) physics->updateNetworkError();
            if (entityClass->get_physicsRotEnabled()) {
                int32_t r = physics->get_rot();
                // Rotating on a change alone spares the attachments a pass through rotate in
                // frames where the body has not turned. The true flag makes preRender copy the
                // angle to the tile.
                if (r != _prevRotation) {
                    rotate(r, false, true);
                    _prevRotation = r;
                }
            }
        }
        auto animation = _image ? _image->currentAnimation : nullptr;
        if (animation && (animation->running || animation->goToState == 1)) {
            _image->stepAnimation();
            wasAnimating = true;
        } else {
            wasAnimating = false;
        }
    }
    if (_mouseTarget) updateMouseTarget();
}

// Takes the tile's origin plus the object's origin minus the image centre, cutting the last two
// separately so the tile moves in whole pixels. With tile origin 16, object origin 116.7 and
// centre 16 the result is 116. The caller must have checked entityClass.
math::Vector2D Entity::tilePosition(bool ownSpriteCentre) {
    math::Vector2D c;
    auto source = ownSpriteCentre ? _image : entityClass->get_image();
    if (source) c.reset(source->boundCenter.x, source->boundCenter.y);
    auto o = get_origin();
    return math::Vector2D{tile->originX + trunc32(o.x) - trunc32(c.x), tile->originY + trunc32(o.y) - trunc32(c.y)};
}

void Entity::preRender() {
    if (!entityClass) return;
    auto& cls = *entityClass;
    // Each field is written once with its final value: a tile written back and
    // forth within a frame would count as changed every frame.
    auto animation = _image ? _image->currentAnimation : nullptr;
    // An animation supplies the current frame's rectangle; without one the class's fixed rectangle
    // and tileset are used.
    if (animation) {
        if (auto classImage = cls.get_image()) tile->tileset = classImage->tileset;
        tile->id = animation->get_currentRectIndex();
    } else {
        tile->id = cls.rectangleIndex;
        tile->tileset = cls.tileset;
    }
    auto pos = tilePosition(isAttachment());
    tile->x = pos.x;
    tile->y = pos.y;
    bool reversed = _image && _image->reversed;
    bool vertical = _image && _image->verticalFlip;
    // reversed mirrors along one axis, chosen by verticalFlip. For a scale of (2, 2) the tile gets
    // (-2, 2) without verticalFlip and (2, -2) with it. verticalFlip alone mirrors nothing.
    tile->scaleX = (reversed && !vertical) ? -currentScale.x : currentScale.x;
    tile->scaleY = (reversed && vertical) ? -currentScale.y : currentScale.y;
    // With no class image the bounds keep their previous size and merely move.
    if (auto classImage = cls.get_image()) {
        bounds.width = classImage->bounds.width * currentScale.x;
        bounds.height = classImage->bounds.height * currentScale.y;
    }
    // The tile position is treated as the centre and the bounds start at a corner: a tile at x =
    // 100 with width 40 gives bounds.x = 80.
    bounds.x = tile->x - bounds.width / 2;
    bounds.y = tile->y - bounds.height / 2;
    if (rotateImage || cls.get_physicsRotEnabled()) tile->rotation = get_rot();
    if (_image) tile->alpha = _image->get_alpha();
    // The flag is set by updateInitialScale and cleared once the body has been scaled, so a change
    // made before the body exists waits here until there is one.
    if (physics && _image && _image->physicsDirty && !isAttachment()) {
        scaleBody();
        _image->physicsDirty = false;
    }
}

// Circles and capsules take the larger factor on both axes so they stay round: a scale of (2, 3)
// is applied as (3, 3). Other colliders stretch freely. Callers make sure that physics is set.
void Entity::scaleBody() {
    const auto& collider = entityClass->collider;
    if (collider && (*collider == EntityClass::COLLIDER_CAPSULE || *collider == EntityClass::COLLIDER_CIRCLE)) {
        double s = std::max(currentScale.x, currentScale.y);
        physics->scale(s, s);
    } else {
        physics->scale(currentScale.x, currentScale.y);
    }
}

// Computes the bounds without writing to the tile, and measures from the class image's centre even
// for an attachment, where preRender uses the object's own image.
void Entity::updateBounds() {
    if (!entityClass) return;
    auto pos = tilePosition(false);
    if (auto classImage = entityClass->get_image()) {
        bounds.width = classImage->bounds.width * currentScale.x;
        bounds.height = classImage->bounds.height * currentScale.y;
    }
    bounds.x = pos.x - bounds.width / 2;
    bounds.y = pos.y - bounds.height / 2;
}

int32_t Entity::rotate(int32_t degrees, bool relative, bool rotateImageFlag) {
    int32_t d = degrees;
    if (relative) d = util::wrapAdd(get_rot(), degrees);
    // The remainder keeps its sign: a relative turn of 20 from 350 gives 370 and then 10, while
    // -450 becomes -90.
    d = d % 360;
    forward.fromRadians(d * math::Vector2D::PI_OVER_180 + forwardRadians);
    rotateImage = rotateImageFlag;
    if (physics)
        physics->set_rot(d);
    else
        spriteRot = d;
    auto list = attachments;
    // Attachments receive the original arguments, not d, so a relative turn adds to each one's own
    // angle. The copy guards against changes to the list on the way.
    for (const auto& attached : list)
        if (attached->rotateWithAttacher) attached->rotate(degrees, relative, rotateImageFlag);
    return d;
}

// An absent or unknown word leaves forwardRadians as it was.
void Entity::initForwardRadians() {
    if (!entityClass || !entityClass->forward) return;
    const auto& word = *entityClass->forward;
    if (word == "right")
        forwardRadians = FORWARD_RIGHT;
    else if (word == "down")
        forwardRadians = FORWARD_DOWN;
    else if (word == "left")
        forwardRadians = FORWARD_LEFT;
    else if (word == "up")
        forwardRadians = FORWARD_UP;
}

void Entity::resetRotation() {
    // Comes first because rotate builds the forward vector from forwardRadians.
    initForwardRadians();
    rotate(0, false, false);
}

void Entity::updateInitialScale(double x, double y) {
    initialScale.reset(x, y);
    currentScale.reset(x, y);
    if (_image) {
        double s = Grid::get_size();
        // Scales about the centre of the object's grid cell: with cells of 32 and column 3 that is
        // 16 + 96 = 112.
        _image->setScale(trunc32(s / 2 + s * gridPos.x), trunc32(s / 2 + s * gridPos.y), x, y);
        // Set before preRender, which acts on it to resize the body.
        _image->physicsDirty = true;
    }
    preRender();
}

bool Entity::isInView(const math::Bounds& view, double margin) {
    // Written as a negation so that NaN, like a negative margin, becomes 0.
    if (!(margin > 0)) margin = 0;
    // An attached object is in view when its carrier is, following the chain up to the outermost
    // one; its own bounds are not consulted.
    if (auto attacher = attachedTo.lock()) return attacher->isInView(view, margin);
    if (entityClass && entityClass->uiGlobalLayer) return true;
    const auto& b = bounds;
    // Touching the edge still counts as in view: with the right edge at 800 and a margin of 50, x
    // = 850 passes and 851 does not.
    if (b.x > view.get_right() + margin) return false;
    if (b.y > view.get_bottom() + margin) return false;
    if (b.x + b.width < view.get_left() - margin) return false;
    if (b.y + b.height < view.get_top() - margin) return false;
    return true;
}

const std::shared_ptr<display::Sprite>& Entity::get_mouseTarget() {
    // Built on first request. think updates the target's position only if it exists, so objects
    // nobody asks for one skip that work.
    if (!_mouseTarget) {
        _mouseTarget = std::make_shared<display::Sprite>();
        auto bitmap = std::make_shared<display::Bitmap>(_image ? _image->get_bitmapData() : nullptr);
        _mouseTarget->addChild(bitmap);
        _mouseTarget->set_alpha(0);
    }
    return _mouseTarget;
}

void Entity::updateMouseTarget() {
    if (!_mouseTarget || !entityClass) return;
    math::Vector2D offset;
    // Objects on the global interface layer do not scroll with the level, so their target gets no
    // scroll offset.
    if (!entityClass->uiGlobalLayer) {
        auto level = currentLevel();
        if (level && level->renderSurface) offset = level->renderSurface->scroll;
    }
    _mouseTarget->set_x(tile->x + offset.x - entityClass->imageRect.width / 2);
    _mouseTarget->set_y(tile->y + offset.y - entityClass->imageRect.height / 2);
    _mouseTarget->set_scaleX(currentScale.x);
    _mouseTarget->set_scaleY(currentScale.y);
}

// --- attachments, messages, collisions ---

void Entity::attach(const Ptr& other) {
    if (!other || !other->entityClass) return;
    auto level = currentLevel();
    if (level && level->renderSurface)
        level->renderSurface->insert(other, other->entityClass->bgGlobalLayer ? 0 : 1, true);
    // Listed before the spawn event goes out, so listeners already find it among the attachments.
    attachments.push_back(other);
    // Held locally because a listener may clean up the attached object and reset its entityClass
    // before refreshUI is called.
    auto otherClass = other->entityClass;
    events::SpawnEvent spawned(other);
    otherClass->dispatchEvent(spawned);
    otherClass->refreshUI();
    if (level) level->messageRegistry->registerAllMailboxes(other);
}

void Entity::detach(const Ptr& other) {
    auto me = selfEntity();
    if (auto level = currentLevel()) level->despawn(other);
    // Searched after despawn, which may itself have altered the list; an iterator taken earlier
    // could be stale.
    auto it = std::find(attachments.begin(), attachments.end(), other);
    if (it != attachments.end()) attachments.erase(it);
}

void Entity::detachAll() {
    auto me = selfEntity();
    // despawn may change attachments, so the loop walks a copy and the list is emptied afterwards.
    auto list = attachments;
    if (auto level = currentLevel())
        for (const auto& attached : list) level->despawn(attached);
    attachments = {};
}

void Entity::sendMessage(const std::string& message, logic::Value value, const Ptr& source) {
    if (!entityClass) {
        LOG("ERROR - cannot send message to cleaned object:", toString());
        return;
    }
    auto me = selfEntity();
    // Stored before delivery so that the mailboxes' behaviours can ask who sent the message.
    lastMessageSource = source;
    auto deliver = [&](const EntityClass& cls) {
        if (!cls.mailboxes || !cls.mailboxes->has(message)) return;
        auto boxes = cls.mailboxes->boxMap[message];  // a mailbox may change the list
        for (const auto& box : boxes) box->evaluate(me, 0, value, std::nullopt);
    };
    auto own = entityClass;
    // Ancestors are served from the nearest parent upwards and the object's own class last: for C
    // derived from B derived from A the order is B, A, C.
    for (auto a = own->parent.lock(); a; a = a->parent.lock()) deliver(*a);
    if (!entityClass) return;  // a mailbox behaviour destroyed the object
    deliver(*own);
}

void Entity::collide(const Ptr& other, int32_t ordinal) {
    if (!other) return;
    // Keyed by id, so a repeated contact with the same object replaces its entry and its ordinal.
    entityCollisions.insert_or_assign(other->get_id(), other);
    collisionOrdinals.insert_or_assign(other->get_id(), ordinal);
    if (auto cls = other->entityClass) {
        classCollisions.insert_or_assign(cls->get_id(), other);
        // Recorded under the ancestors too, so that asking for a base class finds its descendants:
        // an object of class 7 with parent 3 is stored under both 7 and 3. The latest object wins
        // for each class.
        for (auto a = cls->parent.lock(); a; a = a->parent.lock()) classCollisions.insert_or_assign(a->get_id(), other);
    }
    // Outlives clearCollisions; cleanup is what resets it.
    lastCollision = other;
    hasCollisions = true;
}

bool Entity::collidedWith(int32_t id) const { return entityCollisions.count(id) > 0; }

Entity::Ptr Entity::collidedWithClass(int32_t classId) const {
    auto it = classCollisions.find(classId);
    return it == classCollisions.end() ? nullptr : it->second;
}

void Entity::clearCollisions() {
    if (hasCollisions) {
        entityCollisions = {};
        collisionOrdinals = {};
        classCollisions = {};
    }
    hasCollisions = false;
}

// Walks to the topmost ancestor first, then registers tags on the way down. cleanup undoes this
// over the same chain of classes.
void Entity::registerForGlobalUpdates(const std::shared_ptr<EntityClass>& cls) {
    if (!cls) return;
    if (auto p = cls->parent.lock()) registerForGlobalUpdates(p);
    if (cls->behaviorComponent) {
        auto me = selfEntity();
        for (const auto& tag : cls->behaviorComponent->globalTags) logic::logic::Global::registerEntity(me, tag);
    }
}

void Entity::onBehaviorsAdded(display::Event&) {
    if (auto level = currentLevel()) level->makeSmartObject(selfEntity());
}

void Entity::onGlobalChanged(display::Event&) { registerForGlobalUpdates(entityClass); }

// --- the record, saving and destroying ---

Entity::Json Entity::saveParams() const {
    auto world = game::World::get_instance();
    bool legacy = world->vantrelVersion < 2;
    Json p = Json::object();
    p["entity_class_id"] = entityClass ? entityClass->get_id() : 0;
    p["game_id"] = world->id;
    // In a legacy world a grid position of (3, 3) is saved as (13, 8).
    p["grid_pos_x"] = number(gridPos.x + (legacy ? legacyOffsetX : 0));
    p["grid_pos_y"] = number(gridPos.y + (legacy ? legacyOffsetY : 0));
    p["level_id"] = _levelId;
    p["name"] = name;
    // Saves the initial scale, so changes made to currentScale at run time stay out of the record.
    p["scale_x"] = number(initialScale.x);
    p["scale_y"] = number(initialScale.y);
    return p;
}

void Entity::save() {
    if (!Perms::get_canSave()) {
        LOG("[WARN] no permission to update entity, skipping...");
        return;
    }
    auto me = selfEntity();
    auto client = server::RESTClient::create("entity", _id);
    client->addEventListener(server::RESTClientEvent::FAILURE, me, &Entity::saveHandler);
    client->addEventListener(server::RESTClientEvent::SUCCESS, me, &Entity::saveHandler);
    // An id of 0 or less means the object has no saved record yet. saveHandler takes the id from
    // the reply, and later saves then become updates.
    client->invoke(_id > 0 ? "update" : "new", saveParams());
}

void Entity::destroy() {
    if (!Perms::get_canSave()) {
        LOG("[WARN] no permission to update entity, skipping...");
        return;
    }
    auto me = selfEntity();
    auto client = server::RESTClient::create("entity", _id);
    client->addEventListener(server::RESTClientEvent::FAILURE, me, &Entity::saveHandler);
    client->addEventListener(server::RESTClientEvent::SUCCESS, me, &Entity::saveHandler);
    // Asks the server to remove the record; the object itself stays as it is, since cleanup is a
    // separate step. Replies go through the same handler as those of save.
    client->invoke("destroy", Json());
}

void Entity::saveHandler(server::RESTClientEvent& event) {
    const Json& response = event.response;
    if (response.is_object() && response.contains("id") && response["id"].is_number()) {
        double id = response["id"].get<double>();
        // Adopted before the event is passed on, so listeners on the object see the new id.
        // Replies without a positive numeric id leave the old one in place.
        if (id > 0) _id = util::toInt32Checked(id);
    }
    auto me = selfEntity();
    dispatchEvent(event);
}

// --- physics, reset, cleanup, networking ---

void Entity::rebuildPhysics(const std::shared_ptr<sim::ISim>& sim) {
    if (!entityClass) return;
    auto me = selfEntity();
    auto& cls = *entityClass;
    // A running animation is stopped and the image reverted before the body is built.
    if (_image && _image->currentAnimation && _image->currentAnimation->running) {
        _image->currentAnimation->reset();
        _image->revert();
    }
    if (physics) {
        if (sim) sim->destroyPhysics(physics);
        physics->cleanup();
        physics.reset();
    }
    bool attached = isAttachment();
    bool built = false;
    if (attached || cls.get_moves() || cls.collides) {
        if (!sim) {
            LOG("ERROR - no physics world to build a body in:", toString());
        } else {
            auto& merger = sim->collisionMerger;
            // Merging is for plain scenery: solid, unmoving rectangles with a saved id and no
            // behaviours on the class or its ancestors.
            bool merge = !cls.behaviorComponent && cls.solid && !cls.get_moves() && cls.collider &&
                         *cls.collider == EntityClass::COLLIDER_RECTANGLE && !cls.ancestorHasBehaviors() &&
                         sim::CollisionMerger::blacklistedEntityIds.count(_id) == 0 && _id > 0;
            if (merge && merger) {
                merger->entities.insert_or_assign(me, false);
                // A merged object has no body of its own, so physics stays null and the rotation
                // reset below is skipped.
                return;
            }
            // It may have been merged before its class changed; left in there it would be counted
            // twice, once merged and once with its own body.
            if (merger) merger->entities.erase(me);
            physics = std::make_shared<NapePhysics>(trunc32(displayPos.x), trunc32(displayPos.y));
            if (cls.collider && *cls.collider == EntityClass::COLLIDER_CAPSULE) physics->compoundShape = true;
            // An attachment's body is added with both flags off, whatever its class says about
            // colliding and being solid.
            if (attached)
                sim->addBody(me, false, false);
            else
                sim->addBody(me, cls.collides, cls.solid);
            if (physics && (currentScale.x != 1 || currentScale.y != 1)) scaleBody();
            auto registry = sim::CollisionListenerRegistry::get_instance();
            // A collision listener may have been registered for this id before the body existed;
            // its type is put on the new body here.
            if (physics && registry->hasPendingRegistration(_id))
                if (auto type = registry->collisionTypeForEntityId(_id)) physics->addCbType(*type);
            built = physics != nullptr;
        }
    }
    initForwardRadians();
    rotate(0, false, false);
    // rotate has just cleared rotateImage, so preRender might not copy the angle, and the tile
    // would go on showing the old one.
    if (built) tile->rotation = 0;
}

void Entity::onPhysicsChanged(display::Event&) {
    auto level = currentLevel();
    if (!level) return;
    auto me = selfEntity();
    level->handleDynamic(me);
    rebuildPhysics(level->simulator);
}

void Entity::onBitmapChanged(display::Event&) {
    if (_image && entityClass && entityClass->get_image())
        _image->set_bitmapData(entityClass->get_image()->get_bitmapData());
}

void Entity::onBitmapBoundsChanged(display::Event&) {
    if (!entityClass || !entityClass->get_image()) return;
    // The tile's origin enters tilePosition, so preRender has to follow to move the tile and its
    // bounds.
    tile->originX = entityClass->get_image()->boundCenter.x;
    tile->originY = entityClass->get_image()->boundCenter.y;
    preRender();
}

void Entity::onGameLayerRemoved(display::Event&) {
    auto level = currentLevel();
    if (level && level->renderSurface && entityClass)
        level->renderSurface->remove(selfEntity(), entityClass->displayLayer(), false);
}

void Entity::onGameLayerAdded(display::Event&) {
    auto level = currentLevel();
    if (level && level->renderSurface && entityClass)
        level->renderSurface->insert(selfEntity(), entityClass->displayLayer(), false);
}

void Entity::updateNetworking() {
    if (!entityClass || !entityClass->networkEnabled) return;
    auto me = selfEntity();
    auto registry = util::NetworkRegistry::get_instance();
    // reset calls this for objects that may already be registered, hence removal before adding.
    // Policy 2 then marks a pawn and 1 a shared object; other values get neither.
    registry->unregisterEntity(me);
    registry->registerEntity(me);
    if (entityClass->get_replicationPolicy() == 2)
        registry->setPawn(me);
    else if (entityClass->get_replicationPolicy() == 1)
        registry->setShared(me);
}

void Entity::reset(bool rebuild, bool includeAncestors) {
    if (!entityClass) {
        LOG("ERROR! tried to reset cleaned entity!");
        return;
    }
    auto me = selfEntity();
    auto cls = entityClass;
    matrix.identity();
    auto level = currentLevel();
    if (rebuild) rebuildPhysics(level ? level->simulator : nullptr);
    if (physics) physics->destroyed = false;
    updateNetworking();
    updateBounds();
    // During play a persistent object gets its body, network registration and bounds refreshed
    // above, but its run-time state below is left alone.
    if (!BuilderState::get_editing() && isPersistent(*cls)) {
        LOG("Skipping reset:", toString());
        return;
    }
    // Copied because a node's reset may change the class's trigger list.
    auto triggers = cls->triggers;
    for (const auto& node : triggers) node->resetEntity(me);
    if (includeAncestors)
        for (auto a = cls->parent.lock(); a; a = a->parent.lock()) {
            auto ancestorTriggers = a->triggers;
            for (const auto& node : ancestorTriggers) node->resetEntity(me);
        }
    if (level) {
        // Removed first so that repeated resets do not pile up registrations.
        level->messageRegistry->unregisterAllMailboxes(me);
        level->messageRegistry->registerAllMailboxes(me);
    }
    if (_image) _image->reset();
    // With runTimePos gone, get_origin falls back to the display position unless a body drives the
    // object.
    runTimePos.reset();
    clearCollisions();
    zombie = false;
    tile->blendMode = "normal";
    tile->colorTransform = std::nullopt;
    tile->scaleX = initialScale.x;
    tile->scaleY = initialScale.y;
    currentScale = initialScale;
}

void Entity::cleanup() {
    if (!entityClass) {
        LOG("ERROR - tried to double-clean entity:", name);
        return;
    }
    auto me = selfEntity();
    auto cls = entityClass;
    auto level = currentLevel();
    if (level && level->simulator && level->simulator->collisionMerger)
        level->simulator->collisionMerger->entities.erase(me);
    clearCollisions();
    lastCollision.reset();
    // Persistent objects stop here: they lose their collision state and merger entry but keep
    // class, image, body and listeners, and so remain usable.
    if (isPersistent(*cls)) return;
    if (cls->networkEnabled) util::NetworkRegistry::get_instance()->unregisterEntity(me);
    for (auto c = cls; c; c = c->parent.lock())
        if (c->behaviorComponent)
            for (const auto& tag : c->behaviorComponent->globalTags) logic::logic::Global::unregisterEntity(me, tag);
    unsubscribe();
    detachAll();
    // Nodes are told of the despawn only for negative ids. This runs before entityClass is reset,
    // so they can still reach the class, and over a copy because a node may change the list.
    if (_id < 0 && nodeRefs) {
        auto refs = *nodeRefs;
        for (const auto& node : refs) node->onDespawn(me);
    }
    nodeRefs.reset();
    if (_image) _image->entity.reset();
    _image.reset();
    // From here on the object counts as cleaned, and the entityClass tests in the other methods
    // turn calls away.
    entityClass.reset();
    _mouseTarget.reset();
    physics.reset();
    --util::Profiler::entities;
}

}  // namespace core
