/*
 * Drives an Animation node with hand-made signals, steps the placed entity one update at a time
 * with think, and compares what the sprite shows with which outputs fired. Input 0 plays, input 1
 * stops and input 2 goes to a frame; output 0 reports a play request and output 1 the end of the
 * animation. Playing only selects and rewinds, so the first frame appears with the next think. The
 * tests use the three animations that SetUp puts on the class's sprite.
 */
#include "logic/properties/Animation.h"

#include "PropsFixture.h"
#include "appstate/BuilderState.h"
#include "assets/Animation.h"
#include "assets/Image.h"
#include "util/Log.h"

namespace propstest {
namespace {

using logic::properties::Animation;

class AnimationTest : public PropsTest {
protected:
    // The base SetUp has to run first, since addAnimation goes through cls and its image. walk and
    // jump have 3 frames of 2 updates each and blink has 1 frame of 6, so without looping each of
    // them ends in update 7.
    void SetUp() override {
        PropsTest::SetUp();
        addAnimation("walk", 3, 1);
        addAnimation("jump", 3, 1);
        addAnimation("blink", 1, 5);
    }
    // The length of the animation is the number of offsets: one entry per frame, (0, 0), (1, 0)
    // and so on.
    void addAnimation(const std::string& name, int frames, int delay) {
        auto a = std::make_shared<assets::Animation>(name, delay);
        for (int i = 0; i < frames; ++i) a->data->frameOffsets.emplace_back(i, 0);
        cls->get_image()->insertAnimation(a);
    }
    // The name replaces any animationName already in settings, which is the caller's value copied.
    // The record, with 3 inputs and 2 outputs, lives only until this returns.
    std::shared_ptr<Animation> animation(const std::string& name, Json settings = Json::object()) {
        settings["animationName"] = name;
        Json r = record(3, 2, settings);
        return node<Animation>(Animation::PATH, &r);
    }
    // Gives name and frame, such as "walk:1", or "default" when no animation is current. Frame -1
    // means selected but not yet updated.
    static std::string showing(const std::shared_ptr<Entity>& e) {
        auto a = e->get_image()->currentAnimation;
        return a ? a->get_name() + ":" + std::to_string(a->get_currentFrame()) : "default";
    }
    // Play and done signals land in the same list, so they are counted per output.
    static int32_t count(const std::vector<Sent>& sent, int32_t output) {
        int32_t n = 0;
        for (const auto& s : sent) n += s.output == output;
        return n;
    }
};

// A frame stays for delay + 1 updates: walk with delay 1 shows 0, 0, 1, 1, 2, 2, and the seventh
// update ends it. Sticky changes only what is left on show, not when "done" fires.
TEST_F(AnimationTest, FramesHoldForDelayPlusOneUpdatesAndDoneFiresAfterTheLast) {
    struct Case {
        const char* what;
        const char* name;
        bool sticky;
        std::vector<std::string> updates;  // what shows after each update
        int32_t doneAt;                    // update in which "done" fires
    };
    const Case cases[] = {
        {"one frame, delay 5", "blink", false,
         {"blink:0", "blink:0", "blink:0", "blink:0", "blink:0", "blink:0", "default", "default"}, 7},
        {"one frame, sticky", "blink", true,
         {"blink:0", "blink:0", "blink:0", "blink:0", "blink:0", "blink:0", "blink:0", "blink:0"}, 7},
        {"three frames, delay 1", "walk", false,
         {"walk:0", "walk:0", "walk:1", "walk:1", "walk:2", "walk:2", "default"}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto n = animation(c.name, {{"lastFrameSticky", c.sticky}});
        auto e = place(cls, 0, 0, 1, "hero");
        // Playing sends output 0 at once, before any update, so "done" is the later entry that
        // back() returns below.
        n->evaluate(e, 0, v(4), "t", nullptr);
        ASSERT_EQ(sent(n).size(), 1u);
        EXPECT_EQ(sent(n)[0].output, 0);
        int32_t doneAt = 0;
        for (size_t u = 0; u < c.updates.size(); ++u) {
            e->think(0);
            EXPECT_EQ(showing(e), c.updates[u]) << "update " << u + 1;
            // Keeps the first update that saw "done", counted from 1; 0 stands for not yet.
            if (!doneAt && count(sent(n), 1)) doneAt = static_cast<int32_t>(u) + 1;
        }
        EXPECT_EQ(doneAt, c.doneAt);
        // The blink rows run one update past the end, so a "done" repeated in update 8 would be
        // caught here.
        ASSERT_EQ(count(sent(n), 1), 1);
        EXPECT_EQ(sent(n).back().value, v(4));  // the request's own signal
        EXPECT_EQ(sent(n).back().text, "t");
        EXPECT_EQ(sent(n).back().entity, "hero");
    }
}

// The second start finds blink running, so it neither fires nor rewinds. Eight updates go past the
// end in update 7, after which a start counts again.
TEST_F(AnimationTest, StartWhileRunningDoesNothingAndRestartsOnceEnded) {
    auto n = animation("blink", {{"lastFrameSticky", true}});
    auto e = place(cls);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(count(sent(n), 0), 1);
    for (int i = 0; i < 8; ++i) e->think(0);
    EXPECT_EQ(showing(e), "blink:0");
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    EXPECT_EQ(count(sent(n), 0), 2);
    EXPECT_EQ(e->get_image()->currentAnimation->get_currentFrame(), -1);  // rewound
}

// Outside play mode the latest request wins whatever its priority. In play mode the priority 0
// walk cannot displace the running priority 1 jump.
TEST_F(AnimationTest, PriorityDecidesWhileAnAnimationRunsInPlayMode) {
    for (int32_t mode : {BuilderState::PLAY_MODE, BuilderState::BUILD_MODE}) {
        SCOPED_TRACE(mode);
        // The mode is static state that the nodes share, so it is set before any of them is made
        // or run.
        BuilderState::mode = mode;
        auto a = animation("walk", {{"loop", true}, {"priority", 0}});
        auto b = animation("jump", {{"loop", true}, {"priority", 1}});
        auto e = place(cls);
        a->evaluate(e, 0, v(1), std::nullopt, nullptr);
        e->think(0);
        b->evaluate(e, 0, v(1), std::nullopt, nullptr);
        EXPECT_EQ(showing(e), "jump:-1");
        e->think(0);
        a->evaluate(e, 0, v(1), std::nullopt, nullptr);
        EXPECT_EQ(count(sent(a), 0), 2);  // "play" fires whether or not it won
        EXPECT_EQ(showing(e), mode == BuilderState::PLAY_MODE ? "jump:0" : "walk:-1");
    }
}

// The value counts frames from 1, drops its fraction and is held within the animation: 2.7 becomes
// 2 and so index 1, 40 becomes the last index 2, and 0, negatives and NaN give index 0.
TEST_F(AnimationTest, GoToHoldsAFrame) {
    struct Case {
        double value;
        int32_t frame;
    };
    const Case cases[] = {{0, 0}, {-3, 0}, {0.9, 0}, {2.7, 1}, {3, 2}, {40, 2}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto n = animation("walk");
        auto e = place(cls);
        n->evaluate(e, 2, v(c.value), std::nullopt, nullptr);
        // Ten updates would carry a playing walk past its end in update 7, so a frame still on
        // show is truly held.
        for (int i = 0; i < 10; ++i) e->think(0);
        EXPECT_EQ(e->get_image()->currentAnimation->get_currentFrame(), c.frame);
        EXPECT_TRUE(sent(n).empty());
    }
}

// The lost request does not switch to walk, yet its frame number is applied to jump: 3 gives index
// 2. Jump keeps its running flag, so playing it again is ignored and its play count stays at 1.
TEST_F(AnimationTest, GoToThatLostOnPriorityHoldsTheWinnersFrame) {
    auto low = animation("walk", {{"priority", 0}});
    auto high = animation("jump", {{"priority", 1}, {"loop", true}});
    auto e = place(cls);
    high->evaluate(e, 0, v(1), std::nullopt, nullptr);
    e->think(0);
    low->evaluate(e, 2, v(3), std::nullopt, nullptr);
    for (int i = 0; i < 6; ++i) e->think(0);
    EXPECT_EQ(showing(e), "jump:2");
    EXPECT_TRUE(e->get_image()->currentAnimation->running);
    high->evaluate(e, 0, v(1), std::nullopt, nullptr);  // still counted as running
    EXPECT_EQ(count(sent(high), 0), 1);
}

TEST_F(AnimationTest, StopEndsOnlyItsOwnAnimation) {
    auto walk = animation("walk", {{"loop", true}});
    auto jump = animation("jump");
    auto e = place(cls);
    walk->evaluate(e, 0, v(1), std::nullopt, nullptr);
    e->think(0);
    // Jump is not the one showing, so its stop changes nothing and sends nothing.
    jump->evaluate(e, 1, v(2), std::nullopt, nullptr);
    EXPECT_EQ(showing(e), "walk:0");
    EXPECT_TRUE(sent(jump).empty());

    // Stopping the node's own animation drops back to the default image and fires "done" with the
    // stop request's value and text.
    walk->evaluate(e, 1, v(2), "s", nullptr);
    EXPECT_EQ(showing(e), "default");
    ASSERT_EQ(count(sent(walk), 1), 1);
    EXPECT_EQ(sent(walk).back().text, "s");

    // A stopped animation's completion never comes.
    jump->evaluate(e, 0, v(1), std::nullopt, nullptr);
    jump->evaluate(e, 1, v(1), std::nullopt, nullptr);
    // Jump would have ended by itself in update 7. Twenty updates later the count is still 1, the
    // one sent by the stop.
    for (int i = 0; i < 20; ++i) e->think(0);
    EXPECT_EQ(count(sent(jump), 1), 1);
}

TEST_F(AnimationTest, WithoutALinkOnDoneNoCompletionIsPassed) {
    auto n = animation("blink");
    // This is a copy of the list, so cleanup may change the output's own links while the loop
    // runs.
    auto links = n->outputs[1]->links;
    for (auto& l : links) l->cleanup();
    auto e = place(cls);
    util::log::Capture cap;
    n->evaluate(e, 0, v(1), std::nullopt, nullptr);
    // Goes beyond update 7, where blink ends and a completion would have been delivered.
    for (int i = 0; i < 10; ++i) e->think(0);
    EXPECT_FALSE(cap.contains("new callback created:"));
    EXPECT_FALSE(cap.contains("callback fired"));
    EXPECT_FALSE(n->callback);
}

// A missing image or a missing selection ends the signal with nothing sent. An unknown name is
// milder: play still fires output 0, while go-to sends nothing.
TEST_F(AnimationTest, FailuresAreLoggedAndTheSignalGoesOnAsItCan) {
    auto e = place(cls);
    {
        auto n = animation("blink");
        auto bare = place(cls);
        bare->set_image(nullptr);
        util::log::Capture cap;
        n->evaluate(bare, 0, v(1), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("ERROR! attempting to animate missing image on entity:"));
        EXPECT_TRUE(sent(n).empty());
    }
    {
        auto n = animation("");
        // Leaves the optional without a value, which is the state the warning is about.
        n->animationName.reset();
        util::log::Capture cap;
        n->evaluate(e, 0, v(1), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("WARNING! cannot animate - no animation selected"));
        EXPECT_EQ(n->errorMessage, "No animation selected");
        EXPECT_TRUE(sent(n).empty());
    }
    {
        auto n = animation("swim");
        util::log::Capture cap;
        n->evaluate(e, 0, v(1), std::nullopt, nullptr);
        n->evaluate(e, 2, v(1), std::nullopt, nullptr);
        EXPECT_TRUE(cap.contains("ERROR: unable to select animation: 'swim'"));
        EXPECT_TRUE(cap.contains("ERROR: unable to select animation :("));
        EXPECT_EQ(count(sent(n), 0), 1);
        EXPECT_EQ(showing(e), "default");
    }
}

// With no name in the record the node picks one itself. blink was added last in SetUp, so the pick
// is not simply the first one added.
TEST_F(AnimationTest, RecordsPickADefaultAndUpgradeLegacyPlayAll) {
    Json bare = record(3, 2);
    auto n = node<Animation>(Animation::PATH, &bare);
    EXPECT_EQ(n->animationName, "blink");  // the first name in the sprite's order
    EXPECT_EQ(n->statusText(), "blink");
    EXPECT_TRUE(cls->dynamicRender);
    EXPECT_TRUE(n->inputs[1]->passThrough);
    EXPECT_FALSE(n->inputs[2]->passThrough);
    n->validate();
    EXPECT_FALSE(n->errorMessage);

    struct Case {
        int32_t priority;
        int32_t after;
        const char* line;
    };
    // Old playAll records end with a priority of at least 1: 0 is raised to 1, 1 stays 1, and 3 is
    // kept as already updated. Saving still writes playAll.
    for (const auto& c : {Case{0, 1, "Upgrade..."}, Case{1, 1, "Upgrade..."},
                          Case{3, 3, "Already has an updated priority, ignore..."}}) {
        util::log::Capture cap;
        auto old = animation("walk", {{"playAll", true}, {"priority", c.priority}});
        EXPECT_EQ(old->priority, c.after);
        EXPECT_TRUE(cap.contains(c.line));
        Json out = old->data();
        EXPECT_EQ(out["playAll"], true);
        EXPECT_EQ(out["animationName"], "walk");
    }

    auto plain = makeClass(2, "Plain");
    Json r = record(3, 2);
    auto none = node<Animation>(Animation::PATH, &r, plain);
    // The animations are removed only after the node was built, so it is validate that has to
    // notice they are gone.
    plain->get_image()->animations.reset();
    none->validate();
    EXPECT_EQ(none->errorMessage, "No animations available, first create one in the sprite editor.");
}

}  // namespace
}  // namespace propstest
