// Proximity and ray-cast nodes searching a real physics space.

#include "Fixture.h"
#include "logic/components/Prox2.h"
#include "logic/components/RayCast.h"

namespace comptest {
namespace {

using logic::components::Prox2;
using logic::components::RayCast;

// The classes cover the cases a search must tell apart: the searching object itself, a target
// class, a subclass of it, an unrelated class and a user interface class.
class Query : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        seeker = makeClass(1, "Seeker");
        coin = makeClass(2, "Coin");
        goldCoin = makeClass(3, "GoldCoin");
        // GoldCoin becomes a child of Coin, so a search for class 2 finds both kinds, while a
        // search for class 3 passes plain coins by.
        goldCoin->updateParent(coin);
        rock = makeClass(4, "Rock");
        hud = makeClass(5, "Hud", 16, 16, true, 2);
    }
    std::shared_ptr<Prox2> prox(Json settings) {
        return node<Prox2>(seeker, Prox2::PATH, record(Prox2::PATH, std::move(settings)));
    }
    std::shared_ptr<RayCast> ray(Json settings) {
        return node<RayCast>(seeker, RayCast::PATH, record(RayCast::PATH, std::move(settings)));
    }
    // "x@object=value" for each signal.
    std::vector<std::string> outs(const std::shared_ptr<Node>& n) {
        // A signal of 80 on output 0 becomes "0=80", and one without a value "0=null". The record
        // is emptied on the way, so each call tells about the signals since the last one.
        std::vector<std::string> r;
        for (auto& s : sent(n))
            r.push_back(std::to_string(s.output) + "=" + (s.value ? util::numberToText(*s.value) : "null"));
        sent(n).clear();
        return r;
    }
    using Strings = std::vector<std::string>;
    std::shared_ptr<EntityClass> seeker, coin, goldCoin, rock, hud;
};

// A found object sends its origin, x on output 0 and y on output 1. The origin is 8 px in from the
// placed corner, so "near" is at x = 130 and "nearer" at 80. The nearest mode picks 80, as 20 px
// is less than 30; the mode for all objects sends both pairs, 130 first.
TEST_F(Query, ProximityModesFindTheRightObjects) {
    auto me = place(seeker, 92, 92, 1, "me");  // origin (100, 100)
    place(coin, 122, 92, 2, "near");          // 30 px right
    place(goldCoin, 72, 92, 3, "nearer");     // 20 px left, a subclass
    place(rock, 102, 92, 4, "rock");          // close, another class
    place(coin, 292, 92, 5, "far");
    // The row aimed at object 5 shows that the limit is included: it lies at x = 300, exactly 200
    // px away, with a threshold of 200.
    struct Row {
        Json settings;
        Strings expected;
    } rows[] = {
        {{{"targetClassId", 2}, {"threshold", 40}, {"nearestOnly", true}, {"firstObject", false}},
         {"0=80", "1=100"}},
        {{{"targetClassId", 2}, {"threshold", 40}, {"allObjects", true}, {"firstObject", false}},
         {"0=130", "1=100", "0=80", "1=100"}},
        {{{"targetClassId", 3}, {"threshold", 40}}, {"0=80", "1=100"}},
        {{{"targetClassId", 2}, {"threshold", 5}}, {}},
        {{{"targetEntityId", 5}, {"threshold", 200}, {"allObjects", true}, {"firstObject", false}}, {"0=300", "1=100"}},
        {{{"targetClassId", 1}, {"threshold", 200}}, {}},  // never finds itself
        {{{"targetClassId", 2}, {"threshold", 40}, {"shape", 1}, {"nearestOnly", true}, {"firstObject", false}},
         {"0=80", "1=100"}},
    };
    for (auto& r : rows) {
        auto p = prox(r.settings);
        send(p, me, 1);
        EXPECT_EQ(outs(p), r.expected) << r.settings.dump();
    }
}

// Input 0 sets the search distance for the sending object alone and input 1 runs the search. The
// coin's origin is 60 px away, so it is missed at 1 px and found at 70.
TEST_F(Query, DistancePerObjectAndItsFloorOfOne) {
    auto me = place(seeker, 92, 92, 1, "me");
    auto other = place(seeker, 92, 292, 6, "other");
    place(coin, 152, 92, 2, "c");  // 60 px right of me
    auto p = prox({{"targetClassId", 2}, {"threshold", 0}});
    send(p, me, 1);
    EXPECT_TRUE(outs(p).empty());  // threshold 0 searches 1 px
    send(p, me, 0, 70.0);
    send(p, me, 1);
    EXPECT_EQ(outs(p), (Strings{"0=160", "1=100"}));
    send(p, other, 1);
    EXPECT_TRUE(outs(p).empty());  // other keeps the default
    // A negative distance is raised to 1, like a setting of 0. The table is keyed by the object's
    // id, here 1.
    send(p, me, 0, -5.0);
    EXPECT_EQ(p->thresholds[1], 1);
    // Distances given by signals last until the reset; after it the node's own setting counts
    // again.
    Node::resetAll(false);
    EXPECT_TRUE(p->thresholds.empty());
}

TEST_F(Query, UnknownShapeAndMissingModeAreLogged) {
    auto me = place(seeker, 92, 92, 1, "me");
    // The coin is 8 px away, well within 40, so the empty result below comes from the unknown
    // shape and not from the distance.
    place(coin, 100, 92, 2, "c");
    // The capture must exist before the node does, because the missing mode is noticed and put
    // right while the record loads.
    util::log::Capture cap;
    auto p = prox({{"targetClassId", 2}, {"threshold", 40}, {"firstObject", false}, {"shape", 7}});
    EXPECT_TRUE(cap.contains("Missing Prox state - default to firstObject"));
    EXPECT_TRUE(p->firstObject);
    send(p, me, 1);
    EXPECT_TRUE(cap.contains("ERROR - unknown proximity shape found:7"));
    EXPECT_TRUE(outs(p).empty());
}

// A record may hold both an object and a class as target, and loading has to keep both whatever
// order they are applied in. An edit of the class afterwards sets the object target back to 0.
TEST_F(Query, ASavedObjectTargetSurvivesLoadingAndEditsStillClearIt) {
    auto p = prox({{"targetEntityId", 5}, {"targetClassId", 2}});
    EXPECT_EQ(p->get_targetEntityId(), 5);
    EXPECT_EQ(p->get_targetClassId(), 2);
    EXPECT_TRUE(sim::CollisionMerger::blacklistedEntityIds.count(5));
    auto saved = p->data();
    EXPECT_EQ(saved["targetEntityId"], 5);
    p->set_targetClassId(3);
    EXPECT_EQ(p->get_targetEntityId(), 0);
}

// A hit sends the distance to the object's origin on output 0: the rock at 150 gives 50, not the
// 42 to its edge. A miss sends the incoming value on output 1.
TEST_F(Query, RaysHitTheFirstObjectOfTheTargetClassAndPassMissesOn) {
    auto me = place(seeker, 92, 92, 1, "me");  // origin (100, 100)
    place(rock, 142, 92, 4, "rock");          // in front, at 150
    place(coin, 192, 92, 2, "coin");          // behind it, at 200
    place(coin, 92, 172, 3, "below");         // at (100, 180)
    place(hud, 122, 92, 5, "hud");            // user interface: never met
    // With a target class the ray goes on through the rock and meets the coin at 100 px; earlyOut
    // ends it at the rock, which counts as a miss. The first row would meet the hud at 130 if user
    // interface objects counted, as its near edge is 22 px away.
    struct Row {
        Json settings;
        int32_t input;
        double value;  // for "angle"
        Strings expected;
    } rows[] = {
        {{{"length", 32}}, -1, 0, {"1=9"}},  // default: nothing within 32 px
        {{{"length", 200}}, -1, 0, {"0=50"}},
        {{{"length", 200}, {"targetClassId", 2}}, -1, 0, {"0=100"}},
        {{{"length", 200}, {"targetClassId", 2}, {"earlyOut", true}}, -1, 0, {"1=9"}},
        {{{"length", 200}, {"targetClassId", 2}}, 0, 90, {"0=80"}},
        {{{"length", 80}, {"targetClassId", 2}, {"direction", 90}}, -1, 0, {"0=80"}},
    };
    for (auto& r : rows) {
        auto rc = ray(r.settings);
        // Input 0 changes the angle for this object before the cast on input 2. Rows with -1 keep
        // the node's own direction.
        if (r.input == 0) send(rc, me, 0, r.value);
        auto list = std::make_shared<std::vector<logic::ListItem>>();
        // The value 9 equals none of the distances in the table, so "1=9" can be nothing but the
        // value passed on.
        rc->evaluate(me, 2, 9.0, std::string("t"), list);
        EXPECT_EQ(outs(rc), r.expected) << r.settings.dump();
    }
    // A miss passes the text and the list on unchanged.
    auto rc = ray({{"length", 10}});
    auto list = std::make_shared<std::vector<logic::ListItem>>();
    rc->evaluate(me, 2, 9.0, std::string("t"), list);
    ASSERT_EQ(sent(rc).size(), 1u);
    EXPECT_EQ(sent(rc)[0].text, "t");
    EXPECT_EQ(sent(rc)[0].list, list);
}

TEST_F(Query, ARayStartsAtTheCasterAlsoWhenTheCameraHasScrolled) {
    auto me = place(seeker, 492, 292, 1, "me");  // origin (500, 300)
    place(coin, 552, 292, 2, "coin");
    // The surface and the background layer get the same offset, as in a scrolled view: the caster,
    // at (500, 300) in the level, appears at (100, 100) on the screen. A ray cast from the screen
    // position would be far from the coin; the right one finds it at 560 - 500 = 60.
    surface->scroll = {-400, -200};
    level->bgLayer = std::make_shared<display::Sprite>();
    level->bgLayer->set_x(-400);
    level->bgLayer->set_y(-200);
    auto rc = ray({{"length", 100}, {"targetClassId", 2}});
    send(rc, me, 2);
    EXPECT_EQ(outs(rc), (Strings{"0=60"}));
}

// Only a was turned to 90 degrees, so its ray meets the coin 60 px below. The ray of b still
// points right, misses its own coin and passes on the value 1 that came with the signal.
TEST_F(Query, AnAngleForOneObjectLeavesTheOthersRayAlone) {
    auto a = place(seeker, 92, 92, 1, "a");
    auto b = place(seeker, 292, 92, 6, "b");
    place(coin, 92, 152, 2, "belowA");
    place(coin, 292, 152, 3, "belowB");
    auto rc = ray({{"length", 100}, {"targetClassId", 2}});
    send(rc, a, 0, 90.0);
    send(rc, a, 2);
    send(rc, b, 2);
    EXPECT_EQ(outs(rc), (Strings{"0=60", "1=1"}));
    // Input 1 sets the ray's length for this object, and the length holds for its later casts.
    send(rc, a, 1, 0.0);  // a zero-length ray meets nothing and breaks nothing
    send(rc, a, 2);
    EXPECT_EQ(outs(rc), (Strings{"1=1"}));
    Node::resetAll(false);
    EXPECT_TRUE(rc->entities.empty());
}

}  // namespace
}  // namespace comptest
