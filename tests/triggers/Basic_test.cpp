// The common trigger contract, Always, Once, Shake and Timer.

#include "Fixture.h"
#include "logic/triggers/Once.h"
#include "logic/triggers/Timer.h"
#include "util/Log.h"

namespace triggertest {
namespace {

using BasicTriggers = TriggerTest;

// Received signals read sink:input=value@object. The parent's trigger comes first although its x
// of 50 is the largest. The class's own triggers then run by x, and by y where x is equal: (4,99),
// (10,3), (10,5), which is inputs 2, 1, 0 and not the order of adding.
TEST_F(BasicTriggers, ParentTriggersFirstThenEditorOrderXThenY) {
    auto parent = makeClass(1, "Base");
    auto cls = makeClass(2, "Hero");
    cls->updateParent(parent);
    auto sink = Sink::make(cls, "s", 4);
    auto sinkP = Sink::make(parent, "p", 1);
    join(add(parent, "logic.triggers.Always", nullptr, 50, 50), 0, sinkP, 0);
    join(add(cls, "logic.triggers.Always", nullptr, 10, 5), 0, sink, 0);
    join(add(cls, "logic.triggers.Always", nullptr, 10, 3), 0, sink, 1);
    join(add(cls, "logic.triggers.Always", nullptr, 4, 99), 0, sink, 2);
    place(cls, 1, "a");
    step();
    EXPECT_EQ(take(), (Strings{"p:0=1@a", "s:2=1@a", "s:1=1@a", "s:0=1@a"}));
}

TEST_F(BasicTriggers, WhilePausedOnlyTriggersThatRunWhenPausedAreCalled) {
    // In a paused world either flag is enough, the trigger's own or the one for the whole class.
    struct Row {
        bool paused, nodeRwp, classRwp, fires;
    } rows[] = {{false, false, false, true}, {true, false, false, false}, {true, true, false, true},
                {true, false, true, true}};
    for (const auto& r : rows) {
        auto cls = makeClass(1, "C");
        auto always = add(cls, "logic.triggers.Always");
        join(always, 0, Sink::make(cls, "s"), 0);
        always->runWhenPaused = r.nodeRwp;
        cls->behaviorComponent->runWhenPaused = r.classRwp;
        place(cls, 1, "a");
        game::World::get_instance()->paused = r.paused;
        step();
        EXPECT_EQ(take().size(), r.fires ? 1u : 0u) << r.paused << r.nodeRwp << r.classRwp;
        objects.clear();
    }
}

TEST_F(BasicTriggers, ASignalThatRemovesItsObjectStopsTheRestOfThePass) {
    auto cls = makeClass(1, "C");
    auto first = Sink::make(cls, "first");
    // Clearing the flag from inside the signal stands for an object removed by its own logic. The
    // trigger at x 2 is next in the same pass and must not be called any more.
    first->action = [](const auto& e) { e->running = false; };
    join(add(cls, "logic.triggers.Always", nullptr, 1, 0), 0, first, 0);
    join(add(cls, "logic.triggers.Always", nullptr, 2, 0), 0, Sink::make(cls, "second"), 0);
    place(cls, 1, "a");
    step();
    EXPECT_EQ(take(), (Strings{"first:0=1@a"}));
}

TEST_F(BasicTriggers, OnceFiresOncePerObjectAndResetsByPersistence) {
    // In play mode a "global" class stays fired through a reset unless the record asks for a reset
    // at level start. A return to build mode makes it fire again in any case.
    struct Row {
        const char* persistence;
        bool resetOnLevelStart;
        int32_t mode;
        bool firesAgain;
    } rows[] = {
        {"none", false, BuilderState::PLAY_MODE, true},   {"global", false, BuilderState::PLAY_MODE, false},
        {"global", true, BuilderState::PLAY_MODE, true},  {"global", false, BuilderState::BUILD_MODE, true},
    };
    for (const auto& r : rows) {
        // The last row leaves build mode set, so the mode is put back before each row's first
        // firing.
        BuilderState::mode = BuilderState::PLAY_MODE;
        auto cls = makeClass(1, "C");
        cls->persistence = std::string(r.persistence);
        Node::Json rec = {{"resetOnLevelStart", r.resetOnLevelStart}};
        join(add(cls, "logic.triggers.Once", &rec), 0, Sink::make(cls, "s"), 0);
        place(cls, 1, "a");
        place(cls, 2, "b");
        step();
        step();
        // Two frames but one signal per object: the trigger remembers each object separately.
        EXPECT_EQ(take(), (Strings{"s:0=1@a", "s:0=1@b"}));
        BuilderState::mode = r.mode;
        Node::resetAll(r.mode == BuilderState::BUILD_MODE);
        step();
        EXPECT_EQ(take().size(), r.firesAgain ? 2u : 0u) << r.persistence << r.resetOnLevelStart << r.mode;
        objects.clear();
        // Nodes are reset through a static call, so this row's nodes are dropped before the next
        // row resets its own.
        Node::cleanupAll();
    }
}

TEST_F(BasicTriggers, OnceForgetsARunTimeObjectWhenItIsCleanedUp) {
    auto cls = makeClass(1, "C");
    auto once = add<logic::triggers::Once>(cls, "logic.triggers.Once");
    join(once, 0, Sink::make(cls, "s"), 0);
    auto spawned = place(cls, -5, "spawned");
    step();
    step();
    EXPECT_EQ(take(), (Strings{"s:0=1@spawned"}));
    // The object holds a reference back to the node that remembers it. Its cleanup uses this to
    // take it out of the node's record, which is checked empty below.
    ASSERT_EQ(spawned->nodeRefs->size(), 1u);
    spawned->cleanup();
    // Drops the fixture's handle too, so that the next step does not visit the cleaned object.
    objects.clear();
    EXPECT_TRUE(once->entities.empty());
    place(cls, -6, "next");
    step();
    EXPECT_EQ(take(), (Strings{"s:0=1@next"}));
}

TEST_F(BasicTriggers, ShakeLoadsAndSavesButNeverSignals) {
    auto cls = makeClass(1, "C");
    Node::Json rec = {{"inputCount", 0}, {"outputCount", 1}, {"x", 3}, {"y", 4}};
    auto shake = add(cls, "logic.triggers.Shake", &rec);
    join(shake, 0, Sink::make(cls, "s"), 0);
    place(cls, 1, "a");
    step();
    // Calls the trigger and its input directly, besides the frame step, to show that neither route
    // signals or logs. The link on its output is kept all the same.
    shake->trigger(objects[0], 1);
    util::log::Capture cap;
    shake->evaluate(objects[0], 0, 1.0, std::nullopt);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(cap.lines().size(), 0u);
    auto saved = shake->data();
    EXPECT_EQ(saved["behaviorType"], "logic.triggers.Shake");
    EXPECT_EQ(shake->outputs[0]->links.size(), 1u);
}

// Firing frames of a timer with nothing on "start", frames 34 ms apart.
TEST_F(BasicTriggers, TimerFiresOnItsGridOfPeriods) {
    // Delays are in tenths of a second and a count of 0 means no end. Frame 0 starts the timer, so
    // 1765 frames cover 1764 x 34 = 59976 ms. Version 2 fits 119 periods of 500 ms into that.
    // Version 1 needs 15 whole frames (510 ms) for each period, and 1764 / 15 gives 117.
    struct Row {
        double delay;
        int count;
        int version;
        int frames;
        int expected;
    } rows[] = {
        {10, 1, 2, 100, 1},      // once, then Complete
        {0, 3, 2, 10, 3},        // every frame, three times
        {5, 0, 2, 1765, 119},    // 60 s at 2 Hz with no drift
        {5, 0, 1, 1765, 117},    // each period rounded up to a frame: fewer
    };
    for (const auto& r : rows) {
        // Every row starts from the same clock value, so its frames fall on the same times
        // whatever ran before.
        clockMs = 1000;
        auto cls = makeClass(1, "C");
        Node::Json rec = {{"delay", r.delay}, {"count", r.count}, {"version", r.version}};
        auto timer = add(cls, "logic.triggers.Timer", &rec);
        join(timer, 0, Sink::make(cls, "s"), 0);
        Node::resetAll(false);  // the level load starts timers without a start link
        place(cls, 1, "a");
        for (int i = 0; i < r.frames; ++i) step();
        // Long runs may be off by one firing; short ones must match exactly.
        EXPECT_NEAR(static_cast<int>(take().size()), r.expected, r.frames > 100 ? 1 : 0) << r.delay << "/" << r.count << "/v" << r.version;
        objects.clear();
        Node::cleanupAll();
    }
}

TEST_F(BasicTriggers, TimerFirstFiresASecondAfterTheObjectsFirstFrame) {
    auto cls = makeClass(1, "C");
    Node::Json rec = {{"delay", 10}, {"count", 1}, {"version", 2}};
    auto timer = add(cls, "logic.triggers.Timer", &rec);
    join(timer, 0, Sink::make(cls, "s"), 0);
    Node::resetAll(false);
    place(cls, 1, "a");
    int firedAt = -1;
    // Stops at the first firing and gives up after 60 frames, leaving -1. Frame 29 would be too
    // early, at 29 x 34 = 986 ms.
    for (int i = 0; i < 60 && firedAt < 0; ++i) {
        step();
        if (!take().empty()) firedAt = i;
    }
    EXPECT_EQ(firedAt, 30);  // frame 0 starts it; 30 × 34 ms = 1.02 s
}

TEST_F(BasicTriggers, TimerWithAStartLinkWaitsForStartAndResetsPerObject) {
    auto cls = makeClass(1, "C");
    Node::Json rec = {{"delay", 0}, {"count", 2}, {"version", 2}};
    auto timer = add<logic::triggers::Timer>(cls, "logic.triggers.Timer", &rec);
    auto feeder = add(cls, "logic.triggers.Once", nullptr, 10, 0);  // only to hold a link on "start"
    join(feeder, 0, timer, 0);
    join(timer, 0, Sink::make(cls, "s"), 0);
    Node::resetAll(false);
    // A link on "start" turns off starting by itself, so the reset above leaves the timer waiting.
    EXPECT_FALSE(timer->autoStart);
    auto a = place(cls, 1, "a");
    step();  // Once starts a's timer; it fires at a's next call
    EXPECT_TRUE(take().empty());
    step();
    step();
    step();
    EXPECT_EQ(take(), (Strings{"s:0=1@a", "s:0=1@a"}));  // count 2, then Complete
    timer->evaluate(a, 0, 1.0, std::nullopt);          // start again: a new full run
    timer->evaluate(a, 0, 1.0, std::nullopt);          // a second start while running changes nothing
    step();
    step();
    step();
    EXPECT_EQ(take().size(), 2u);
    // "reset" makes it wait for "start" again.
    timer->evaluate(a, 0, 1.0, std::nullopt);
    // Input 0 is "start" and input 1 is "reset". Both arrive before the next frame, so the run
    // just started never fires.
    timer->evaluate(a, 1, 1.0, std::nullopt);
    step();
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(BasicTriggers, TimerDelayInputChangesOneObjectUntilTheNodeIsReset) {
    auto cls = makeClass(1, "C");
    Node::Json rec = {{"delay", 1}, {"count", 0}, {"version", 2}};
    auto timer = add<logic::triggers::Timer>(cls, "logic.triggers.Timer", &rec);
    join(timer, 0, Sink::make(cls, "s"), 0);
    Node::resetAll(false);
    auto a = place(cls, 1, "a");
    place(cls, 2, "b");
    step();
    // Input 2 sets the delay, in tenths like the record's, for the given object alone.
    timer->evaluate(a, 2, 20.0, std::nullopt);  // 2 s for a only
    // Discards what has fired so far, so the counts below cover just the 30 frames that follow.
    take();
    for (int i = 0; i < 30; ++i) step();  // about 1 s
    int fa = 0, fb = 0;
    // Each signal text ends in the object's name, here a single letter, so the last character
    // tells whose timer fired.
    for (const auto& s : take()) (s.back() == 'a' ? fa : fb)++;
    EXPECT_EQ(fa, 0);
    EXPECT_GT(fb, 5);
    // Setting the delay on the node, even to the value it already had, discards a's own 2 s. In 30
    // frames (1020 ms) a 100 ms timer then has time for well over five firings.
    timer->set_delay(1);
    for (int i = 0; i < 30; ++i) step();
    fa = 0;
    for (const auto& s : take()) fa += s.back() == 'a';
    EXPECT_GT(fa, 5);
}

TEST_F(BasicTriggers, TimerRecordWithoutKeysFiresEveryFrameForEver) {
    auto cls = makeClass(1, "C");
    // Missing keys read as 0: no delay, no limit on the count, and version 0. All five frames
    // fire, the first included.
    Node::Json rec = Node::Json::object();
    auto timer = add<logic::triggers::Timer>(cls, "logic.triggers.Timer", &rec);
    EXPECT_EQ(timer->get_delay(), 0);
    EXPECT_EQ(timer->get_count(), 0);
    EXPECT_EQ(timer->version, 0);
    join(timer, 0, Sink::make(cls, "s"), 0);
    Node::resetAll(false);
    place(cls, 1, "a");
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(take().size(), 5u);
    auto saved = timer->data();
    EXPECT_EQ(saved.begin().key(), "delay");  // the node writes its keys first
    EXPECT_EQ(saved["count"], 0);
}

TEST_F(BasicTriggers, RemovingTheOnlyStartLinkMakesTimersStartByThemselves) {
    auto cls = makeClass(1, "C");
    auto timer = add<logic::triggers::Timer>(cls, "logic.triggers.Timer");
    auto link = join(add(cls, "logic.triggers.Always"), 0, timer, 0);
    EXPECT_FALSE(timer->autoStart);
    // The notice comes while the link is still attached, so the timer has to leave this link out
    // when it looks for remaining "start" links. It becomes active at once, without a reset.
    timer->onLinkChanged(link, 2);  // about to be removed
    EXPECT_TRUE(timer->autoStart);
    EXPECT_TRUE(timer->get_active());
}

}  // namespace
}  // namespace triggertest
