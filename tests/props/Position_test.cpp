/*
 * Checks what a position node does to an object when a signal arrives, and what it sends on. Each
 * test builds a node, places an object with or without a body, calls evaluate() with an input
 * index, then compares the object's place with the signals the fixture's sink recorded. Inputs 0
 * and 1 set x and y, 2 and 3 add to them, and the answer leaves by output 0 for x or 1 for y. The
 * cases cover pixel and cell units, legacy levels, values that are not finite, and saved settings.
 */
#include "logic/properties/Position.h"

#include "PropsFixture.h"
#include "game/World.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::properties::Position;
using PositionTest = PropsTest;

TEST_F(PositionTest, MovesABodyAndReportsWhereItIsNow) {
    struct Case {
        const char* what;
        bool pixels;
        int32_t version;
        double width, height;
        double startX, startY;
        // 0 sets x, 1 sets y, 2 adds to x, 3 adds to y.
        int32_t input;
        logic::Value value;
        double x, y;  // the body afterwards
        int32_t output;
        // With a body the node sends the new coordinate cut to a whole number, so 52.5 goes out as
        // 52 and -3.7 as -3, while the body keeps the fraction.
        double sent;
    };
    // A cell is 32 pixels and a body lands on its centre: cell 3 gives 3 * 32 + 16 = 112. Adding
    // works from the cell the body is in: y 70 lies in cell 2, so -1 gives cell 1 and 1 * 32 + 16
    // = 48. A missing value counts as 0.
    const Case cases[] = {
        {"x in pixels", true, 2, 30, 20, 50, 70, 0, v(100), 100, 70, 0, 100},
        {"y in pixels", true, 2, 30, 20, 50, 70, 1, v(-8), 50, -8, 1, -8},
        {"+x in pixels", true, 2, 30, 20, 50, 70, 2, v(2.5), 52.5, 70, 0, 52},
        {"+y in pixels", true, 2, 30, 20, 50, 70, 3, v(-20), 50, 50, 1, 50},
        // Legacy 10 x 10 (offsets of 10 and 5 cells): neither coordinate is shifted.
        {"legacy x", true, 1, 10, 10, 50, 70, 0, v(100), 100, 70, 0, 100},
        {"legacy y", true, 1, 10, 10, 50, 70, 1, v(100), 50, 100, 1, 100},
        {"legacy 30 x 20 has no offset", true, 1, 30, 20, 50, 70, 0, v(100), 100, 70, 0, 100},
        {"legacy +x is not shifted", true, 1, 10, 10, 50, 70, 2, v(10), 60, 70, 0, 60},
        {"x in cells", false, 2, 30, 20, 50, 70, 0, v(3), 112, 70, 0, 112},
        {"+x in cells adds to the current cell", false, 2, 30, 20, 112, 70, 2, v(1), 144, 70, 0, 144},
        {"+y in cells", false, 2, 30, 20, 50, 70, 3, v(-1), 50, 48, 1, 48},
        {"no value in pixels", true, 2, 30, 20, 50, 70, 0, std::nullopt, 0, 70, 0, 0},
        {"no value in cells", false, 2, 30, 20, 50, 70, 0, std::nullopt, 16, 70, 0, 16},
        {"negative x truncates toward zero", true, 2, 30, 20, 0, 0, 0, v(-3.7), -3.7, 0, 0, -3},
        {"a move under a pixel is not reported", true, 2, 30, 20, 100, 70, 0, v(100.4), 100.4, 70, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto world = game::World::get_instance();
        // The version and the legacy offsets are shared state outside the node, so each row sets
        // them afresh; otherwise a legacy row would carry over into the rows after it.
        world->vantrelVersion = c.version;
        auto [lx, ly] = game::World::legacyOffsets(c.width, c.height);
        Entity::legacyOffsetX = lx;
        Entity::legacyOffsetY = ly;
        Json r = record(4, 2, {{"pixelUnits", c.pixels}});
        auto n = node<Position>(Position::PATH, &r);
        auto e = place(cls, 0, 0, 1, "hero");
        auto body = giveBody(e, c.startX, c.startY);
        // The text "t" goes in only to show below that it is not passed on.
        n->evaluate(e, c.input, c.value, "t", nullptr);
        EXPECT_DOUBLE_EQ(body->get_position().x, c.x);
        EXPECT_DOUBLE_EQ(body->get_position().y, c.y);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, c.output);
        EXPECT_EQ(sent(n)[0].value, v(c.sent));
        EXPECT_FALSE(sent(n)[0].text);
    }
}

TEST_F(PositionTest, CellsAreOffsetByTheBackgroundLayer) {
    level->bgLayer = std::make_shared<display::Sprite>();
    level->bgLayer->set_x(-64);
    level->bgLayer->set_y(8);
    Json r = record(4, 2, {{"pixelUnits", false}});
    auto n = node<Position>(Position::PATH, &r);
    auto e = place(cls);
    auto body = giveBody(e, 0, 0);
    // The same node moves x and then y; the checks after both calls also show that setting y
    // leaves x alone.
    n->evaluate(e, 0, v(3), std::nullopt, nullptr);
    n->evaluate(e, 1, v(1), std::nullopt, nullptr);
    // The layer's own position shifts the grid: x is 96 - 64 + 16 = 48 and y is 32 + 8 + 16 = 56.
    EXPECT_DOUBLE_EQ(body->get_position().x, 3 * 32 - 64 + 16);
    EXPECT_DOUBLE_EQ(body->get_position().y, 32 + 8 + 16);
}

// Without a body a set sends the incoming value unchanged (5, not 176), and an add sends the new
// coordinate with its fraction (80.25).
TEST_F(PositionTest, AnObjectWithoutBodyMovesItsRunTimePosition) {
    struct Case {
        const char* what;
        bool pixels;
        int32_t input;
        double value;
        double x, y;
        int32_t output;
        double sent;
    };
    // The object stands at (64, 32) with its sprite centre at (16, 16).
    const Case cases[] = {
        {"x in cells sends the value as it came", false, 0, 5, 176, 48, 0, 5},
        {"y in pixels", true, 1, 7.5, 80, 7.5, 1, 7.5},
        {"+x in pixels sends the new x", true, 2, 0.25, 80.25, 48, 0, 80.25},
        {"+y in cells", false, 3, 2, 80, 3 * 32 + 16, 1, 3 * 32 + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json r = record(4, 2, {{"pixelUnits", c.pixels}});
        auto n = node<Position>(Position::PATH, &r);
        auto e = place(cls, 64, 32);
        // The current place is the object's position plus this centre, (80, 48), and adds start
        // from there: y 48 is in cell 1, so +2 cells gives cell 3 and 112.
        e->get_image()->boundCenter = display::Point(16, 16);
        n->evaluate(e, c.input, v(c.value), std::nullopt, nullptr);
        ASSERT_TRUE(e->runTimePos);
        EXPECT_DOUBLE_EQ(e->runTimePos->x, c.x);
        EXPECT_DOUBLE_EQ(e->runTimePos->y, c.y);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, c.output);
        EXPECT_EQ(sent(n)[0].value, v(c.sent));
    }
}

TEST_F(PositionTest, ResetVelocityStopsAFallingBodyAndStaticBodiesBecomeKinematic) {
    for (bool reset : {false, true}) {
        Json r = record(4, 2, {{"pixelUnits", true}, {"resetVelocity", reset}});
        auto n = node<Position>(Position::PATH, &r);
        auto e = place(cls);
        auto body = giveBody(e, 10, 10);
        body->set_velocity({3, 40});
        // Adding 0 leaves the place unchanged, so a changed velocity can come only from the
        // resetVelocity setting.
        n->evaluate(e, 3, v(0), std::nullopt, nullptr);
        EXPECT_EQ(body->get_velocity().y, reset ? 0 : 40);
    }
    auto n = node<Position>(Position::PATH);
    auto e = place(cls);
    auto body = giveBody(e, 10, 10, physics::BodyType::STATIC);
    // This node has no record and so works in pixels: 20 is the exact x expected.
    n->evaluate(e, 0, v(20), std::nullopt, nullptr);
    EXPECT_EQ(body->get_type(), physics::BodyType::KINEMATIC);
    EXPECT_DOUBLE_EQ(body->get_position().x, 20);
}

// The refused move leaves x at 40, and the signal carries that kept place instead of the NaN.
TEST_F(PositionTest, ANaNCoordinateIsRefusedAndThePositionStillReported) {
    auto n = node<Position>(Position::PATH);
    auto e = place(cls);
    auto body = giveBody(e, 40, 10);
    util::log::Capture cap;
    n->evaluate(e, 0, v(std::nan("")), std::nullopt, nullptr);
    EXPECT_TRUE(cap.contains("ERROR - refusing to move body to x:"));
    EXPECT_DOUBLE_EQ(body->get_position().x, 40);
    ASSERT_EQ(sent(n).size(), 1u);
    EXPECT_EQ(sent(n)[0].value, v(40));
}

// Defaults differ by origin: a node made without a record starts in pixels, while a record that
// lacks the key reads as cells. Changing either default would alter new nodes or saved levels.
TEST_F(PositionTest, SettingsFromThePaletteFromRecordsAndBackAndOtherInputs) {
    auto palette = node<Position>(Position::PATH);
    EXPECT_TRUE(palette->pixelUnits);
    EXPECT_FALSE(palette->resetVelocity);
    EXPECT_TRUE(cls->dynamicRender);
    ASSERT_EQ(palette->inputs.size(), 4u);
    EXPECT_EQ(*palette->inputs[2]->name, "+x");
    EXPECT_EQ(*palette->outputs[1]->name, "y out");
    for (const auto& in : palette->inputs) EXPECT_TRUE(in->passThrough);

    Json bare = record(4, 2);
    auto old = node<Position>(Position::PATH, &bare);
    EXPECT_FALSE(old->pixelUnits);
    EXPECT_FALSE(old->resetVelocity);

    Json saved = record(4, 2, {{"pixelUnits", true}, {"resetVelocity", true}});
    auto again = node<Position>(Position::PATH, &saved);
    Json out = again->data();
    EXPECT_EQ(out["behaviorType"], "logic.properties.Position");
    EXPECT_EQ(out["pixelUnits"], true);
    EXPECT_EQ(out["resetVelocity"], true);
    std::vector<std::string> keys;
    for (auto& [k, val] : out.items()) keys.push_back(k);
    // Guards the index below, which would wrap around with fewer than two keys.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "pixelUnits");
    EXPECT_EQ(keys.back(), "resetVelocity");

    auto e = place(cls);
    // The body is there so that the silence below comes from the input index and not from a
    // missing body.
    giveBody(e, 0, 0);
    // Index 4 is one past the last input, and the next call has no object; both must send nothing.
    again->evaluate(e, 4, v(1), std::nullopt, nullptr);
    again->evaluate(nullptr, 0, v(1), std::nullopt, nullptr);
    EXPECT_TRUE(sent(again).empty());
}

}  // namespace
}  // namespace propstest

namespace propstest {
namespace {

using PositionLimitsTest = PropsTest;

TEST_F(PositionLimitsTest, CoordinatesThatAreNotFiniteMoveNothing) {
    // Covers NaN and infinity, since a check for NaN alone would let infinity through.
    for (double bad : {std::nan(""), HUGE_VAL}) {
        auto n = node<logic::properties::Position>(logic::properties::Position::PATH);
        auto bodyless = place(cls, 64, 32);
        n->evaluate(bodyless, 0, v(bad), std::nullopt, nullptr);
        EXPECT_FALSE(bodyless->runTimePos);
        // The output answers all the same: with the value for a set, with the
        // place the object keeps for an add.
        ASSERT_EQ(sent(n).size(), 1u);
        // The value is not compared here because NaN is unequal even to itself.
        EXPECT_EQ(sent(n)[0].output, 0);
        n->evaluate(bodyless, 3, v(bad), std::nullopt, nullptr);
        EXPECT_FALSE(bodyless->runTimePos);
        ASSERT_EQ(sent(n).size(), 2u);
        EXPECT_EQ(sent(n)[1].output, 1);
        // Tests that a value is present before reading it, then that the add did not pass the bad
        // number on.
        EXPECT_TRUE(sent(n)[1].value && std::isfinite(*sent(n)[1].value));
        auto e = place(cls);
        auto body = giveBody(e, 5, 6);
        // Declared inside the loop, so each bad value has to log its own refusal.
        util::log::Capture cap;
        n->evaluate(e, 1, v(bad), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("ERROR - refusing to move body to x:"));
        EXPECT_DOUBLE_EQ(body->get_position().y, 6);
    }
}

}  // namespace
}  // namespace propstest
