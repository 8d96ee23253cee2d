// Flip, Enabled, Velocity and Material on placed objects and their bodies.
#include <cmath>

#include "PropsFixture.h"
#include "display/Tile.h"
#include "logic/properties/Enabled.h"
#include "logic/properties/Flip.h"
#include "logic/properties/Material.h"
#include "logic/properties/Physics.h"
#include "physics/Shape.h"
#include "physics/Space.h"
#include "util/Log.h"

namespace propstest {
namespace {

using namespace logic::properties;
using BodyTest = PropsTest;

// Input 0 mirrors, 1 undoes it and 2 toggles. A real change also turns the object: by half a turn
// normally, so 10 becomes 190, or to 180 minus the angle with globalAxis, so 30 becomes 150 and
// then 30 again. Asking for the state it already has leaves sprite and angle alone.
TEST_F(BodyTest, FlipMirrorsTheSpriteAndTurnsTheObjectAround) {
    struct Step {
        int32_t input;
        bool reversed;
        int32_t rot;
    };
    struct Case {
        const char* what;
        bool vertical, globalAxis;
        int32_t start;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"flip twice: the second changes nothing", false, false, 0, {{0, true, 180}, {0, true, 180}}},
        {"toggle twice comes back", false, false, 0, {{2, true, 180}, {2, false, 0}}},
        {"back when not mirrored does nothing", false, false, 20, {{1, false, 20}}},
        {"global axis mirrors the direction", false, true, 30, {{0, true, 150}, {1, false, 30}}},
        {"vertical uses the same turn", true, false, 10, {{0, true, 190}}},
    };
    // The same table runs with and without a body, as both must end at the same angle.
    for (bool withBody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withBody ? " (body)" : " (sprite)"));
            Json r = record(3, 3, {{"vertical", c.vertical}, {"globalAxis", c.globalAxis}});
            auto n = node<Flip>(Flip::PATH, &r);
            auto e = place(cls);
            if (withBody) giveBody(e, 0, 0);
            e->rotate(c.start, false, true);
            for (const auto& s : c.steps) {
                n->evaluate(e, s.input, v(7), "t", nullptr);
                EXPECT_EQ(e->get_image()->reversed, s.reversed);
                EXPECT_EQ(e->get_image()->verticalFlip, c.vertical);
                EXPECT_EQ(e->get_rot(), s.rot);
                EXPECT_EQ(sent(n).back().output, s.input);
                EXPECT_EQ(sent(n).back().value, v(7));
                EXPECT_EQ(sent(n).back().text, "t");
            }
            // Steps that change nothing still pass their signal on, so there is one entry per
            // step.
            EXPECT_EQ(sent(n).size(), c.steps.size());
        }
    }
}

TEST_F(BodyTest, FlipClearsTheSpriteRotationAndMirrorsTheDrawnTile) {
    auto n = node<Flip>(Flip::PATH);
    auto e = place(cls);
    e->rotate(0, false, true);
    // With a scale of 1 on both axes, the mirroring is the only thing that can make scaleX
    // negative.
    e->currentScale.reset(1, 1);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_FALSE(e->rotateImage);
    // The flip is applied to the tile during preRender, so the tile is read only after it.
    e->preRender();
    EXPECT_EQ(e->tile->scaleX, -1);
    EXPECT_EQ(e->tile->scaleY, 1);
    EXPECT_TRUE(cls->dynamicRender);
}

// Attached objects follow only if rotateWithAttacher is set. The parent turns from 20 to 200 and
// takes follower and spriteless to 200, while stiff keeps its angle and its sprite.
TEST_F(BodyTest, FlipCarriesAttachedObjectsThatTurnWithTheirAttacher) {
    auto n = node<Flip>(Flip::PATH);
    auto e = place(cls, 0, 0, 1, "parent");
    auto follower = place(cls, 0, 0, 2, "follower");
    auto stiff = place(cls, 0, 0, 3, "stiff");
    auto spriteless = place(cls, 0, 0, 4, "spriteless");
    follower->rotateWithAttacher = true;
    spriteless->rotateWithAttacher = true;
    spriteless->set_image(nullptr);
    // The one without a sprite comes first, so follower also shows that a missing image does not
    // end the walk through the list.
    e->attachments = {spriteless, follower, stiff};
    e->rotate(20, false, true);

    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(follower->get_rot(), 200);
    EXPECT_EQ(spriteless->get_rot(), 200);
    EXPECT_TRUE(follower->get_image()->reversed);
    EXPECT_FALSE(stiff->get_image()->reversed);
    EXPECT_EQ(stiff->get_rot(), 0);

    // The parent is already mirrored; the attached one still follows the input.
    follower->get_image()->reversed = false;
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(follower->get_image()->reversed);
    // Toggling turns the mirrored parent back, and the follower ends unmirrored at the parent's
    // angle.
    n->evaluate(e, 2, v(1), std::nullopt, nullptr);
    EXPECT_FALSE(follower->get_image()->reversed);
    EXPECT_EQ(follower->get_rot(), e->get_rot());
}

TEST_F(BodyTest, FlipTurnsTheShapesOfACapsuleWithinItsBody) {
    for (const char* collider : {"capsule", "rectangle"}) {
        SCOPED_TRACE(collider);
        cls->collider = std::string(collider);
        auto n = node<Flip>(Flip::PATH);
        auto e = place(cls);
        auto wrapper = std::make_shared<core::NapePhysics>(0, 0);
        wrapper->body = physics::Body::create(physics::BodyType::DYNAMIC, {0, 0});
        // The shape reaches from 0 to 40 on one side of the body's origin. Half a turn therefore
        // moves it to -40 to 0, which a centred shape would not show.
        wrapper->body->addShape(physics::Polygon::create(physics::Polygon::rect(0, 0, 40, 10)));
        wrapper->compoundShape = std::string(collider) == "capsule";
        e->physics = wrapper;
        n->evaluate(e, 0, v(1), std::nullopt, nullptr);
        // The body turns half round either way; a capsule's shapes turn back
        // within it, so it keeps its place in the world.
        EXPECT_NEAR(wrapper->body->get_rotation(), M_PI, 1e-9);
        auto box = wrapper->body->bounds();
        bool capsule = wrapper->compoundShape;
        EXPECT_NEAR(box.minX(), capsule ? 0 : -40, 1e-6);
        EXPECT_NEAR(box.maxX(), capsule ? 40 : 0, 1e-6);
    }
}

// Neither a missing sprite nor a null object stops the signal: each request still leaves through
// the output with its input's number.
TEST_F(BodyTest, FlipWithoutSpriteOrObjectLogsAndFires) {
    auto n = node<Flip>(Flip::PATH);
    auto e = place(cls);
    e->set_image(nullptr);
    util::log::Capture cap;
    n->evaluate(e, 1, v(3), std::nullopt, nullptr);
    n->evaluate(nullptr, 2, v(4), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("unable to flip invalid entioy: "));
    ASSERT_EQ(sent(n).size(), 2u);
    EXPECT_EQ(sent(n)[1].output, 2);
}

// Input 0 puts a body into the world and input 1 takes it out. The signal is passed on even where
// there is nothing to switch.
TEST_F(BodyTest, EnabledTakesTheBodyOutOfItsPhysicsWorld) {
    auto n = node<Enabled>(Enabled::PATH);
    auto space = physics::Space::create({0, 100});
    auto e = place(cls);
    auto body = giveBody(e, 0, 0);
    body->set_space(space);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(body->get_space(), space);  // already in a world: left there
    n->evaluate(e, 1, v(1), std::nullopt, nullptr);
    EXPECT_FALSE(body->get_space());
    // Gravity of 100 over half a second would move a body that was still in the space.
    space->step(0.5);
    EXPECT_EQ(body->get_position().y, 0);  // out of the world it does not fall

    auto destroyed = place(cls);
    auto kept = giveBody(destroyed, 0, 0);
    kept->set_space(space);
    // Input 1 would normally remove the body from its space, but the destroyed flag on the wrapper
    // prevents it.
    destroyed->physics->destroyed = true;
    n->evaluate(destroyed, 1, v(1), std::nullopt, nullptr);
    EXPECT_EQ(kept->get_space(), space);  // a destroyed body is left alone

    auto bare = place(cls);
    n->evaluate(bare, 1, v(2), "t", nullptr);
    n->evaluate(nullptr, 0, v(3), std::nullopt, nullptr);
    // The five signals are e in, e out, destroyed, bare and null, so index 3 belongs to the object
    // without a body and index 4 to the null one.
    ASSERT_EQ(sent(n).size(), 5u);
    EXPECT_EQ(sent(n)[3].value, v(2));
    EXPECT_EQ(sent(n)[3].text, "t");
    EXPECT_EQ(sent(n)[4].output, 0);
    EXPECT_FALSE(cls->dynamicRender);
}

// One unit of velocity is 27.3 pixels per second, so 10 gives 273 and 2 gives 54.6. Inputs 0 and 1
// change one axis and leave the other, while input 2 replaces both with a vector along the
// object's angle.
TEST_F(BodyTest, VelocitySetsOneAxisOrTheForwardDirection) {
    struct Case {
        const char* what;
        int32_t angle;
        int32_t input;
        double value;
        double vx, vy;  // pixels per second afterwards, from (5, 6)
    };
    const Case cases[] = {
        {"x keeps y", 0, 0, 10, 273, 6},
        {"y keeps x", 0, 1, -10, 5, -273},
        {"x 0 stops only x", 0, 0, 0, 0, 6},
        {"forward at 90 degrees", 90, 2, 10, 0, 273},
        {"forward at 0 degrees", 0, 2, 2, 54.6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = node<Physics>(Physics::PATH);
        auto e = place(cls);
        auto body = giveBody(e, 0, 0);
        e->rotate(c.angle, false, false);
        // Two different nonzero parts show which axis was written and which was kept.
        body->set_velocity({5, 6});
        n->evaluate(e, c.input, v(c.value), "t", nullptr);
        EXPECT_NEAR(body->get_velocity().x, c.vx, 1e-3);
        EXPECT_NEAR(body->get_velocity().y, c.vy, 1e-3);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, c.input);
        EXPECT_EQ(sent(n)[0].value, v(c.value));
    }
}

// NaN is logged and refused before the body is touched, so it stays static. A usable value turns a
// static body into a kinematic one, which can then carry a velocity.
TEST_F(BodyTest, VelocityRefusesNaNPromotesStaticBodiesAndWarnsOnStillClasses) {
    auto n = node<Physics>(Physics::PATH);
    auto e = place(cls);
    auto body = giveBody(e, 0, 0, physics::BodyType::STATIC);
    {
        util::log::Capture cap;
        n->evaluate(e, 0, v(std::nan("")), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("ERROR - tried to set Velocity to NaN!"));
    }
    EXPECT_EQ(body->get_type(), physics::BodyType::STATIC);
    n->evaluate(e, 1, v(1), std::nullopt, nullptr);
    EXPECT_EQ(body->get_type(), physics::BodyType::KINEMATIC);
    math::Vector2D read;
    e->physics->getLinearVelocity(read);
    // Read back through the wrapper, the speed is in the node's own units: 1, not 27.3.
    EXPECT_NEAR(read.y, 1, 1e-12);

    auto bare = place(cls);
    n->evaluate(bare, 2, v(1), std::nullopt, nullptr);
    // The refused NaN, the accepted value and the object without a body have each sent one signal.
    EXPECT_EQ(sent(n).size(), 3u);

    n->validate();
    EXPECT_EQ(n->errorMessage, "This object is not movable");
    EXPECT_TRUE(cls->dynamicRender);
}

TEST_F(BodyTest, MaterialSetsEveryShapeOfTheBody) {
    struct Case {
        const char* what;
        int32_t input;
        double value;
        physics::Material expected;  // elasticity, dynamic, static, density, rolling
    };
    // Both the material set on each shape beforehand and the expected result of the rows that must
    // change nothing.
    const physics::Material start(0.5, 1, 2, 1, 0.001);
    const Case cases[] = {
        {"friction", 0, 50, {0.5, 0.5, 1.0, 1, 0.0005}},
        {"bounce", 1, 100, {2.05, 1, 2, 1, 0.001}},
        {"density", 2, 25, {0.5, 1, 2, 0.5, 0.001}},
        {"density has a minimum", 2, 2, {0.5, 1, 2, 0.1, 0.001}},
        {"negative friction is 0", 0, -30, {0.5, 0, 0, 1, 0}},
        {"negative bounce is 0", 1, -30, {0, 1, 2, 1, 0.001}},
        {"another input", 3, 80, start},
        {"infinite friction changes nothing", 0, HUGE_VAL, start},
        {"infinite bounce changes nothing", 1, HUGE_VAL, start},
        {"minus infinite density changes nothing", 2, -HUGE_VAL, start},
        {"NaN changes nothing", 2, std::nan(""), start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = node<Material>(Material::PATH);
        auto e = place(cls);
        auto body = giveBody(e, 0, 0);
        // A further shape on the body, so an update that reached only one of them would fail
        // below.
        body->addShape(physics::Polygon::create(physics::Polygon::box(8, 8)));
        for (const auto& s : body->shapes()) s->setMaterial(start);
        n->evaluate(e, c.input, v(c.value), std::nullopt, nullptr);
        for (const auto& s : body->shapes()) {
            const auto& m = s->material();
            EXPECT_NEAR(m.elasticity, c.expected.elasticity, 1e-12);
            EXPECT_NEAR(m.dynamicFriction, c.expected.dynamicFriction, 1e-12);
            EXPECT_NEAR(m.staticFriction, c.expected.staticFriction, 1e-12);
            EXPECT_NEAR(m.density, c.expected.density, 1e-12);
            EXPECT_NEAR(m.rollingFriction, c.expected.rollingFriction, 1e-12);
        }
        // Rejected values still pass the signal on; only input 3, which the node does not handle,
        // sends nothing.
        EXPECT_EQ(sent(n).size(), c.input < 3 ? 1u : 0u);
    }
    auto n = node<Material>(Material::PATH);
    // An object without a body has no material to set, yet its signal still goes through.
    n->evaluate(place(cls), 0, v(10), std::nullopt, nullptr);
    EXPECT_EQ(sent(n).size(), 1u);
    EXPECT_FALSE(cls->dynamicRender);
}

}  // namespace
}  // namespace propstest
