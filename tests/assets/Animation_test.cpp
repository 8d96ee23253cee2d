/*
 * Checks how an Animation moves through its frames, edits them and maps them to tiles. The frame
 * offsets, delay and tile ids sit in a data object that clones share, while the current frame
 * belongs to each animation. After reset the current frame is -1, so the first step lands on frame
 * 0; many of the expected values rest on that.
 */
#include "assets/Animation.h"

#include <gtest/gtest.h>

#include "display/Tileset.h"

namespace {

using assets::Animation;

// Frame i gets the offset (i, 0), so a test can tell which frames are left after an edit. The
// closing reset also undoes the step and the loop count a new animation starts with.
std::shared_ptr<Animation> withFrames(int n, bool loop = false) {
    auto a = std::make_shared<Animation>("a");
    for (int i = 0; i < n; ++i) a->data->frameOffsets.emplace_back(i, 0);
    a->loop = loop;
    a->reset();
    return a;
}

TEST(Animation, NewAnimationHasSteppedOnce) {
    Animation a("walk");
    EXPECT_EQ(a.get_currentFrame(), 0);
    EXPECT_EQ(a.loops, 1);
    EXPECT_EQ(a.data->delay, 5);
    EXPECT_EQ(Animation("x", 2).data->delay, 2);
}

TEST(Animation, StepSequences) {
    struct Case {
        int frames;
        bool loop;
        int start;  // frame to start from (-1 = after reset)
        int n;
        std::vector<int> expect;
        bool done;
        int loops;
    } cases[] = {
        {3, false, -1, 1, {0, 1, 2, 0}, true, 1},     // done on landing on the last, then wraps
        {3, true, -1, 1, {0, 1, 2, 0, 1}, false, 1},  // looping never sets done
        {1, false, -1, 1, {0}, true, 0},
        {4, false, 2, 2, {0}, false, 1},               // past the end wraps and counts, even not looping
        {4, false, 0, -1, {3}, false, 0},              // a backward wrap neither counts nor finishes
    };
    for (const auto& c : cases) {
        auto a = withFrames(c.frames, c.loop);
        if (c.start >= 0) {
            // goTo counts frames from 1, so a start at index 2 is asked for as 3. It leaves
            // goToState pending, which is cleared here so that the steps begin from a plain state.
            a->goTo(c.start + 1);
            a->goToState = Animation::STATE_NONE;
        }
        std::vector<int> got;
        for (size_t i = 0; i < c.expect.size(); ++i) got.push_back(a->step(c.n));
        EXPECT_EQ(got, c.expect) << c.frames << " frames from " << c.start;
        EXPECT_EQ(a->done, c.done) << c.frames << " frames from " << c.start;
        EXPECT_EQ(a->loops, c.loops) << c.frames << " frames from " << c.start;
    }
}

TEST(Animation, StepCallbackSeesTheNewFrame) {
    auto a = withFrames(2);
    std::vector<int> seen;
    a->stepCallBack = [&](int f) { seen.push_back(f); };
    a->step();
    a->step();
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(Animation, GoToClamps) {
    // Frame 4 of 3 is held to 3, index 2, and anything below 1 gives index 0. Without frames, 1 is
    // held to the count of 0 and gives -1, but 0 is caught by the lower bound and gives 0.
    struct Case {
        int frames, frame, expect;
    } cases[] = {{3, 0, 0}, {3, -4, 0}, {3, 4, 2}, {3, 2, 1}, {0, 1, -1}, {0, 0, 0}};
    for (const auto& c : cases) {
        auto a = withFrames(c.frames);
        a->goTo(c.frame);
        EXPECT_EQ(a->get_currentFrame(), c.expect) << c.frames << "/" << c.frame;
        EXPECT_EQ(a->goToState, Animation::STATE_PENDING);
    }
}

TEST(Animation, FrameEditingAndOffsets) {
    auto a = withFrames(3);
    EXPECT_FALSE(a->currentFrameOffset());  // frame -1 after reset
    a->deleteFrame();                        // -1 removes the last
    EXPECT_EQ(a->frameCount(), 2);
    a->step();
    a->deleteFrame();  // frame 0
    ASSERT_EQ(a->frameCount(), 1);
    // Offsets (2, 0) and then (0, 0) were removed, so the middle frame is left.
    EXPECT_EQ(a->data->frameOffsets[0], display::Point(1, 0));
    a->goTo(5);
    a->step(5);  // far past the end: wraps
    a->addFrame();
    EXPECT_EQ(a->data->frameOffsets.back(), display::Point(0, 0));
}

TEST(Animation, GeometryReusesRectanglesAndReadsTileIds) {
    auto a = withFrames(0);
    EXPECT_EQ(a->get_currentRectIndex(), 0);  // empty buffer
    a->data->frameOffsets = {{1, 0}, {0, 1}, {1, 0}};
    display::Tileset tileset;
    tileset.addRect(display::Rectangle(0, 0, 32, 32));
    a->updateGeometry(tileset, 32, 32);
    // The tileset already holds tile 0. Offset (1, 0) in cells of 32 becomes the rectangle at (32,
    // 0), tile 1; (0, 1) becomes tile 2; the third frame repeats the first and reuses tile 1.
    EXPECT_EQ(a->data->geometryBuffer, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(tileset.get_numRects(), 3);
    a->updateGeometry(tileset, 32, 32);
    EXPECT_EQ(tileset.get_numRects(), 3);
    EXPECT_EQ(a->get_currentRectIndex(), 1);  // frame -1 reads frame 0
    a->step();
    a->step();
    EXPECT_EQ(a->get_currentRectIndex(), 2);
    EXPECT_EQ(*tileset.getRect(2), display::Rectangle(0, 32, 32, 32));
}

TEST(Animation, ClonesShareDataAndStepApart) {
    auto a = withFrames(3, true);
    // The id counter is static and other tests move it on, so the test compares with its value
    // just before the clone.
    int before = Animation::ids;
    auto c = a->clone();
    EXPECT_EQ(c->id, before + 1);
    EXPECT_EQ(Animation::ids, before + 1);
    EXPECT_EQ(c->data, a->data);
    EXPECT_TRUE(c->loop);
    c->reset();
    c->step();
    c->step();
    // Stepping the clone leaves the original at its reset frame, whereas the delay set below shows
    // in both.
    EXPECT_EQ(a->get_currentFrame(), -1);
    a->data->delay = 9;
    EXPECT_EQ(c->data->delay, 9);
    EXPECT_EQ(c->get_name(), "a");
}

}  // namespace
