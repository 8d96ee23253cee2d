/*
 * Exercises an image without a server: bounds, animation choice and stepping, placement, cloning,
 * deletion and the generated default picture, together with the colour conversions that picture is
 * compared against. The helpers build a blank image and hang animations with a given number of
 * frames on it; the tests then select and step those animations and look at the current animation
 * and its frame. The builder mode, the random source and the tag registry are static, so the
 * fixture resets them after each test to keep the tests independent of their order.
 */
#include "assets/Image.h"

#include <gtest/gtest.h>

#include "appstate/BuilderState.h"
#include "assets/Animation.h"
#include "assets/SpriteSheet.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "display/Tileset.h"
#include "events/EntityClassEvent.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/ColorPicker.h"
#include "util/Log.h"
#include "util/TagRegistry.h"

namespace {

using assets::Animation;
using assets::Image;
using display::BitmapData;

// The default fill is fully transparent, so bounds stay empty until a test draws something.
std::shared_ptr<Image> imageOf(int w, int h, uint32_t fill = 0x00000000) {
    return std::make_shared<Image>(std::make_shared<BitmapData>(w, h, true, fill),
                                   std::make_shared<Image::AnimationMap>());
}

// Frame offsets run along one row, (0, 0), (1, 0) and so on; the stepping tests depend on their
// number, not on the places. The returned pointer is the very object the image holds, so tests can
// compare it with currentAnimation and set its running flag.
std::shared_ptr<Animation> anim(Image& image, const std::string& name, int frames, int delay = 5) {
    auto a = std::make_shared<Animation>(name, delay);
    for (int i = 0; i < frames; ++i) a->data->frameOffsets.emplace_back(i, 0);
    image.insertAnimation(a);
    return a;
}

struct ImageTest : ::testing::Test {
    void TearDown() override {
        BuilderState::resetStatics();
        Grid::resetSize();
        Image::resetStatics();
        util::TagRegistry::resetInstance();
    }
};

TEST_F(ImageTest, CacheBounds) {
    // For the 40 by 10 box at (4, 6) the centre is 4 + 40 / 2 = 24 and 6 + 10 / 2 = 11, and the
    // radius is 40 / 2 - 1 = 19. A single pixel at (10, 20) keeps its own place as centre, the
    // half pixel being dropped. The radius is 1 for that pixel and for an empty picture, so it
    // does not fall to zero.
    struct Case {
        display::Rectangle opaque;  // empty: none
        uint32_t fill;              // the colour of the opaque rectangle
        display::Rectangle bounds;
        int radius;
        display::Point centre;
    } cases[] = {
        {{}, 0, {0, 0, 0, 0}, 1, {0, 0}},
        {{10, 20, 1, 1}, 0x01000000, {10, 20, 1, 1}, 1, {10, 20}},
        {{4, 6, 40, 10}, 0x01000000, {4, 6, 40, 10}, 19, {24, 11}},
        {{4, 6, 40, 10}, 0xFF808080, {4, 6, 40, 10}, 19, {24, 11}},
        // A colour without any alpha does not show.
        {{4, 6, 40, 10}, 0x00FFFFFF, {0, 0, 0, 0}, 1, {0, 0}},
    };
    for (const auto& c : cases) {
        auto image = imageOf(64, 64);
        if (c.opaque.width > 0) image->get_bitmapData()->fillRect(c.opaque, c.fill);
        int events = 0;
        image->addEventListener(events::EntityClassEvent::BITMAP_BOUNDS_CHANGED,
                                display::Listener([&](display::Event&) { ++events; }));
        image->cacheBounds();
        EXPECT_EQ(image->bounds.width, c.bounds.width);
        EXPECT_EQ(image->bounds.height, c.bounds.height);
        // For an empty box just the size is fixed; its position is left open.
        if (c.bounds.width > 0) {
            EXPECT_EQ(image->bounds, c.bounds);
        }
        EXPECT_EQ(image->boundRadius, c.radius);
        EXPECT_EQ(image->boundCenter, c.centre);
        // The event fires once per call, even when nothing opaque was found.
        EXPECT_EQ(events, 1);
    }
}

TEST_F(ImageTest, AnimationNamesIgnoreCase) {
    auto image = imageOf(4, 4);
    for (const char* n : {"walk", "Idle", "jump"}) anim(*image, n, 1);
    EXPECT_EQ(image->get_animationNames(), (std::vector<std::string>{"Idle", "jump", "walk"}));
}

TEST_F(ImageTest, SelectionPriorityInPlayMode) {
    auto image = imageOf(4, 4);
    auto a = anim(*image, "A", 3);
    auto b = anim(*image, "B", 3);
    BuilderState::mode = BuilderState::PLAY_MODE;
    ASSERT_TRUE(image->selectAnimation("A", 5, true, nullptr));
    // Selecting does not start playback here, so the flag is set by hand to make A the running
    // animation that B has to compete with.
    a->running = true;
    a->step();
    // Priority 3 loses to the running 5. The call still returns true, so the result does not tell
    // whether the animation was switched; A stays current and keeps its frame.
    EXPECT_TRUE(image->selectAnimation("B", 3, true, nullptr));
    EXPECT_EQ(image->currentAnimation, a);
    EXPECT_EQ(a->get_currentFrame(), 0);
    // An equal priority is enough to take over. The animation that is replaced stops and goes back
    // to frame -1, the state before its first step.
    EXPECT_TRUE(image->selectAnimation("B", 5, true, nullptr));
    EXPECT_EQ(image->currentAnimation, b);
    EXPECT_FALSE(a->running);
    EXPECT_EQ(a->get_currentFrame(), -1);

    BuilderState::mode = BuilderState::BUILD_MODE;  // priorities are not compared while editing
    // B runs with priority 5, yet in build mode a request with priority 0 replaces it.
    b->running = true;
    EXPECT_TRUE(image->selectAnimation("A", 0, false, nullptr));
    EXPECT_EQ(image->currentAnimation, a);

    util::log::Capture cap;
    // An unknown name is more than a refusal: it also leaves the image with no current animation.
    EXPECT_FALSE(image->selectAnimation("nope", 9, false, nullptr));
    EXPECT_TRUE(cap.contains("ERROR: unable to select animation: 'nope'"));
    EXPECT_EQ(image->currentAnimation, nullptr);
    EXPECT_TRUE(image->selectAnimation("", 0, false, nullptr));
}

TEST_F(ImageTest, StepCadenceAndCompletion) {
    auto image = imageOf(4, 4);
    auto a = anim(*image, "A", 3, 2);
    int completed = 0;
    ASSERT_TRUE(image->selectAnimation("A", 0, false, [&] { ++completed; }, true));
    a->running = true;
    std::vector<int> advancedOn;
    // With a delay of 2 a frame lasts three calls: the first call moves from -1 to 0, then calls 4
    // and 7 move on. Call 10 finds no frame after 2 and completes. The four calls after that show
    // that the callback does not run again.
    for (int call = 1; call <= 14; ++call) {
        int before = a->get_currentFrame();
        bool wasCurrent = image->currentAnimation != nullptr;
        image->stepAnimation();
        if (wasCurrent && a->get_currentFrame() != before) advancedOn.push_back(call);
    }
    EXPECT_EQ(advancedOn, (std::vector<int>{1, 4, 7}));  // frames 0, 1, 2
    EXPECT_EQ(completed, 1);                            // on call 10
    EXPECT_EQ(image->currentAnimation, nullptr);
    EXPECT_FALSE(a->running);
}

TEST_F(ImageTest, StoppedAnimationDoesNotAdvanceButHeldFrameStays) {
    auto image = imageOf(4, 4);
    auto a = anim(*image, "A", 3, 0);
    image->selectAnimation("A", 0, true, nullptr);
    for (int i = 0; i < 5; ++i) image->stepAnimation();
    EXPECT_EQ(a->get_currentFrame(), -1);
    // A frame picked with goTo counts as shown although the test never starts playback, and the
    // result stays 1 on repeated calls.
    a->goTo(2);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(image->stepAnimation(), 1);
}

TEST_F(ImageTest, SetScaleCentresOnTheCellBlock) {
    struct Case {
        int cols, rows, w, h;
        display::Point at;
    } cases[] = {{1, 1, 32, 32, {32, 32}}, {2, 1, 64, 32, {32, 32}}, {1, 2, 32, 64, {32, 32}}};
    for (const auto& c : cases) {
        auto image = imageOf(c.w, c.h);
        auto cls = core::EntityClass::create(std::make_shared<BitmapData>(c.w, c.h), 1);
        cls->_cols = c.cols;
        cls->_rows = c.rows;
        auto entity = core::Entity::create(cls, 0, 0, nullptr, 0);
        image->entity = entity;
        // The point (48, 48) is the centre of the block's first cell, not of the whole block. Two
        // columns with a 64 pixel picture give 48 - 32 + 16 = 32, the same left edge as one column
        // with 48 - 16 = 32. Rows work the same way for y.
        image->setScale(48, 48, 1, 1);
        EXPECT_EQ(image->get_x(), c.at.x) << c.cols << "x" << c.rows;
        EXPECT_EQ(image->get_y(), c.at.y) << c.cols << "x" << c.rows;
        entity->gridPos = {2, 1};
        image->reset();
        // Column 2 of 32 pixel cells has its centre at 2 * 32 + 16 = 80. Half the picture is taken
        // off and 16 is added per extra column, so all three cases end at 64, the left edge of
        // that column.
        EXPECT_EQ(image->get_x(), 80 - c.w / 2 + (c.cols - 1) * 16);
    }
}

TEST_F(ImageTest, ClonesShareBitmapAndSheetButNotPlayback) {
    auto image = imageOf(4, 4);
    auto a = anim(*image, "A", 2);
    image->generateSpriteSheet();
    // Set by hand and unrelated to the pixels, so a clone passes only if it copies the bounds and
    // does not compute them again.
    image->bounds = {1, 2, 3, 4};
    image->entityClassId = 7;
    auto c1 = image->clone();
    auto c2 = image->clone();
    EXPECT_EQ(c1->get_bitmapData(), image->get_bitmapData());
    EXPECT_EQ(c1->get_spriteSheet(), image->get_spriteSheet());
    // Each clone has a tileset of its own, but it draws from the bitmap of the shared sheet.
    EXPECT_NE(c1->tileset, image->tileset);
    EXPECT_EQ(c1->tileset->get_bitmapData(), image->get_spriteSheet()->get_bitmapData());
    EXPECT_EQ(c1->bounds, image->bounds);
    EXPECT_EQ(c1->entityClassId, 7);
    auto ca = c1->animationByName("A");
    // The animation objects differ while their data is one shared object. That is why playing one
    // clone leaves the other alone, whereas a deleted frame disappears from both.
    EXPECT_EQ(ca->data, a->data);
    c1->selectAnimation("A", 0, true, nullptr);
    ca->running = true;
    c1->stepAnimation();
    EXPECT_EQ(c2->animationByName("A")->get_currentFrame(), 0);  // untouched since its construction
    // deleteFrame works on the current animation, so one has to be selected first; otherwise it
    // would just log.
    image->selectAnimation("A", 0, true, nullptr);
    image->deleteFrame();  // through the class's image: both clones see one frame fewer
    EXPECT_EQ(c1->animationByName("A")->frameCount(), 1);
    EXPECT_EQ(c2->animationByName("A")->frameCount(), 1);
    EXPECT_TRUE(image->animDeleted);
}

TEST_F(ImageTest, EditingWithoutACurrentAnimationLogs) {
    auto image = imageOf(4, 4);
    util::log::Capture cap;
    image->deleteCurrentAnimation();
    image->addFrame();
    image->deleteFrame();
    image->cleanup();
    for (const char* line : {"can't delete null animation", "can't add frame to null animation",
                             "can't delete frame from null animation", "IMAGE CLEANUP MISSING!!"})
        EXPECT_TRUE(cap.contains(line)) << line;
}

TEST_F(ImageTest, DeletingTheCurrentAnimationUnregistersItsName) {
    auto image = imageOf(4, 4);
    image->entityClassId = 3;
    // The registry is keyed by entity class id and name, so the 3 must match the image's id for
    // the deletion to find the entry.
    util::TagRegistry::get_instance()->registerAnimation(3, "A");
    anim(*image, "A", 1);
    image->generateSpriteSheet();
    image->selectAnimation("A", 0, true, nullptr);
    image->deleteCurrentAnimation();
    EXPECT_FALSE(util::TagRegistry::get_instance()->isAnimationRegistered(3, "A"));
    EXPECT_EQ(image->animationByName("A"), nullptr);
    EXPECT_TRUE(image->animDeleted);
}

TEST_F(ImageTest, DefaultImageHasLightAndDarkTriangles) {
    std::vector<double> draws{0.5, 0.5};
    size_t next = 0;
    // Fixed draws make the generated colour repeatable, so the expected shades can be worked out
    // below.
    Image::random = [&] { return draws[next++ % draws.size()]; };
    auto image = Image::get_defaultImage();
    auto bmp = image->get_bitmapData();
    ASSERT_EQ(bmp->get_width(), 32);
    using ui::imageeditor::ColorPicker;
    uint32_t seed = ColorPicker::hsvToRgb(180, 0.3, 0.55) | 0xFF000000u;
    // Going through 8-bit RGB rounds the colour, so the shades are derived from the rounded
    // values, not from 180, 0.3 and 0.55 directly.
    auto hsl = ColorPicker::rgbToHsv(seed);
    uint32_t base = ColorPicker::hsvToRgb(hsl[0], hsl[1], hsl[2]) | 0xFF000000u;
    // The third component is lightness: the light shade has about 0.55 * 1.5 = 0.825 and the dark
    // one half of 0.55.
    uint32_t light = ColorPicker::hsvToRgb(hsl[0], hsl[1], hsl[2] * 1.5) | 0xFF000000u;
    uint32_t dark = ColorPicker::hsvToRgb(hsl[0], hsl[1], hsl[2] * 0.5) | 0xFF000000u;
    // The light triangle covers the whole top row and loses one pixel on the left per row, so in
    // row 15 it starts at x = 15 and x = 14 is already base colour. Row 16 separates it from the
    // dark triangle, whose widest row leaves one base pixel at either side.
    for (int x = 0; x < 32; ++x) EXPECT_EQ(bmp->getPixel32(x, 0), light) << x;
    EXPECT_EQ(bmp->getPixel32(15, 15), light);
    EXPECT_EQ(bmp->getPixel32(14, 15), base);
    for (int x = 0; x < 32; ++x) EXPECT_EQ(bmp->getPixel32(x, 16), base) << x;
    EXPECT_EQ(bmp->getPixel32(0, 31), base);
    for (int x = 1; x <= 30; ++x) EXPECT_EQ(bmp->getPixel32(x, 31), dark) << x;
    // A default image needs its own copy; if it held the static picture, drawing on it would
    // change later default images.
    EXPECT_NE(image->get_bitmapData(), Image::_defaultImageData);
    EXPECT_EQ(image->bounds, display::Rectangle(0, 0, 32, 32));
}

// The functions are named after HSV but work in HSL: a pure colour has a third component of 0.5,
// and 1 gives white. Hue is in degrees and wraps, so -120 is 240, blue. The optional fourth
// argument is alpha and is opaque by default.
TEST(ColorPicker, HslConversions) {
    using ui::imageeditor::ColorPicker;
    EXPECT_EQ(ColorPicker::hsvToRgb(0, 1, 0.5), 0xFFFF0000u);
    EXPECT_EQ(ColorPicker::hsvToRgb(120, 1, 0.5), 0xFF00FF00u);
    EXPECT_EQ(ColorPicker::hsvToRgb(-120, 1, 0.5), 0xFF0000FFu);
    EXPECT_EQ(ColorPicker::hsvToRgb(0, 0, 1, 0), 0x00FFFFFFu);
    auto hsl = ColorPicker::rgbToHsv(0xFF00FF00);
    EXPECT_EQ(hsl[0], 120);
    EXPECT_EQ(hsl[1], 1);
    EXPECT_EQ(hsl[2], 0.5);
    // Grey has no spread between its channels, so saturation must come out as 0 and not as a
    // division by zero.
    EXPECT_EQ(ColorPicker::rgbToHsv(0x808080)[1], 0);
}

}  // namespace
