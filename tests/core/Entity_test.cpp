/*
 * Checks the life of a single placed object: how it gets its name, grid cell and origin, how it is
 * drawn, updated, collided, attached, rebuilt, reset, cleaned up and saved. The entity takes most
 * of its rules from its EntityClass, so the tests set up a class first, place an entity of it, and
 * then read the effects on the tile, the physics body and the recording level, surface and
 * simulation of the fixture. Class events also reach the entity, which makes the order of class
 * changes and placement matter. Negative ids stand for objects made at run time and 0 for unsaved
 * ones.
 */
#include "core/Entity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "LevelStub.h"
#include "core/IPhysics.h"
#include "core/NapePhysics.h"
#include "physics/Circle.h"
#include "physics/Space.h"
#include "display/Tile.h"
#include "display/Tileset.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "core/MailboxList.h"

namespace coretest {
namespace {

using EntityTest = LevelFixture;

TEST_F(EntityTest, PlacementNamingAndTextForm) {
    // A static counter shared by all entities; set to 1 so that the unnamed objects below become
    // "Object 1" and "Object 2" whatever ran before.
    Entity::nameCount = 1;
    auto cls = makeClass(1, "Box");
    auto first = place(cls, -20, 70);
    auto second = place(cls, 100, 50);
    EXPECT_EQ(first->name, "Object 1");
    EXPECT_EQ(second->name, "Object 2");
    // Cells are 32 pixels: -20 / 32 is -0.6 and becomes 0, where rounding down would give -1, and
    // 70 / 32 becomes 2.
    EXPECT_EQ(first->gridPos.x, 0);  // truncation toward zero
    EXPECT_EQ(first->gridPos.y, 2);
    EXPECT_EQ(second->gridPos.x, 3);
    EXPECT_EQ(second->gridPos.y, 1);
    EXPECT_EQ(second->toString(), "[Entity] Box name:Object 2 id:0 grid:[3, 1] dsp[100, 50]");

    std::string key = second->key;
    // The key starts with the grid cell at placement, 100 / 32 = 3 and 50 / 32 = 1. Just the start
    // is compared, because the rest is not known to the test.
    EXPECT_EQ(key.rfind("3:1-", 0), 0u) << key;
    second->setDisplayPos(300, 300);
    // At 300 the object is in another cell, yet the key still says 3:1. It identifies the object
    // and must not be read as its position.
    EXPECT_EQ(second->key, key);  // made once, at the first placement
    EXPECT_EQ(second->get_image()->get_x(), 300);
}

TEST_F(EntityTest, ANullClassBecomesAStandByClassInTheEditingLayer) {
    // The stand-by class takes its display layer from this static value, and layer 2 is the user
    // interface layer, hence the flag checked below.
    Grid::set_editingLayer(2);
    auto e = Entity::create(nullptr, 0, 0, makeClass(1, "Src")->get_image()->clone(), 7);
    made.push_back(e);
    ASSERT_TRUE(e->entityClass);
    EXPECT_TRUE(e->entityClass->uiGlobalLayer);
}

TEST_F(EntityTest, OriginFollowsBodyRunTimePositionOrPlacement) {
    auto cls = makeClass(1, "A");
    auto e = place(cls, 64, 32);
    e->get_image()->boundCenter = display::Point(16, 16);
    // Without a body or a run-time position the origin is the placement plus the centre of the
    // bounds: 64 + 16 and 32 + 16.
    EXPECT_EQ(e->get_origin().toString(), "[80, 48]");
    e->runTimePos = math::Vector2D{5, 6};
    EXPECT_EQ(e->get_origin().toString(), "[5, 6]");
    EXPECT_EQ(e->get_fastOrigin().toString(), "[80, 48]");  // ignores the run-time position

    auto body = std::make_shared<core::NapePhysics>(10, 20);
    // The body is dynamic but the class is not rendered as such, and it is the class that decides
    // whether the body supplies the origin.
    body->body = physics::Body::create(physics::BodyType::DYNAMIC, {10, 20});
    e->physics = body;
    EXPECT_EQ(e->get_origin().toString(), "[5, 6]");  // a static class is not body-driven
    cls->dynamicRender = true;
    body->body->set_position({10.6, 20.4});
    EXPECT_EQ(e->get_origin().toString(), "[10, 20]");  // the body's stepped position
    // The fast origin keeps the fractions that get_origin cuts off, so the two can differ by
    // almost a pixel.
    EXPECT_EQ(e->get_fastOrigin().toString(), "[10.6, 20.4]");
    body->networkError.reset(2, 3);
    // The network error is taken off the whole-number position: 10 - 2 = 8 and 20 - 3 = 17.
    EXPECT_EQ(e->get_origin().toString(), "[8, 17]");
}

TEST_F(EntityTest, RotationWrapsWithTheSignAndTurnsTheForwardVector) {
    auto cls = makeClass(1, "A");
    auto e = place(cls);
    // The second argument chooses between setting and adding. Set to 370 gives 10; -370 gives -10
    // and not 350, so the sign is kept; then adding -15 to -10 gives -25.
    EXPECT_EQ(e->rotate(370, false, true), 10);
    EXPECT_EQ(e->spriteRot, 10);
    EXPECT_EQ(e->rotate(-370, false, true), -10);
    EXPECT_EQ(e->rotate(-15, true, true), -25);

    cls->forward = "up";
    e->resetRotation();
    // 270 degrees with 3.14159 for pi is 270 * 3.14159 / 180 = 4.712385. The cosine is therefore
    // about -0.000004 and not 0, and the tight tolerance would notice a more exact pi.
    EXPECT_NEAR(e->forward.x, std::cos(4.712385), 1e-12);
    EXPECT_NEAR(e->forward.y, -1, 1e-6);
    EXPECT_FALSE(e->rotateImage);

    auto child = place(cls, 0, 0, -2, "child");
    auto stiff = place(cls, 0, 0, -3, "stiff");
    child->rotateWithAttacher = true;
    // Filled in directly, without attach, so that this test involves rotation and no spawning.
    e->attachments = {child, stiff};
    child->spriteRot = 5;
    e->rotate(30, true, true);
    // The child had 5 and turns by the 30 of its attacher. Without rotateWithAttacher the other
    // object keeps its 0.
    EXPECT_EQ(child->spriteRot, 35);  // relative to its own rotation
    EXPECT_EQ(stiff->spriteRot, 0);
}

TEST_F(EntityTest, PreRenderPlacesFlipsAndScalesTheTile) {
    auto cls = makeClass(1, "A");
    // Gives the class a tileset and a rectangle index, which preRender copies to the tile.
    cls->updateGeometry();
    cls->get_image()->bounds = display::Rectangle(0, 0, 32, 32);
    cls->get_image()->boundCenter = display::Point(16, 16);
    auto e = place(cls, 64, 32);
    e->tile->originX = 16;
    e->tile->originY = 16;
    e->get_image()->boundCenter = display::Point(16, 16);
    e->currentScale.reset(2, 1);

    struct Case {
        bool reversed, vertical;
        double sx, sy;
    };
    // A vertical flip wins over a reversal: with both set, y turns negative and x stays positive.
    // With the reversal alone x turns negative.
    for (const auto& c : {Case{false, false, 2, 1}, Case{true, true, 2, -1}, Case{true, false, -2, 1}}) {
        e->get_image()->reversed = c.reversed;
        e->get_image()->verticalFlip = c.vertical;
        e->preRender();
        EXPECT_EQ(e->tile->scaleX, c.sx);
        EXPECT_EQ(e->tile->scaleY, c.sy);
    }
    EXPECT_EQ(e->tile->id, cls->rectangleIndex);
    EXPECT_EQ(e->tile->tileset, cls->tileset);
    EXPECT_EQ(e->tile->x, 80);  // origin 16 + trunc(80) - trunc(16)
    EXPECT_EQ(e->tile->y, 48);
    // The 32 by 32 sprite is scaled by 2 and 1 to 64 by 32 and lies around the origin (80, 48): 80
    // - 32 = 48 and 48 - 16 = 32.
    EXPECT_EQ(e->bounds, display::Rectangle(48, 32, 64, 32));

    e->cleanup();
    // A marker value: if preRender still worked on the cleaned object it would overwrite the -1.
    e->tile->x = -1;
    e->preRender();  // a cleaned object is left alone
    EXPECT_EQ(e->tile->x, -1);
}

TEST_F(EntityTest, ADirtyScaleReachesTheBodyAsItsColliderWants) {
    struct Case {
        const char* collider;
        double sx, sy;
    };
    // Circles and capsules cannot be stretched along one axis, so both axes get the larger factor:
    // 2 and 1 become 2 and 2. A rectangle takes the two factors as they are.
    for (const auto& c : {Case{"circle", 2, 2}, Case{"capsule", 2, 2}, Case{"rectangle", 2, 1}}) {
        auto cls = makeClass(1, "A");
        cls->collider = c.collider;
        auto e = place(cls);
        auto body = std::make_shared<core::NapePhysics>(0, 0);
        body->body = physics::Body::create();
        body->body->addShape(physics::Circle::create(4));
        e->physics = body;
        e->currentScale.reset(2, 1);
        // Changing currentScale here does not mark the sprite, so the flag is raised by hand.
        // preRender passes the scale on to the body and then lowers the flag, which saves scaling
        // on later frames.
        e->get_image()->physicsDirty = true;
        e->preRender();
        EXPECT_EQ(body->lastScaleX, c.sx) << c.collider;
        EXPECT_EQ(body->lastScaleY, c.sy) << c.collider;
        EXPECT_FALSE(e->get_image()->physicsDirty);
    }
}

TEST_F(EntityTest, IsInViewCountsTouchingEdges) {
    auto cls = makeClass(1, "A");
    auto e = place(cls);
    math::Bounds view(0, 0, 100, 100);
    struct Case {
        double x, y;
        double margin;
        bool in;
    };
    // The boxes are 10 wide in a view from 0 to 100. At x = -10 the right edge lies on 0 and
    // counts as inside; at 101 a margin of 1 moves the limit to 101, so the box just touches it.
    const Case cases[] = {
        {-10, 0, 0, true},   // ends exactly at the left edge
        {-11, 0, 0, false}, {100, 100, 0, true}, {101, 0, 0, false},
        {101, 0, 1, true},  {-20, 0, -5, false},  // a negative margin counts as 0
    };
    for (const auto& c : cases) {
        // Bounds are written directly, which separates this check from the way preRender computes
        // them.
        e->bounds = display::Rectangle(c.x, c.y, 10, 10);
        EXPECT_EQ(e->isInView(view, c.margin), c.in) << c.x << "," << c.y << " m" << c.margin;
    }
    auto ui = place(makeClass(2, "Hud", 2));
    ui->bounds = display::Rectangle(5000, 5000, 1, 1);
    // User interface objects are in view wherever their bounds lie, as they do not scroll with the
    // level.
    EXPECT_TRUE(ui->isInView(view));
    auto rider = place(cls);
    rider->attachedTo = e;
    // Inside the view by its own bounds, so the false below can come from the attacher alone.
    rider->bounds = display::Rectangle(50, 50, 1, 1);
    e->bounds = display::Rectangle(5000, 0, 1, 1);
    EXPECT_FALSE(rider->isInView(view));  // answers what its attacher answers
}

TEST_F(EntityTest, ThinkRunsBehaviourMovesAttachmentsAndClearsCollisions) {
    std::vector<std::string> log;
    auto cls = makeClass(1, "A");
    cls->triggers = {std::make_shared<RecordingTrigger>("T", &log)};
    auto e = place(cls, 0, 0, 1, "parent");
    auto rider = place(cls, 0, 0, -2, "rider");
    rider->attachedTo = e;
    auto riderBody = std::make_shared<core::NapePhysics>(0, 0);
    riderBody->body = physics::Body::create();
    rider->physics = riderBody;
    e->attachments = {rider};
    e->runTimePos = math::Vector2D{40, 50};
    auto other = place(makeClass(2, "B"), 0, 0, 9, "other");
    // Collisions are reported before the update, so that behaviour can ask about them during
    // think; think then clears them for the next step.
    e->collide(other, 2);
    ASSERT_TRUE(e->collidedWith(9));

    e->think(1.5);
    // The attacher updates first and its rider after it. Both have the same class, so the one
    // trigger runs for each.
    EXPECT_EQ(log, (std::vector<std::string>{"T@parent", "T@rider"}));
    // The rider's body is moved to the origin of its attacher, which here is the run-time
    // position.
    EXPECT_EQ(riderBody->get_fastPos().toString(), "[40, 50]");
    EXPECT_FALSE(e->collidedWith(9));
    // The flag is lowered again at the end of think, so triggers called outside an update find the
    // entity not running.
    EXPECT_FALSE(e->running);
    EXPECT_EQ(e->lastCollision.lock(), other);  // kept until reset or cleanup

    // Paused without run-when-paused: attachments are neither moved nor updated.
    log.clear();
    game::World::get_instance()->paused = true;
    e->runTimePos = math::Vector2D{1, 1};
    e->think(2);
    EXPECT_TRUE(log.empty());
    // The attacher has a new position, but the rider's body stays where the last unpaused update
    // put it.
    EXPECT_EQ(riderBody->get_fastPos().toString(), "[40, 50]");

    // A zombie does nothing.
    game::World::get_instance()->paused = false;
    e->zombie = true;
    e->think(3);
    EXPECT_TRUE(log.empty());
    e->attachments.clear();
}

TEST_F(EntityTest, BodyRotationIsCopiedOnlyWhenItChanges) {
    auto cls = makeClass(1, "A");
    cls->set_physicsRotEnabled(true);
    cls->dynamicRender = true;
    auto e = place(cls);
    auto body = std::make_shared<core::NapePhysics>(0, 0);
    body->body = physics::Body::create();
    e->physics = body;
    // The body works in radians while the entity keeps degrees, so this has to come back as 45 in
    // _prevRotation.
    body->body->set_rotation(45 * 3.14159265358979 / 180);
    e->think(0);
    EXPECT_EQ(e->_prevRotation, 45);
    EXPECT_TRUE(e->rotateImage);
    // The factor is a shortened pi / 180. The tolerance of 1e-12 is finer than its rounding, so a
    // fully precise factor in the expectation would fail.
    EXPECT_NEAR(e->forward.x, std::cos(45 * 0.01745327778), 1e-12);
}

TEST_F(EntityTest, CollisionsAreFiledByObjectClassAndAncestors) {
    auto P = makeClass(1, "P");
    auto C = makeClass(2, "C");
    C->updateParent(P);
    auto e = place(makeClass(3, "E"));
    auto c1 = place(C, 0, 0, 21, "c1");
    auto c2 = place(C, 0, 0, 22, "c2");
    e->collide(c1, 3);
    // Same class as c1, so the entry for the class is replaced while both objects stay known by
    // id.
    e->collide(c2, 1);
    EXPECT_TRUE(e->collidedWith(21));
    // The second argument of collide is kept per object id.
    EXPECT_EQ(e->collisionOrdinals[21], 3);
    EXPECT_EQ(e->collidedWithClass(1), c2);  // through the ancestor; the last one wins
    EXPECT_EQ(e->collidedWithClass(2), c2);
    // Class 3 is the class of the entity itself; it was not hit by another object of it, so there
    // is nothing to find.
    EXPECT_EQ(e->collidedWithClass(3), nullptr);
    e->clearCollisions();
    EXPECT_FALSE(e->hasCollisions);
    EXPECT_EQ(e->collidedWithClass(1), nullptr);
}

TEST_F(EntityTest, AttachFilesTheRiderAndDetachDespawnsIt) {
    std::vector<std::string> log;
    auto cls = makeClass(1, "A");
    auto riderClass = makeClass(2, "Rider");
    auto box = std::make_shared<RecordingMailbox>("R.hi", "hi", &log);
    // The mailbox makes the rider class a receiver of "hi", which is what puts an attached rider
    // into the message registry.
    riderClass->mailboxes->addMailboxForMessage("hi", box);
    auto e = place(cls, 0, 0, 1, "e");
    auto rider = place(riderClass, 0, 0, -5, "rider");
    // The link to the attacher is set before attach, which is called on the attacher with the
    // rider as argument.
    rider->attachedTo = e;
    int spawned = 0;
    display::Listener l([&](display::Event&) { ++spawned; });
    riderClass->addEventListener("spawned", l);

    e->attach(rider);
    ASSERT_EQ(surface->inserts.size(), 1u);
    EXPECT_EQ(surface->inserts[0].layer, 1);
    EXPECT_TRUE(surface->inserts[0].flag);  // tile only
    EXPECT_EQ(spawned, 1);
    // Attaching files the rider under its id and message, so messages sent to -5 can find it.
    EXPECT_EQ(level->messageRegistry->entityByIdForMsg(-5, "hi"), rider);

    auto stranger = place(riderClass, 0, 0, -6, "stranger");
    e->detach(stranger);  // not attached: still despawned, list unchanged
    EXPECT_EQ(e->attachments.size(), 1u);
    e->detach(rider);
    EXPECT_TRUE(e->attachments.empty());
    // Two despawns: the stranger, which was not attached, and the rider.
    EXPECT_EQ(level->despawned.size(), 2u);
    // The registry entry goes with the detach; left behind, it would deliver messages to a
    // despawned object.
    EXPECT_EQ(level->messageRegistry->entityByIdForMsg(-5, "hi"), nullptr);

    // The list is already empty, and detaching everything must cope with that.
    e->detachAll();
    EXPECT_TRUE(e->attachments.empty());
}

TEST_F(EntityTest, ClassEventsReachTheObject) {
    auto cls = makeClass(1, "A");
    auto e = place(cls, 0, 0, -1, "e");
    cls->addNode(nullptr);  // dispatches "addBehaviors"
    EXPECT_EQ(level->smart.size(), 1u);
    cls->updateGameLayer(5);
    ASSERT_EQ(surface->removes.size(), 1u);
    ASSERT_EQ(surface->inserts.size(), 1u);
    // The surface is told the display layer, 1, not the new game layer 5. The tile is taken out
    // and put in again once, so it is sorted afresh without being doubled.
    EXPECT_EQ(surface->inserts[0].layer, 1);
    cls->set_moves(true);  // "physicsChanged": handled as dynamic and rebuilt
    EXPECT_EQ(level->dynamic.size(), 1u);
    EXPECT_TRUE(e->physics);
    auto fresh = bitmap(8, 8);
    cls->setBitmapData(fresh);
    // The entity's own sprite, a clone, shares the new bitmap of the class instead of copying its
    // pixels.
    EXPECT_EQ(e->get_image()->get_bitmapData(), fresh);
    cls->get_image()->boundCenter = display::Point(3, 4);
    cls->get_image()->cacheBounds();  // dispatches "bitmapBoundsChanged" from the class's sprite
    EXPECT_EQ(e->tile->originX, cls->get_image()->boundCenter.x);
}

TEST_F(EntityTest, DroppedObjectsAreNotKeptAliveByTheirClass) {
    auto cls = makeClass(1, "A");
    std::weak_ptr<Entity> weak;
    {
        // Created directly and not stored in made, so that the variable is the only owner on the
        // side of the test.
        auto e = Entity::create(cls, 0, 0, cls->get_image()->clone(), 7);
        weak = e;
    }
    EXPECT_TRUE(weak.expired());
    // The class still dispatches its event; with the entity gone, this must not reach freed
    // memory.
    cls->updatePhysics();  // no listener left to call
}

TEST_F(EntityTest, RebuildPhysicsMergesOnlyPlainStaticRectangles) {
    struct Case {
        const char* name;
        int32_t id;
        bool blacklisted, behaviour, ancestorBehaviour, moves;
        bool merged;
    };
    // The first row meets the conditions for merging and each later row changes one thing. Ids of
    // 0 and below do not merge, which keeps run-time and unsaved objects out of the shared shapes.
    const Case cases[] = {
        {"plain", 12, false, false, false, false, true},
        {"blacklisted", 12, true, false, false, false, false},
        {"run-time", -3, false, false, false, false, false},
        {"unsaved", 0, false, false, false, false, false},
        {"own behaviour", 12, false, true, false, false, false},
        {"ancestor behaviour", 12, false, false, true, false, false},
        {"moving", 12, false, false, false, true, false},
    };
    for (const auto& c : cases) {
        sim->added.clear();
        sim->collisionMerger->entities.clear();
        // The list is static and outlives a case, so it is emptied before each row.
        sim::CollisionMerger::blacklistedEntityIds.clear();
        if (c.blacklisted) sim::CollisionMerger::blacklistedEntityIds[c.id] = true;
        auto parent = makeClass(1, "P");
        auto cls = makeClass(2, "C");
        cls->updateParent(parent);
        cls->collider = "rectangle";
        if (c.behaviour) cls->addNode(nullptr);
        if (c.ancestorBehaviour) parent->addNode(nullptr);
        // Written to the field and not through set_moves, so no physicsChanged event triggers a
        // rebuild ahead of the call under test.
        cls->_moves = c.moves;
        auto e = place(cls, 64, 32, c.id, c.name);
        e->rebuildPhysics(sim);
        // A merged entity has no body of its own; it is listed in the merger instead. Code that
        // uses physics has to allow for null on solid objects too.
        EXPECT_EQ(e->physics == nullptr, c.merged) << c.name;
        EXPECT_EQ(sim->collisionMerger->entities.count(e) == 1, c.merged) << c.name;
        EXPECT_EQ(sim->added.size(), c.merged ? 0u : 1u) << c.name;
        if (!c.merged) {
            auto body = std::dynamic_pointer_cast<core::NapePhysics>(e->physics);
            EXPECT_EQ(body->get_fastPos().toString(), "[64, 32]") << c.name;
        }
    }
}

TEST_F(EntityTest, RebuildPhysicsBuildsBodiesAsTheClassAsks) {
    auto capsule = makeClass(1, "Cap");
    capsule->collider = "capsule";
    capsule->set_moves(true);
    auto e = place(capsule, 0, 0, 5);
    e->currentScale.reset(1, 3);
    // Registered before the rebuild, because the body picks up the collision type of its entity id
    // while it is being built.
    auto type = sim::CollisionListenerRegistry::get_instance()->register_(5);
    e->tile->rotation = 90;
    e->rebuildPhysics(sim);
    auto body = std::dynamic_pointer_cast<core::NapePhysics>(e->physics);
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->compoundShape);
    // The scale is 1 and 3, and a capsule takes the larger factor for both axes.
    EXPECT_EQ(body->lastScaleX, 3);
    EXPECT_EQ(body->lastScaleY, 3);
    EXPECT_EQ(body->body->cbTypes(), std::vector<physics::CbType>{type});
    EXPECT_EQ(e->tile->rotation, 0);

    // Rebuilding destroys the old body first.
    e->rebuildPhysics(sim);
    EXPECT_EQ(sim->destroyed, 1);
    // The test still holds the old wrapper, so it can see that the inner body was released and not
    // just replaced.
    EXPECT_FALSE(body->body);  // cleaned up

    // An attached object collides with nothing; a class that neither moves nor
    // collides needs no body.
    auto rider = place(capsule, 0, 0, -7);
    // The attacher has to be known before the rebuild, since it is what turns collision and
    // solidity off.
    rider->attachedTo = e;
    rider->rebuildPhysics(sim);
    EXPECT_FALSE(sim->added.back().collides);
    EXPECT_FALSE(sim->added.back().solid);
    auto ghost = makeClass(3, "Ghost");
    ghost->collides = false;
    auto g = place(ghost);
    g->rebuildPhysics(sim);
    EXPECT_FALSE(g->physics);
}

TEST_F(EntityTest, PhysicsActiveNeedsABody) {
    auto e = place(makeClass(1, "A"));
    util::log::Capture cap;
    // Without a body the call logs an error and leaves it at that.
    e->set_physicsActive(false);
    EXPECT_TRUE(cap.contains("ERROR - cannot switch physics of entity without body"));
    auto body = std::make_shared<core::NapePhysics>(0, 0);
    body->body = physics::Body::create();
    auto space = physics::Space::create();
    body->body->set_space(space);
    e->physics = body;
    e->set_physicsActive(false);
    EXPECT_FALSE(body->get_active());
}

TEST_F(EntityTest, ResetRestoresResettableObjectsOnly) {
    std::vector<std::string> log;
    auto keep = makeClass(1, "Keep");
    // A persistent class is not reset during play, which the first half of this test relies on.
    keep->persistence = "global";
    keep->set_moves(true);
    auto trig = std::make_shared<RecordingTrigger>("T", &log);
    keep->triggers = {trig};
    auto e = place(keep, 64, 0, 3, "kept");
    e->zombie = true;
    e->currentScale.reset(2, 2);
    e->collide(place(keep, 0, 0, 4), 1);

    util::log::Capture cap;
    e->reset();
    EXPECT_TRUE(cap.contains("Skipping reset:[Entity] Keep name:kept"));
    // Physics is rebuilt although the rest of the reset is skipped: the flags, collisions and
    // scale set above stay as they are, and the trigger is not told.
    EXPECT_TRUE(e->physics);  // rebuilt
    EXPECT_TRUE(e->zombie);
    EXPECT_TRUE(e->hasCollisions);
    EXPECT_EQ(e->currentScale.x, 2);
    EXPECT_TRUE(trig->resets.empty());

    // The mode is static. It is set back to play mode at the end, both for the last check and for
    // the tests that follow.
    BuilderState::mode = BuilderState::BUILD_MODE;  // in edit mode every object is reset
    e->tile->blendMode = "add";
    e->runTimePos = math::Vector2D{1, 2};
    e->reset();
    EXPECT_FALSE(e->zombie);
    EXPECT_FALSE(e->hasCollisions);
    // The scale returns from the 2 set above to the initial 1.
    EXPECT_EQ(e->currentScale.x, 1);
    EXPECT_EQ(e->tile->blendMode, "normal");
    EXPECT_FALSE(e->runTimePos);
    EXPECT_EQ(trig->resets, std::vector<std::string>{"kept"});
    EXPECT_TRUE(e->get_canReset());
    BuilderState::mode = BuilderState::PLAY_MODE;
    EXPECT_FALSE(e->get_canReset());
}

TEST_F(EntityTest, CleanupEndsOnlyObjectsOfResettableClasses) {
    std::vector<std::string> log;
    auto keep = makeClass(1, "Keep");
    keep->persistence = "local";
    auto kept = place(keep, 0, 0, 3, "kept");
    kept->cleanup();
    EXPECT_TRUE(kept->entityClass);  // lives on
    util::log::Capture cap;
    // The first cleanup of a persistent object changed nothing, so a second one does not count as
    // cleaning twice.
    kept->cleanup();
    EXPECT_FALSE(cap.contains("double-clean"));

    auto plain = makeClass(2, "Plain");
    plain->addNode(nullptr);
    // A Global node of the class lists its objects under its tag.
    const logic::Node::Json tagged = {{"tag", "score:Number"}};
    // Created before the two objects are placed, so both are filed under the tag when they appear.
    auto global = logic::logic::Global::create(plain, &tagged);
    EXPECT_EQ(plain->behaviorComponent->globalTags, std::vector<std::string>{"score:Number"});
    auto spawned = place(plain, 0, 0, -4, "spawned");
    auto stored = place(plain, 0, 0, 8, "stored");
    EXPECT_EQ(logic::logic::Global::entitiesFor("score:Number").size(), 2u);
    auto n1 = std::make_shared<RecordingTrigger>("n1", &log);
    auto n2 = std::make_shared<RecordingTrigger>("n2", &log);
    spawned->nodeRefs->push_back(n1);
    spawned->nodeRefs->push_back(n2);
    // The same node is given to both objects, so its record shows which of them reported a
    // despawn.
    stored->nodeRefs->push_back(n1);
    auto rider = place(plain, 0, 0, -9, "rider");
    spawned->attachments = {rider};

    spawned->cleanup();
    stored->cleanup();
    EXPECT_EQ(n1->despawns, std::vector<std::string>{"spawned"});  // the stored object tells no node
    EXPECT_EQ(n2->despawns, std::vector<std::string>{"spawned"});
    // Class and sprite are released, so a cleaned entity must not be asked for either without a
    // null check.
    EXPECT_FALSE(spawned->entityClass);
    EXPECT_FALSE(spawned->get_image());
    EXPECT_TRUE(logic::logic::Global::entitiesFor("score:Number").empty());
    // Cleaning an object despawns what is attached to it; neither of the two cleaned objects is in
    // this list.
    EXPECT_EQ(level->despawned, std::vector<std::shared_ptr<Entity>>{rider});
    // "[Entity] " takes nine characters, so the notice stands at index 9, where the class name
    // would be.
    EXPECT_EQ(spawned->toString().find("MISSING CLASS!"), 9u);

    cap.clear();
    spawned->cleanup();
    EXPECT_TRUE(cap.contains("ERROR - tried to double-clean entity:spawned"));
    spawned->reset();
    EXPECT_TRUE(cap.contains("ERROR! tried to reset cleaned entity!"));
}

TEST_F(EntityTest, NetworkingFollowsTheReplicationPolicy) {
    auto registry = util::NetworkRegistry::get_instance();
    auto pawnClass = makeClass(1, "Pawn");
    pawnClass->set_replicationPolicy(2);
    auto sharedClass = makeClass(2, "Shared");
    sharedClass->set_replicationPolicy(1);
    auto pawn = place(pawnClass, 0, 0, 11);
    auto shared = place(sharedClass, 0, 0, 12);
    auto plain = place(makeClass(3, "Plain"), 0, 0, 13);
    // Policy 2 files the entity as a pawn, 1 as shared, and 0 leaves it out of the registry.
    for (auto& e : {pawn, shared, plain}) e->updateNetworking();
    // Counts instead of searching, so that an entity filed twice would fail the check too.
    auto listed = [](const std::vector<std::shared_ptr<Entity>>& list, const std::shared_ptr<Entity>& e) {
        return std::count(list.begin(), list.end(), e);
    };
    EXPECT_EQ(registry->entities[pawn->get_id()], pawn);
    EXPECT_EQ(listed(registry->pawnEntities, pawn), 1);
    EXPECT_EQ(registry->entities[shared->get_id()], shared);
    EXPECT_EQ(listed(registry->sharedEntities, shared), 1);
    EXPECT_EQ(registry->entities.count(13), 0u);
    EXPECT_TRUE(pawn->get_isPawn());
    // Cleanup has to take the pawn out of both the id map and the pawn list; the registry would
    // otherwise keep a reference to it.
    pawn->cleanup();
    EXPECT_EQ(listed(registry->pawnEntities, pawn), 0);
    EXPECT_EQ(registry->entities.count(11), 0u);
}

TEST_F(EntityTest, SaveParametersFollowTheProductVersion) {
    auto cls = makeClass(9, "A");
    auto e = place(cls, 100, 50, 0, "Crate");
    auto world = game::World::get_instance();
    world->id = 1881875;
    // The whole text is compared, so the set of keys, their order and the number format are fixed
    // together. The cell is 100 / 32 = 3 and 50 / 32 = 1.
    EXPECT_EQ(e->saveParams().dump(),
              R"({"entity_class_id":9,"game_id":1881875,"grid_pos_x":3,"grid_pos_y":1,"level_id":7,"name":"Crate","scale_x":1,"scale_y":1})");
    // With the version at 1 the static offsets are added to the cell: 3 + 10 = 13 and 1 + 5 = 6.
    world->vantrelVersion = 1;
    Entity::legacyOffsetX = 10;
    Entity::legacyOffsetY = 5;
    // The saved scale comes from the initial scale, not the current one, so changes during play do
    // not end up in the level.
    e->initialScale.reset(1.5, 2);
    EXPECT_EQ(e->saveParams().dump(),
              R"({"entity_class_id":9,"game_id":1881875,"grid_pos_x":13,"grid_pos_y":6,"level_id":7,"name":"Crate","scale_x":1.5,"scale_y":2})");
}

TEST_F(EntityTest, SavingWithoutRightsSendsNothing) {
    auto e = place(makeClass(9, "A"));
    util::log::Capture cap;
    e->save();
    e->destroy();
    // Saving and destroying check the permission separately, hence two warnings.
    EXPECT_EQ(cap.count("[WARN] no permission to update entity, skipping..."), 2u);
}

}  // namespace
}  // namespace coretest
