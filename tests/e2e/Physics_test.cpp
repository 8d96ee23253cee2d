/*
 * Runs the packaged game and checks that pebbles fall and settle on the ground, and that a level's
 * ground tiles share one static body. The free helpers lead from a level to its entities, bodies
 * and space, and give null where the physics or simulator is of another kind. pebblesFallAndRest
 * advances the program itself, so it needs a level in play whose pebbles have not landed yet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "physics/Body.h"
#include "physics/Space.h"
#include "sim/NapeSim.h"

namespace {

using pebbletest::Program;

constexpr uint32_t SKY = 0xFF99CCFFu;

std::vector<std::shared_ptr<core::Entity>> objectsOf(const game::Level& level, const std::string& className) {
    std::vector<std::shared_ptr<core::Entity>> out;
    // A class without a name does not match, since an empty optional differs from one that holds
    // className.
    for (const auto& [key, entity] : level.entities)
        if (entity->entityClass && entity->entityClass->get_name() == std::optional<std::string>(className))
            out.push_back(entity);
    return out;
}

std::shared_ptr<physics::Body> bodyOf(const core::Entity& e) {
    // The cast passes null through, so an entity without physics gives null as well.
    // pebblesFallAndRest checks this once per pebble and then relies on the body staying.
    auto wrapper = std::dynamic_pointer_cast<core::NapePhysics>(e.physics);
    return wrapper ? wrapper->body : nullptr;
}

std::shared_ptr<physics::Space> spaceOf(const game::Level& level) {
    auto sim = std::dynamic_pointer_cast<sim::NapeSim>(level.simulator);
    return sim ? sim->space : nullptr;
}

// The static bodies in the space made for objects of the class.
std::vector<std::shared_ptr<physics::Body>> staticBodiesOf(const physics::Space& space, const std::string& className) {
    std::vector<std::shared_ptr<physics::Body>> out;
    for (const auto& body : space.bodies()) {
        // Bodies are matched through the entity they are tied to; one with no entity is skipped.
        auto e = sim::NapeSim::entityOf(*body);
        if (body->get_type() == physics::BodyType::STATIC && e && e->entityClass &&
            e->entityClass->get_name() == std::optional<std::string>(className))
            out.push_back(body);
    }
    return out;
}

struct Start {
    std::shared_ptr<core::Entity> entity;
    physics::Vec2 position;
};

class PhysicsProgram : public Program {
protected:
    // This is a member because it needs the fixture's steps().
    void pebblesFallAndRest(const game::Level& level, double groundTop);
};

// The pebbles of a level fall from where they were placed, come to rest on
// the ground block whose top is `groundTop`, and stay there.
void PhysicsProgram::pebblesFallAndRest(const game::Level& level, double groundTop) {
    auto pebbles = objectsOf(level, "Pebble");
    // Without this check a level with no pebbles would pass, as the loops below would be empty. A
    // failed ASSERT leaves only this method; the calling test goes on.
    ASSERT_FALSE(pebbles.empty());
    std::vector<Start> starts;
    for (const auto& p : pebbles) {
        auto body = bodyOf(*p);
        ASSERT_NE(body, nullptr) << p->toString();
        EXPECT_EQ(body->get_type(), physics::BodyType::DYNAMIC);
        starts.push_back({p, body->get_position()});
    }

    steps(30);  // half a second
    for (const auto& s : starts) {
        // y grows downwards. For a ground top of 576, a pebble must by now be more than 20 below
        // its start yet still above 476, which rules out both hanging and dropping at once.
        double y = bodyOf(*s.entity)->get_position().y;
        EXPECT_GT(y, s.position.y + 20) << s.entity->toString() << " has not fallen";
        EXPECT_LT(y, groundTop - 100) << s.entity->toString() << " fell too fast";
    }

    steps(400);
    for (const auto& s : starts) {
        auto body = bodyOf(*s.entity);
        auto p = body->get_position();
        // The body's position is its centre, so the radius is added to reach the lowest point:
        // with a radius of 16 and a top of 576, the centre must lie within 1.5 of 560.
        double radius = s.entity->entityClass->get_image()->boundRadius;
        EXPECT_NEAR(p.x, s.position.x, 1) << s.entity->toString();
        EXPECT_NEAR(p.y + radius, groundTop, 1.5) << s.entity->toString();
        EXPECT_LT(std::abs(body->get_velocity().y), 1) << s.entity->toString();
        // What is drawn follows the body.
        EXPECT_NEAR(s.entity->get_origin().y, p.y, 1) << s.entity->toString();
    }
    // Being near the ground once could be a passing moment; a second reading 60 steps later shows
    // that the pebble does not sink or creep.
    std::vector<double> rested;
    for (const auto& s : starts) rested.push_back(bodyOf(*s.entity)->get_position().y);
    steps(60);
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(bodyOf(*starts[i].entity)->get_position().y, rested[i], 0.5) << starts[i].entity->toString();
}

size_t linesWith(const util::log::Capture& cap, const std::string& text) {
    size_t n = 0;
    // The comparison adds 0 or 1, so a line counts once even if it holds the text twice.
    for (const auto& line : cap.lines()) n += line.find(text) != std::string::npos;
    return n;
}

TEST_F(PhysicsProgram, PlacedPebblesFallAndRestOnTheGround) {
    // The capture has to exist before launch, because the merge is logged while play is being
    // entered.
    util::log::Capture cap;
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    auto level = world->get_level();
    // Two rows of ground tiles from row 18: the top at 18 * 32.
    pebblesFallAndRest(*level, 576);
    // Built once, on entering play; no step failed.
    EXPECT_EQ(linesWith(cap, "+++ BUILD MERGED COLLISIONS +++"), 1u);
    EXPECT_EQ(linesWith(cap, "merged collisions in "), 1u);
    EXPECT_EQ(linesWith(cap, "simulation exception"), 0u);

    // The letterboxed view is half size and 144 pixels in: where a pebble
    // started is sky now, and where it lies is not.
    auto pebble = objectsOf(*level, "Pebble").front();
    // The body gives the present place, while displayPos is read for the starting one. A body at
    // (200, 560) is looked up at pixel (244, 280).
    auto at = bodyOf(*pebble)->get_position();
    EXPECT_NE(pixel(int(144 + at.x / 2), int(at.y / 2)), SKY);
    EXPECT_EQ(pixel(int(144 + at.x / 2), int(pebble->displayPos.y / 2) + 6), SKY);
}

TEST_F(PhysicsProgram, TheGroundIsOneMergedBodyAndItsTilesHaveNoneOfTheirOwn) {
    launch();
    ASSERT_TRUE(playing());
    auto world = game::World::get_instance();
    struct Case {
        size_t level;
        double top;
        double rows;
    };
    // Level 0 expects 60 tiles in a box from 576 to 640, level 1 expects 90 from 544 to 640; 30
    // tiles of 32 make the width of 960.
    for (const Case& c : {Case{0, 576, 2}, Case{1, 544, 3}}) {
        auto level = world->levels.at(c.level);
        // Level 0 is already playing after launch. A level that is switched to may need further
        // frames to load, so the wait is bounded and the assertion reports a load that never ends.
        if (world->get_level() != level) {
            world->set_level(level);
            for (int i = 0; i < 120 && !level->get_loaded(); ++i) app->step();
            ASSERT_TRUE(level->get_loaded()) << level->id;
            steps(2);
        }
        auto space = spaceOf(*level);
        ASSERT_NE(space, nullptr);
        auto tiles = objectsOf(*level, "Ground");
        ASSERT_EQ(tiles.size(), size_t(30 * c.rows));
        for (const auto& t : tiles) EXPECT_EQ(t->physics, nullptr) << t->toString();

        auto merged = staticBodiesOf(*space, "Ground");
        ASSERT_EQ(merged.size(), 1u) << "level " << level->id;
        auto box = merged[0]->bounds();
        EXPECT_DOUBLE_EQ(box.minX(), 0);
        EXPECT_DOUBLE_EQ(box.maxX(), 960);
        EXPECT_DOUBLE_EQ(box.minY(), c.top);
        EXPECT_DOUBLE_EQ(box.maxY(), c.top + 32 * c.rows);
        // This comes last because it runs 490 steps. Level 0's pebbles have their own test above.
        if (c.level == 1) pebblesFallAndRest(*level, c.top);
    }
}

}  // namespace
