/*
 * Tests the packing of animation frames into one atlas and their way back out. The sheet has two
 * states: joined, where frames are cells of a single bitmap addressed by column and row offsets,
 * and split, where every animation has a list of separate bitmaps that can be edited. join lays
 * the cells out and rewrites the offsets, and split cuts the frames out again by those offsets.
 * Cell (0, 0) belongs to the default frame, so animation frames start at (1, 0).
 */
#include "assets/SpriteSheet.h"

#include <gtest/gtest.h>

#include "assets/Animation.h"
#include "assets/Image.h"
#include "display/BitmapData.h"
#include "util/Log.h"

namespace {

using assets::Animation;
using assets::Image;
using assets::SpriteSheet;
using display::BitmapData;

// Width and height differ, so a mix-up of the two shows in the results.
constexpr int FW = 2, FH = 3;

std::shared_ptr<BitmapData> solid(uint32_t argb, int w = FW, int h = FH) {
    return std::make_shared<BitmapData>(w, h, true, argb);
}

struct Sheet : ::testing::Test {
    std::shared_ptr<Image> image = std::make_shared<Image>(solid(0xFF101010), std::make_shared<Image::AnimationMap>());
    std::shared_ptr<SpriteSheet> sheet;

    // With no atlas passed in, the sheet starts from the image's own picture as default frame.
    void SetUp() override { sheet = std::make_shared<SpriteSheet>(*image, std::nullopt); }

    // An animation of the image with its split frames, each a distinct colour.
    std::shared_ptr<Animation> addAnim(const std::string& name, std::vector<uint32_t> colours) {
        auto a = std::make_shared<Animation>(name);
        image->insertAnimation(a);
        auto& frames = sheet->animationFrames[name];
        for (uint32_t c : colours) {
            frames.push_back(solid(c));
            // A place that join never gives in these small sheets, so a frame that was not laid
            // out is easy to spot. The entry is needed all the same, to keep the offsets as many
            // as the bitmaps.
            a->data->frameOffsets.emplace_back(9, 9);
        }
        return a;
    }

    // Reads the top left pixel, which is enough because the helper frames have one colour.
    uint32_t cell(int col, int row) const { return sheet->get_bitmapData()->getPixel32(col * FW, row * FH); }
};

TEST_F(Sheet, NoFramesJoinsToTheDefaultFrame) {
    util::log::Capture cap;
    sheet->join(*image);
    EXPECT_EQ(sheet->get_bitmapData()->get_width(), FW);
    EXPECT_EQ(sheet->get_bitmapData()->get_height(), FH);
    EXPECT_EQ(cell(0, 0), 0xFF101010u);
    EXPECT_TRUE(cap.contains("Join sheet grid calculated. frames:1 cols:1 rows:1"));
}

TEST_F(Sheet, ThreeCellsMakeTwoByTwoWithATransparentCell) {
    // With the default frame there are three cells, so the grid is 2 by 2 and one stays empty.
    // Cells fill row by row: (1, 0), then (0, 1).
    auto a = addAnim("walk", {0xFF0000AA, 0x800000BB});
    sheet->join(*image);
    EXPECT_EQ(sheet->get_bitmapData()->get_width(), 2 * FW);
    EXPECT_EQ(sheet->get_bitmapData()->get_height(), 2 * FH);
    EXPECT_EQ(a->data->frameOffsets, (std::vector<display::Point>{{1, 0}, {0, 1}}));
    EXPECT_EQ(cell(1, 0), 0xFF0000AAu);
    EXPECT_EQ(cell(0, 1), 0x800000BBu);  // copies never blend
    // An unused cell is white with zero alpha, not zero in all channels.
    EXPECT_EQ(cell(1, 1), 0x00FFFFFFu);
    EXPECT_TRUE(sheet->joined);
}

TEST_F(Sheet, AnimationsPackInCaseInsensitiveNameOrder) {
    auto walk = addAnim("walk", {0xFF000001});
    auto idle = addAnim("Idle", {0xFF000002, 0xFF000003});
    auto jump = addAnim("jump", {0xFF000004});
    // Five cells need three columns, the square root of 5 rounded up, and then two rows. After the
    // default frame come both frames of Idle, then jump, then walk, although walk was added first.
    sheet->join(*image);  // n = 5: 3 x 2 cells
    EXPECT_EQ(sheet->get_bitmapData()->get_width(), 3 * FW);
    EXPECT_EQ(sheet->get_bitmapData()->get_height(), 2 * FH);
    EXPECT_EQ(idle->data->frameOffsets, (std::vector<display::Point>{{1, 0}, {2, 0}}));
    EXPECT_EQ(jump->data->frameOffsets, (std::vector<display::Point>{{0, 1}}));
    EXPECT_EQ(walk->data->frameOffsets, (std::vector<display::Point>{{1, 1}}));
    EXPECT_EQ(cell(1, 1), 0xFF000001u);
    EXPECT_EQ(cell(2, 1), 0x00FFFFFFu);
}

// An animation without frames in the sheet keeps its old offset (7, 7), and frames without an
// animation in the image get no cell. That leaves the default frame and one other, so the atlas is
// 2 by 1.
TEST_F(Sheet, OnlyAnimationsOfBothImageAndSheetTakeCells) {
    auto listed = addAnim("a", {0xFF000001});
    auto noList = std::make_shared<Animation>("b");
    noList->data->frameOffsets = {{7, 7}};
    image->insertAnimation(noList);
    sheet->animationFrames["ghost"] = {solid(0xFF0000FF)};
    sheet->join(*image);
    EXPECT_EQ(sheet->get_bitmapData()->get_width(), 2 * FW);  // n = 2
    EXPECT_EQ(sheet->get_bitmapData()->get_height(), FH);
    EXPECT_EQ(listed->data->frameOffsets[0], display::Point(1, 0));
    EXPECT_EQ(noList->data->frameOffsets[0], display::Point(7, 7));
}

TEST_F(Sheet, SplitJoinSplitKeepsEveryPixel) {
    // The second colour has zero alpha but a visible RGB part, which blending or premultiplied
    // storage would lose.
    auto a = addAnim("walk", {0x11223344, 0x00ABCDEF, 0xFF000000});
    // The last pixel of the frame differs from the rest, so a cut that is off by a pixel is
    // noticed.
    sheet->animationFrames["walk"][0]->setPixel32(1, 2, 0x7F010203);
    sheet->join(*image);
    // Pixels are copied out because split builds the frame lists anew.
    std::vector<std::vector<uint32_t>> before;
    for (auto& f : sheet->animationFrames["walk"]) before.emplace_back(f->pixels(), f->pixels() + FW * FH);
    sheet->split(*image);
    EXPECT_FALSE(sheet->joined);
    ASSERT_EQ(sheet->animationFrames["walk"].size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto& f = sheet->animationFrames["walk"][i];
        EXPECT_EQ(std::vector<uint32_t>(f->pixels(), f->pixels() + FW * FH), before[i]) << i;
    }
}

TEST_F(Sheet, CurrentFrameReadsAndWrites) {
    auto a = addAnim("walk", {0xFF000001, 0xFF000002});
    sheet->join(*image);
    // Resets to frame -1, so the first step shows frame 0 and the second frame 1.
    a->reset();
    a->step();  // frame 0 -> offset (1, 0)
    a->step();  // frame 1 -> offset (0, 1)
    auto target = solid(0);
    sheet->readFromCurrentFrame(*target, a.get());
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF000002u);

    util::log::Capture cap;
    // While the sheet is joined, a write is logged and dropped and the atlas cell keeps its
    // colour; after split the same call changes the frame's own bitmap.
    sheet->writeToCurrentFrame(*solid(0xFFFFFFFF), a.get());
    EXPECT_TRUE(cap.contains("ERROR - writing to atlas unsupported currently"));
    EXPECT_EQ(cell(0, 1), 0xFF000002u);

    sheet->split(*image);
    sheet->writeToCurrentFrame(*solid(0xFF00FF00), a.get());
    EXPECT_EQ(sheet->currentFrame(a.get())->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(sheet->currentFrame(nullptr), nullptr);
    EXPECT_TRUE(cap.contains("ERROR: attempt to get current frame of null animation"));
}

TEST_F(Sheet, ReadFromAtlasRefusesMissingOffsets) {
    auto a = addAnim("walk", {0xFF000001});
    sheet->join(*image);
    auto target = solid(0xFF123456);
    util::log::Capture cap;
    sheet->readFrameFromAtlas(*target, 3, a.get());
    sheet->readFrameFromAtlas(*target, -1, a.get());
    sheet->readFrameFromAtlas(*target, 0, nullptr);
    EXPECT_TRUE(cap.contains("ERROR: null offset for frame:3"));
    EXPECT_TRUE(cap.contains("ERROR: null offset for frame:-1"));
    EXPECT_TRUE(cap.contains("ERROR: cannot read frame from null animation"));
    // An index past the end, a negative one and a null animation all return before copying, so the
    // target keeps its old pixels.
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF123456u);
}

TEST_F(Sheet, ResizeGivesGreenMarginsAndLeavesTheAtlas) {
    addAnim("walk", {0xFF000001});
    sheet->join(*image);
    auto atlasBefore = sheet->get_bitmapData();
    sheet->split(*image);
    // The blue bitmap lends the animation frames its size, not its colour. Old pixels stay in the
    // top left corner and the new column and row are filled with opaque green.
    sheet->resize(*solid(0xFF0000FF, FW + 1, FH + 1));
    auto f = sheet->animationFrames["walk"][0];
    EXPECT_EQ(f->get_width(), FW + 1);
    EXPECT_EQ(f->getPixel32(0, 0), 0xFF000001u);
    EXPECT_EQ(f->getPixel32(FW, 0), 0xFF00FF00u);
    EXPECT_EQ(f->getPixel32(0, FH), 0xFF00FF00u);
    // The atlas bitmap is still the same object, so after a resize it has the old cell size while
    // frameSize already holds the new one.
    EXPECT_EQ(sheet->get_bitmapData(), atlasBefore);
    EXPECT_EQ(sheet->frameSize, display::Point(FW + 1, FH + 1));
}

TEST_F(Sheet, FramesAddDeleteAndCleanup) {
    auto a = addAnim("walk", {0xFF000001, 0xFF000002});
    a->reset();
    a->step();  // frame 0
    sheet->addFrame(*a);
    auto& frames = sheet->animationFrames["walk"];
    ASSERT_EQ(frames.size(), 3u);
    // The new frame goes right after the current one and is a copy of it, so the colours are now
    // 1, 1, 2.
    EXPECT_EQ(frames[1]->getPixel32(0, 0), 0xFF000001u);
    // It must be a bitmap of its own, or drawing on one frame would change both.
    EXPECT_NE(frames[1], frames[0]);
    a->reset();  // frame -1 removes the last
    sheet->deleteFrame(*a);
    EXPECT_EQ(frames.size(), 2u);
    // The last frame, colour 2, is gone, and the copy made above is now at the end.
    EXPECT_EQ(frames[1]->getPixel32(0, 0), 0xFF000001u);

    auto b = std::make_shared<Animation>("new");
    sheet->addFrame(*b);
    // With no frame to copy, the new animation begins with a copy of the default frame.
    EXPECT_EQ(sheet->animationFrames["new"][0]->getPixel32(0, 0), 0xFF101010u);

    a->step();
    a->step();  // frame 1 is on display
    // Both pointers are taken before cleanup empties the map. The frame on display is spared
    // because it may still be drawn, and the other one is disposed.
    auto shown = frames[1];
    auto other = frames[0];
    sheet->cleanup(a.get());
    EXPECT_TRUE(sheet->animationFrames.empty());
    EXPECT_FALSE(shown->isDisposed());
    EXPECT_TRUE(other->isDisposed());
}

TEST_F(Sheet, LoadedAtlasAndDefaultFrameUpdates) {
    auto atlas = solid(0x00FFFFFF, 2 * FW, FH);
    atlas->fillRect(display::Rectangle(FW, 0, FW, FH), 0xFFAA0000);
    auto loaded = SpriteSheet::fromLoadedData(*image, *atlas);
    EXPECT_EQ(loaded->get_bitmapData()->getPixel32(FW, 0), 0xFFAA0000u);
    // Cell 0 of the loaded atlas differs from the image's picture, and the loaded pixels are kept
    // until updateDefaultFrame, which changes both the default frame and its cell in the atlas.
    EXPECT_EQ(loaded->get_bitmapData()->getPixel32(0, 0), 0x00FFFFFFu);  // the loaded cell 0 wins
    loaded->updateDefaultFrame(*solid(0xFF00AA00));
    EXPECT_EQ(loaded->defaultFrame->getPixel32(0, 0), 0xFF00AA00u);
    EXPECT_EQ(loaded->get_bitmapData()->getPixel32(0, 0), 0xFF00AA00u);
}

}  // namespace
