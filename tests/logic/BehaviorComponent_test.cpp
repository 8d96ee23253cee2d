/*
 * Drives the behaviour set of the fixture's class directly and reads the outcome from the class,
 * the set or the captured log. Triggers go in through the class's list, and sorting them also sets
 * the class's collision filter. Replies are handed in as plain JSON, so no back end takes part.
 * Save permission is static state, so the test that grants it takes it back.
 */
#include "Fixture.h"

#include "core/Perms.h"
#include "events/VersionCheckEvent.h"
#include "model/BehaviorHistory.h"

using namespace logictest;
using Json = logic::Node::Json;

namespace {
std::shared_ptr<Pulse> trig(const std::shared_ptr<core::EntityClass>& cls, double x, double y, int32_t filter = 0) {
    auto t = Pulse::make(cls, nullptr);
    t->evalPos.x = x;
    t->evalPos.y = y;
    t->filter = filter;
    cls->triggers.push_back(t);
    return t;
}
}  // namespace

TEST_F(GraphTest, TriggersAreOrderedLeftToRightThenTopDown) {
    auto a = trig(cls, 100, 50), b = trig(cls, 20, 300), c = trig(cls, 20, 10);
    auto tieFirst = trig(cls, 60, 60), tieSecond = trig(cls, 60, 60);
    // x decides first: c and b at 20, the pair at 60, then a at 100. Between c and b the smaller y
    // wins, 10 before 300. The pair at (60, 60) must keep the order it was added in.
    cls->behaviorComponent->sortTriggers(*cls);
    std::vector<std::shared_ptr<logic::Node>> expect{c, b, tieFirst, tieSecond, a};
    EXPECT_EQ(cls->triggers, expect);
}

TEST_F(GraphTest, CollisionFilterIsTheUnionOfCollisionTriggers) {
    auto& set = *cls->behaviorComponent;
    cls->collisionFilter = 15;
    set.sortTriggers(*cls);  // empty trigger list: untouched
    EXPECT_EQ(cls->collisionFilter, 15);
    trig(cls, 0, 0, 1);
    // 1 | 4 gives 5. The old 15 is replaced, not merged in, or it would stay 15.
    trig(cls, 5, 0, 4);
    set.sortTriggers(*cls);
    EXPECT_EQ(cls->collisionFilter, 5);
    cls->triggers.clear();
    // One trigger with filter 0 still makes the list non-empty, so the filter drops from 5 to 0
    // instead of being left alone.
    trig(cls, 0, 0);
    set.sortTriggers(*cls);
    EXPECT_EQ(cls->collisionFilter, 0);
}

TEST_F(GraphTest, SaveSendsTheWholeBehaviourAsFormFields) {
    auto& set = *cls->behaviorComponent;
    auto a = probe("A"), b = probe("B");
    join(a, 0, b, 0);
    {
        util::log::Capture cap;
        core::Perms::setCanSave(false);
        EXPECT_EQ(set.save(3), 0);
        EXPECT_TRUE(cap.contains("no permission to update class, skipping..."));
    }
    core::Perms::setCanSave(true);
    EXPECT_EQ(set.save(3), 2);
    core::Perms::setCanSave(false);
    Json fields = set.saveFields(3);
    EXPECT_EQ(fields["entity_class_id"], 3);
    // The data field is JSON text inside a form field, hence the second parse.
    Json env = Json::parse(fields["data"].get<std::string>());
    EXPECT_EQ(env["behavior"]["v"], "2");
    EXPECT_EQ(env["behavior"]["nodes"].size(), 2u);
    EXPECT_EQ(env["behavior"]["links"],
              Json::array({{{"input_id", b->get_id() + "i0"}, {"output_id", a->get_id() + "o0"}}}));
    EXPECT_EQ(set.saveMethod(), "new");
    set.id = 17;
    EXPECT_EQ(set.saveMethod(), "update");
}

TEST_F(GraphTest, SaveRepliesSetVersionAndTheFirstId) {
    auto& set = *cls->behaviorComponent;
    util::log::Capture cap;
    set.saveHandler(Json{{"version", 4}, {"id", 99}});
    EXPECT_EQ(set.version, 4);
    EXPECT_EQ(set.id, 99);  // later saves update this behaviour
    EXPECT_EQ(set.saveMethod(), "update");
    // Without a version the reply is dropped whole: its id 5 does not replace 99.
    set.saveHandler(Json{{"id", 5}});
    EXPECT_TRUE(cap.contains("ERROR: Version not found on behavior update"));
    EXPECT_EQ(set.version, 4);
    EXPECT_EQ(set.id, 99);
}

TEST_F(GraphTest, VersionCheckTellsWhetherTheSavedBehaviourMoved) {
    auto& set = *cls->behaviorComponent;
    set.version = 4;
    std::vector<bool> needs;
    set.addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, [&](display::Event& e) {
        needs.push_back(static_cast<events::VersionCheckEvent&>(e).needsUpdate);
    });
    // Against the held 4, a 5 asks for an update and a 4 does not.
    set.onVersionCheck(Json(5));
    set.onVersionCheck(Json(4));
    EXPECT_EQ(needs, (std::vector<bool>{true, false}));
    EXPECT_EQ(set.version, 4);
}

TEST_F(GraphTest, CleanupEmptiesTheSet) {
    auto a = probe("A"), b = probe("B");
    join(a, 0, b, 0);
    auto& set = *cls->behaviorComponent;
    util::log::Capture cap;
    set.cleanup();
    EXPECT_TRUE(cap.contains("cleanup behaviorComponent:0"));
    EXPECT_TRUE(set.nodes.empty());
    EXPECT_TRUE(set.links.empty());
    // The test's own pointers keep both nodes alive, so what the cleanup did to them can still be
    // read.
    EXPECT_TRUE(a->cleanedUp);
    EXPECT_TRUE(b->inputs.empty());
}
