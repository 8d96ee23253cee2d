/*
 * Drives the sprite editor with strokes and clicks on the stage or with direct calls of its
 * handlers, then compares exact pixels, texts, log lines and recorded requests. A typical test
 * opens an editor on the fixture's cls, sets pen size and colour, draws and reads the canvas back;
 * one that needs another picture replaces cls before opening. Grid size, last colour, copied
 * picture and team id outlive a single editor, so tests set or reset them by hand where the next
 * editor depends on them. Back-end answers arrive later, so tests pump until a condition holds
 * before they look at requests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "widgets/NineSlice.h"
#include "widgets/Style.h"
#include "assets/Animation.h"
#include "assets/AnimationData.h"
#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/EventDispatcher.h"
#include "display/Listener.h"
#include "display/MouseEvent.h"
#include "display/NetEngine.h"
#include "display/Point.h"
#include "display/Shape.h"
#include "display/PlatformServices.h"
#include "game/Level.h"
#include "game/World.h"
#include "events/ModeChangedEvent.h"
#include "events/VersionCheckEvent.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConflictAlert.h"
#include "ui/CustomButton.h"
#include "appstate/Grid.h"
#include "ui/IconButton.h"
#include "ui/imageeditor/ColorPicker.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/UISlider.h"
#include "widgets/WheelMenu.h"

using ui::DrawWindow;

namespace {

// The top byte is alpha, so all three are opaque, and a pixel that equals one of them was covered
// completely.
constexpr uint32_t RED = 0xFFFF0000u, BLUE = 0xFF0000FFu, GREEN = 0xFF00FF00u;

// Adds a count of close events and helpers that work in canvas pixels. gtest builds a new fixture
// object for each test, so the count starts at 0 there; a test that opens several editors in a
// loop resets it itself if it checks it.
class DrawWindowTest : public spritetest::SpriteTest {
protected:
    int closes = 0;
    // The listener is attached once open() has returned, so it counts closes from then on. It
    // captures the fixture, which must therefore outlive the editor's last event.
    std::shared_ptr<DrawWindow> window() {
        auto w = open();
        w->addEventListener("close", display::Listener([this](display::Event&) { ++closes; }));
        return w;
    }
    // The pixels of the canvas that are not transparent.
    static std::set<std::pair<int, int>> painted(const DrawWindow& w) {
        // A pixel counts when its whole 32-bit value is nonzero. The result is a set, so a test
        // can compare it with a literal list of points whatever the drawing order was.
        std::set<std::pair<int, int>> out;
        const auto& d = *w.editableBitmap->get_bitmapData();
        for (int y = 0; y < d.get_height(); ++y)
            for (int x = 0; x < d.get_width(); ++x)
                if (d.getPixel32(x, y)) out.insert({x, y});
        return out;
    }
    // Takes a slider position, not a pen size: positions 1, 2, 3 and 4 stand for pens of 1, 2, 4
    // and 8 pixels. The position takes effect through resizeGrid(), called here directly.
    void setGrid(DrawWindow& w, int position) {
        w.gridSize->set_value(position);
        w.resizeGrid();
    }
    // A click on the stage at a point of `target`.
    void clickOn(const std::shared_ptr<display::DisplayObject>& target, double x, double y) {
        // x and y are local to the target and are converted to stage coordinates first, so callers
        // need not know where a window put its controls. The pointer travels there before the
        // click.
        auto p = target->localToGlobal(display::Point(x, y));
        hs->moveTo(p.x, p.y);
        hs->click(p.x, p.y);
    }
    // Opens the chooser's picker with a click on its swatch.
    std::shared_ptr<ui::imageeditor::ColorPicker> openPicker(ui::ColorChooserEnhanced& chooser) {
        // One frame runs before the click and one after it, and then the chooser's popUp is read.
        // It can be null if no picker opened, so callers assert on it before they use it.
        frame();
        clickOn(chooser.get_swatch(), 5, 5);
        frame();
        return chooser.popUp;
    }
    // A one-pixel pencil dot on pixel (3, 3) of a red canvas: the colour it leaves.
    uint32_t penDot(DrawWindow& w) {
        setGrid(w, 1);
        // The red ground makes a lost alpha visible: an opaque pen replaces the red entirely,
        // while a pen with less alpha would leave a pixel that differs from the pen colour.
        w.editableBitmap->get_bitmapData()->fillRect(w.editableBitmap->get_bitmapData()->get_rect(), RED);
        stroke(w, {{3, 3}});
        return at(w, 3, 3);
    }
};

// In a solo game no version check comes first, so the interface exists as soon as open() returns
// and can be examined without pumping the back end.
TEST_F(DrawWindowTest, SoloGameBuildsAtOnceWithThePencilPicked) {
    auto w = window();
    EXPECT_TRUE(log->contains("No need to check sprite version"));
    EXPECT_TRUE(w->get_built());
    EXPECT_EQ(w->tool, "pencil");
    EXPECT_TRUE(w->pencilBtn->get_selected());
    // The lock is held as long as the editor is open; the closing tests expect it to be released
    // again.
    EXPECT_TRUE(Grid::get_modalLock());
    EXPECT_EQ(level->drawWindow, w);
    EXPECT_EQ(w->get_width(), 960);
    EXPECT_EQ(w->leftPane->get_width(), 140);
    EXPECT_EQ(w->editableBitmap->get_zoom(), 16);
    // First editor of the run: max(2, 9 - 16) = 2, i.e. a 2-pixel grid.
    EXPECT_EQ(w->gridSize->get_value(), 2);
    EXPECT_EQ(w->gSetting, 2);
    EXPECT_EQ(w->gridSize->get_valueLabel()->get_text(), "2.0");
    // One tile is 32 x 32 pixels, so this canvas is 1x1 tiles, and zoom 16 is shown as 1600%.
    EXPECT_EQ(w->stats->get_text(), "1x1 tiles (32x32 pixels) zoom:1600%");
    // Opening already stores one snapshot, the picture as loaded. It is the state that undo
    // finally returns to.
    EXPECT_EQ(w->undoBuffer.size(), 1u);
    // Colours are held as signed 32-bit values. An opaque colour has its top bit set, so the
    // constant is cast to the same type and compared bit for bit.
    EXPECT_EQ(w->currentColor, static_cast<int32_t>(0xFF639BFFu));
    EXPECT_EQ(BuilderState::drawGridSize, 2);
    // The outline: one pixel above the canvas, one pixel taller, as wide (its
    // 1 px line reaches half a pixel past the rectangle on every side).
    const auto& canvas = *w->editableBitmap;
    const auto outline = w->frame->getBounds(w->container.get());
    EXPECT_EQ(outline.x + 0.5, canvas.get_x());
    EXPECT_EQ(outline.y + 0.5, canvas.get_y() - 1);
    EXPECT_EQ(outline.width - 1, canvas.displayedWidth());
    EXPECT_EQ(outline.height - 1, canvas.displayedHeight() + 1);
    // A drawn sprite, composited: canvas pixel (8, 8) at zoom 16 on the stage.
    w->pickColor(static_cast<int32_t>(0xFFAC3232u));
    stroke(*w, {{8, 8}, {24, 8}, {24, 24}});
    frame();
    double sx, sy;
    // Fills sx and sy with the stage position of the canvas pixel, so the next check reads what
    // the renderer composited and not the bitmap itself.
    stagePoint(*w, 8, 8, sx, sy);
    EXPECT_EQ(hs->pixel(int(sx), int(sy)), 0xFFAC3232u);
    // The left pane shows its dark skin below its tools, and a tool button's
    // lighter face over it.
    const uint32_t pane = uint32_t(widgets::Style::darkSlices->color) & 0xFFFFFFu;
    // The alpha byte is masked off the skin colour above because rgb() is compared on the 24
    // colour bits alone.
    EXPECT_EQ(rgb(70, 600), pane);
    EXPECT_NE(rgb(70, 300), pane);
    savePNG("sprite_editor.png");
}

// Taking the colour back from the picker's swatch must close the picker and leave the pen, its
// drawing and the shared last colour with their full alpha.
TEST_F(DrawWindowTest, ThePickersOriginalSwatchKeepsThePenOpaque) {
    auto w = window();
    const uint32_t pen = static_cast<uint32_t>(w->currentColor);
    // The test says something only if the pen starts opaque, so it stops here otherwise.
    ASSERT_EQ(pen >> 24, 0xFFu);
    auto picker = openPicker(*w->colorChooser);
    ASSERT_TRUE(picker);
    clickOn(picker->originalSwatch, 5, 5);
    EXPECT_FALSE(picker->get_parent());
    EXPECT_EQ(static_cast<uint32_t>(w->currentColor), pen);
    EXPECT_EQ(penDot(*w), pen);
    // lastColor is static, shared by all choosers, and the next editor takes its pen from it. An
    // alpha lost here would reach later editors too.
    EXPECT_EQ(static_cast<uint32_t>(ui::ColorChooserEnhanced::lastColor), pen);
}

// A colour chosen without an alpha of its own reaches the next editor's pen opaque.
TEST_F(DrawWindowTest, TheNextEditorsPenStartsOpaque) {
    // One way for a colour to end up in lastColor. choose() plays it out, and the loop below then
    // opens a new editor and checks what its pen inherited.
    struct Case {
        const char* name;
        std::function<void()> choose;
    };
    const Case cases[] = {
        {"a switch to play closes the editor while its picker is open",
         [&] {
             auto controller = std::make_shared<display::EventDispatcher>();
             BuilderState::modeEvents = controller;
             auto w = window();
             w->pickColor(static_cast<int32_t>(GREEN));
             // A failed ASSERT leaves just this lambda, not the test, so the checks after choose()
             // still run.
             ASSERT_TRUE(openPicker(*w->colorChooser));
             events::ModeChangedEvent switched;
             controller->dispatchEvent(switched);
             // Closing can start requests. Waiting until none is in flight keeps them from running
             // into the editor that is opened next.
             backend.pumpUntil([] { return display::NetEngine::instance().inFlight() == 0; });
             EXPECT_EQ(closes, 1);
             EXPECT_FALSE(ui::ColorChooserEnhanced::get_current());
         }},
        {"a colour field without alpha picks a shade",
         [&] {
             // This chooser stands alone on the root, without an editor that could supply an
             // opaque colour.
             auto field = ui::ColorChooserEnhanced::create(root);
             field->move(400, 500);
             auto picker = openPicker(*field);
             ASSERT_TRUE(picker);
             // The click in the shade square chooses a colour and the click on OK accepts it,
             // which also takes the picker off its parent.
             clickOn(picker->squareSprite, 120, 5);
             clickOn(picker->get_okButton(), 10, 10);
             EXPECT_FALSE(picker->get_parent());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the second case would start from the colour the first one left behind
        // and could pass without choosing anything.
        ui::ColorChooserEnhanced::resetStatics();
        closes = 0;
        c.choose();
        const uint32_t chosen = static_cast<uint32_t>(ui::ColorChooserEnhanced::lastColor);
        EXPECT_EQ(chosen >> 24, 0xFFu);
        auto next = window();
        // Checks the inherited value and then the dot it really draws, since a pen could hold the
        // right number and still paint with another alpha.
        EXPECT_EQ(static_cast<uint32_t>(next->currentColor), chosen);
        EXPECT_EQ(penDot(*next), chosen);
        closeAndSettle(*next);
    }
}

// The slider position is the power of two plus one: 4 pixels = 2^2 gives 3, 8 = 2^3 gives 4, and 1
// = 2^0 gives 1.
TEST_F(DrawWindowTest, GridSliderReopensAtTheLastGridSize) {
    const std::pair<int, int> cases[] = {{4, 3}, {8, 4}, {1, 1}};
    for (auto [pixels, position] : cases) {
        // The size is kept outside the editor, so it is written before the window opens; the
        // slider is derived from it at that moment.
        BuilderState::drawGridSize = pixels;
        auto w = window();
        EXPECT_EQ(w->gridSize->get_value(), position) << pixels;
        closeAndSettle(*w);
    }
}

TEST_F(DrawWindowTest, PencilStrokeDrawsExactSquaresAndSnaps) {
    auto w = window();
    setGrid(*w, 1);  // 1-pixel pen
    w->pickColor(static_cast<int32_t>(RED));
    // The line rises one pixel over three columns: at x = 2 the height is 1.33, which rounds to 1,
    // and at x = 3 it is 1.67, which rounds to 2. The pixels are therefore (1,1), (2,1), (3,2) and
    // (4,2).
    stroke(*w, {{1, 1}, {4, 2}});
    EXPECT_EQ(painted(*w), (std::set<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 2}, {4, 2}}));
    EXPECT_EQ(at(*w, 1, 1), RED);
    // Pen 4 with snap: a press on (5, 9) paints the cell (4..7, 8..11).
    w->editableBitmap->eraseAll();
    // Position 3 is a 4-pixel pen. Snapping rounds the press down to a multiple of 4, so x = 5
    // becomes 4 and y = 9 becomes 8, and the full 4 x 4 cell is painted.
    setGrid(*w, 3);
    stroke(*w, {{5, 9}});
    std::set<std::pair<int, int>> cell;
    for (int y = 8; y <= 11; ++y)
        for (int x = 4; x <= 7; ++x) cell.insert({x, y});
    EXPECT_EQ(painted(*w), cell);
    // The cursor sits on the corner of the snapped cell, not under the pointer: 4 * 16 = 64 and 8
    // * 16 = 128 stage units from the canvas origin at zoom 16.
    EXPECT_EQ(w->cursor->get_x(), w->editableBitmap->get_x() + 4 * 16);
    EXPECT_EQ(w->cursor->get_y(), w->editableBitmap->get_y() + 8 * 16);
}

// The thumbnail shows the picture as it is being drawn: a stroke shows on the
// next frame, and still after the whole stage is drawn again.
TEST_F(DrawWindowTest, ThumbnailFollowsTheCanvas) {
    auto w = window();
    setGrid(*w, 1);
    w->pickColor(static_cast<int32_t>(RED));
    // The 32 x 32 picture sits unscaled in the middle of the 130 x 85 thumbnail.
    auto thumbPixel = [&](int x, int y) {
        // The margins are (130 - 32) / 2 = 49 and (85 - 32) / 2 = 26.5, cut to 26. The added 0.5
        // aims at the middle of a pixel, so rounding cannot land on its neighbour.
        auto p = w->thumbHolder->localToGlobal(display::Point(49 + x + 0.5, 26 + y + 0.5));
        return hs->pixel(int(p.x), int(p.y));
    };
    frame();
    // Sampled before anything is drawn, as the reference for the last check. The next line makes
    // sure that red can be told from it.
    const uint32_t paper = thumbPixel(3, 5);
    EXPECT_NE(paper, RED);
    stroke(*w, {{3, 5}, {6, 5}});
    frame();
    EXPECT_EQ(thumbPixel(3, 5), RED);
    EXPECT_EQ(thumbPixel(6, 5), RED);
    EXPECT_NE(thumbPixel(3, 7), RED);
    // Forces a complete redraw. A thumbnail that was painted just once, when the stroke happened,
    // would vanish here.
    hs->stage().invalidate();
    frame();
    EXPECT_EQ(thumbPixel(3, 5), RED);
    savePNG("sprite_editor_thumbnail.png");
    // Clearing the canvas brings the paper back.
    w->editableBitmap->eraseAll();
    frame();
    EXPECT_EQ(thumbPixel(3, 5), paper);
}

// All steps work on one canvas, and each relies on the pixels the earlier ones left, so their
// order matters.
TEST_F(DrawWindowTest, EveryToolChangesTheExactPixels) {
    auto w = window();
    setGrid(*w, 1);
    w->pickColor(static_cast<int32_t>(BLUE));
    // A closed blue box from (2, 2) to (6, 6).
    stroke(*w, {{2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}});
    // The fill spreads from (4, 4) up to the blue wall. Pixels inside turn green, the wall stays
    // blue and (1, 1) outside stays empty; a gap in the wall would let the green out.
    w->pickBucket();
    w->pickColor(static_cast<int32_t>(GREEN));
    stroke(*w, {{4, 4}});
    EXPECT_EQ(at(*w, 4, 4), GREEN);
    EXPECT_EQ(at(*w, 3, 5), GREEN);
    EXPECT_EQ(at(*w, 1, 1), 0u);
    EXPECT_EQ(at(*w, 2, 4), BLUE);
    // A press with the dropper on the wall pixel (2, 4) changes the pen from green to blue.
    w->pickDropper();
    stroke(*w, {{2, 4}});
    EXPECT_EQ(w->currentColor, static_cast<int32_t>(BLUE));
    // The well shows the picked colour and keeps its alpha.
    EXPECT_EQ(w->colorChooser->get_input()->get_text(), "0000FF");
    EXPECT_EQ(w->colorChooser->get_value(), static_cast<int32_t>(BLUE));
    // With the 1-pixel grid the eraser clears exactly the row y = 2 from x = 2 to 6; the wall
    // pixel just below it survives.
    w->pickEraser();
    stroke(*w, {{2, 2}, {6, 2}});
    for (int x = 2; x <= 6; ++x) EXPECT_EQ(at(*w, x, 2), 0u) << x;
    EXPECT_EQ(at(*w, 2, 3), BLUE);
    w->pickBrush();
    // The brush does not snap to the grid, so the snap box is disabled while it is picked.
    EXPECT_FALSE(w->snap->get_enabled());
    setGrid(*w, 3);
    stroke(*w, {{20, 20}});
    EXPECT_EQ(at(*w, 20, 20), BLUE);
    // The brush is 4 pixels wide here, so (25, 25), five pixels away on both axes, stays
    // untouched.
    EXPECT_EQ(at(*w, 25, 25), 0u);
    // The hand moves the canvas and changes no pixel.
    auto before = pixels(*w->editableBitmap->get_bitmapData());
    w->pickMove();
    // Taken before the drag, to show that moving the canvas adds nothing to the undo buffer.
    size_t snapshots = w->undoBuffer.size();
    double x0 = w->container->get_x();
    press(*w, 10, 10);
    moveTo(*w, 14, 10);
    release(*w, 14, 10);
    EXPECT_NE(w->container->get_x(), x0);
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), before);
    EXPECT_EQ(w->undoBuffer.size(), snapshots);
    // Clearing takes no snapshot.
    w->pickCross();
    // Picking the cross clears the canvas at once; unlike the drawing tools it needs no press.
    EXPECT_TRUE(painted(*w).empty());
    EXPECT_EQ(w->undoBuffer.size(), snapshots);
}

// Follows the buffer through plain undo and redo, a branch and the size limit. Undo and redo move
// an index along the stored snapshots without deleting any.
TEST_F(DrawWindowTest, UndoKeepsEightSnapshotsAndDoesNotTruncate) {
    auto w = window();
    setGrid(*w, 1);
    auto opening = pixels(*w->editableBitmap->get_bitmapData());
    // after[i] is the canvas as it looked once stroke i was finished.
    std::vector<std::vector<uint32_t>> after;
    for (int i = 0; i < 3; ++i) {
        stroke(*w, {{double(i), 0}});
        after.push_back(pixels(*w->editableBitmap->get_bitmapData()));
    }
    // Three undos step back over the three strokes to the opening picture. The fourth finds
    // nothing earlier and leaves the canvas as it is; the fourth redo below behaves the same at
    // the other end.
    for (int i = 0; i < 3; ++i) w->undo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), opening);
    w->undo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), opening);
    for (int i = 0; i < 3; ++i) w->redo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), after[2]);
    w->redo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), after[2]);

    // Branching: undo once, draw: the new snapshot goes behind the ones stepped over.
    w->undo();
    stroke(*w, {{10, 10}});
    auto branch = pixels(*w->editableBitmap->get_bitmapData());
    // The opening picture, three strokes and the branch make 5. A buffer that dropped the steps
    // ahead on a new stroke would hold 4.
    ASSERT_EQ(w->undoBuffer.size(), 5u);
    // The branch was drawn on top of after[1], yet the snapshot before it in the buffer is
    // after[2], so that is what this undo shows.
    w->undo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), after[2]);

    // Ten more strokes: only eight snapshots stay.
    for (int i = 0; i < 10; ++i) stroke(*w, {{double(i), 20}});
    // Fifteen snapshots have been taken by now, 5 and then 10 more. The oldest ones fall out, and
    // the index points at the last of the eight, 8 - 1 = 7.
    EXPECT_EQ(w->undoBuffer.size(), 8u);
    EXPECT_EQ(w->history, 7);
    (void)branch;
}

TEST_F(DrawWindowTest, UndoAfterClearingShowsTheSnapshotBeforeTheLast) {
    auto w = window();
    setGrid(*w, 1);
    stroke(*w, {{1, 1}});
    auto one = pixels(*w->editableBitmap->get_bitmapData());
    stroke(*w, {{2, 2}});
    // The buffer holds the opening picture, the first stroke and the second, with the index on the
    // last. Clearing adds no entry, so undo steps from the second stroke to the first and does not
    // bring back what was just cleared.
    w->pickCross();
    w->undo();
    EXPECT_EQ(pixels(*w->editableBitmap->get_bitmapData()), one);
}

TEST_F(DrawWindowTest, ResizeCutsOrGrowsInWholeCells) {
    // The sprite is two tiles wide and one high, so there is a whole column to cut off.
    cls = makeClass(64, 32, RED);
    auto w = window();
    w->pickResize();
    EXPECT_TRUE(w->resizePanel->get_visible());
    EXPECT_EQ(w->gridSize->get_valueLabel()->get_text(), "4.0");
    EXPECT_EQ(w->gSetting, 4);
    // The limits are in tiles: 30 and 20 tiles of 32 pixels are 960 and 640 pixels.
    EXPECT_EQ(w->tilesW->get_maximum(), 30);
    EXPECT_EQ(w->tilesH->get_maximum(), 20);
    size_t snapshots = w->undoBuffer.size();
    w->tilesW->set_value(1);
    w->resizeTileWrapper();
    // Bound after the resize and not used past the next one; later checks fetch the canvas bitmap
    // again.
    const auto& d = *w->editableBitmap->get_bitmapData();
    EXPECT_EQ(d.get_width(), 32);
    EXPECT_EQ(d.get_height(), 32);
    EXPECT_EQ(d.getPixel32(31, 31), RED);
    // The class must follow the canvas, because its column count and image rectangle describe the
    // same picture.
    EXPECT_EQ(cls->get_cols(), 1);
    EXPECT_EQ(cls->imageRect.width, 32);
    EXPECT_EQ(w->undoBuffer.size(), snapshots + 1);
    // The snapshot stored by a resize is the picture before the cut, still 64 wide.
    EXPECT_EQ(w->undoBuffer.back()->get_width(), 64);
    // Undo keeps the new size and shows the old top-left.
    w->editableBitmap->eraseAll();
    // The 64-pixel snapshot goes onto a 32-pixel canvas: undo restores pixels, not dimensions.
    w->undo();
    EXPECT_EQ(w->editableBitmap->get_bitmapData()->get_width(), 32);
    EXPECT_EQ(at(*w, 0, 0), RED);
    // Growing adds transparent pixels on the right.
    w->tilesW->set_value(2);
    w->resizeTileWrapper();
    EXPECT_EQ(w->editableBitmap->get_bitmapData()->get_width(), 64);
    // x = 40 lies in the column that was cut and added again. It comes back empty, not red.
    EXPECT_EQ(at(*w, 40, 0), 0u);
    // Compares pointers: the sprite and the canvas share one bitmap, so drawing edits the sprite
    // directly.
    EXPECT_EQ(cls->get_image()->get_bitmapData(), w->editableBitmap->get_bitmapData());
    // With "resize" picked after the pencil a press still draws.
    w->pickColor(static_cast<int32_t>(BLUE));
    stroke(*w, {{50, 10}});
    EXPECT_EQ(at(*w, 50, 10), BLUE);
}

TEST_F(DrawWindowTest, ShiftMovesByWholePenSteps) {
    struct Case {
        int dx;
        int moved;
    };
    // The pen is 4 pixels, and a drag is rounded to the nearest multiple of it, with halves going
    // up: 5/4 = 1.25 gives 1 step, 6/4 = 1.5 gives 2, -3/4 gives -1 and -2/4 = -0.5 gives 0.
    const Case cases[] = {{5, 4}, {6, 8}, {-3, -4}, {-2, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dx);
        // The last argument gives each case a sprite of its own: 1105, 1106, 1097 and 1098.
        cls = makeClass(32, 32, 0, 1100 + k.dx);
        auto w = window();
        setGrid(*w, 3);
        w->editableBitmap->get_bitmapData()->setPixel32(12, 12, RED);
        w->pickShift();
        press(*w, 16, 16);
        moveTo(*w, 16 + k.dx, 16);
        release(*w, 16 + k.dx, 16);
        EXPECT_EQ(at(*w, 12 + k.moved, 12), RED);
        // A single pixel in all shows that the shift moved the dot and left no copy at its old
        // place.
        EXPECT_EQ(painted(*w).size(), 1u);
        closeAndSettle(*w);
    }
}

// While the shift tool stays picked, drags add up against the picture it started from, not against
// the canvas already cut at the edge. Otherwise the dot could not return.
TEST_F(DrawWindowTest, ShiftDragsAccumulateAndBringBackWhatWentPastTheEdge) {
    auto w = window();
    setGrid(*w, 3);
    w->editableBitmap->get_bitmapData()->setPixel32(28, 3, RED);
    w->pickShift();
    for (int i = 0; i < 2; ++i) {
        press(*w, 10, 10);
        moveTo(*w, 14, 10);
        release(*w, 14, 10);
    }
    EXPECT_TRUE(painted(*w).empty());  // 28 + 8 lies past the edge
    // The offset is +8 after two drags. This drag of -8 brings it to 0, so the dot is back at x =
    // 28.
    press(*w, 20, 10);
    moveTo(*w, 12, 10);
    release(*w, 12, 10);
    EXPECT_EQ(at(*w, 28, 3), RED);
    // A new shift after the pencil starts from the picture where it is.
    w->pickPencil();
    w->pickShift();
    // A press without a move shifts by nothing. The drag after it still counts from 28, and 28 - 4
    // = 24.
    press(*w, 10, 10);
    release(*w, 10, 10);
    press(*w, 10, 10);
    moveTo(*w, 6, 10);
    release(*w, 6, 10);
    EXPECT_EQ(at(*w, 24, 3), RED);
}

TEST_F(DrawWindowTest, CopyAndPasteGoThroughTheSharedBuffer) {
    auto w = window();
    // Pasting before anything was copied is just logged; the editor stays usable and closes
    // normally.
    w->paste();
    EXPECT_TRUE(log->contains("clipboard is null"));
    closeAndSettle(*w);
    auto big = makeClass(64, 64, GREEN, 1002);
    big->get_image()->get_bitmapData()->setPixel32(40, 40, RED);
    // window() opens whatever cls holds, so the large sprite is swapped in for the copy and out
    // again for the paste.
    std::swap(cls, big);
    auto source = window();
    source->copy();
    // The source editor is closed before the target opens, so the copied picture has to live
    // outside both.
    closeAndSettle(*source);
    std::swap(cls, big);
    cls->get_image()->get_bitmapData()->fillRect(display::Rectangle(0, 0, 32, 32), BLUE);
    auto target = window();
    // The target was filled with blue, so green at (31, 31) can come from the paste alone. The
    // 64-pixel picture is cut to the 32-pixel canvas, and one snapshot makes the paste undoable.
    size_t snapshots = target->undoBuffer.size();
    target->paste();
    EXPECT_EQ(target->editableBitmap->get_bitmapData()->get_width(), 32);
    EXPECT_EQ(at(*target, 31, 31), GREEN);
    EXPECT_EQ(target->undoBuffer.size(), snapshots + 1);
}

TEST_F(DrawWindowTest, StatsAndRoundUp) {
    EXPECT_EQ(DrawWindow::roundUp(10, 4), 12);
    EXPECT_EQ(DrawWindow::roundUp(12, 4), 12);
    // A step of 0 returns the number unchanged, so no division by zero can happen.
    EXPECT_EQ(DrawWindow::roundUp(7, 0), 7);
    cls = makeClass(48, 32, 0);
    auto w = window();
    EXPECT_EQ(w->stats->get_text(), "1.5x1 tiles (48x32 pixels) zoom:1600%");
    setGrid(*w, 0);
    // At grid position 0 the line keeps its old text after zooming out. The new zoom, 15, appears
    // when the grid moves to position 1.
    w->zoomOut();
    EXPECT_EQ(w->stats->get_text(), "1.5x1 tiles (48x32 pixels) zoom:1600%");
    setGrid(*w, 1);
    EXPECT_EQ(w->stats->get_text(), "1.5x1 tiles (48x32 pixels) zoom:1500%");
}

TEST_F(DrawWindowTest, ImportGrowsTheCanvasInWholeTilesOrScalesDown) {
    // 40 x 20 pixels round up to 2 x 1 tiles, so the canvas grows to 64 x 32 while the picture
    // keeps its size: (39, 19) is its last pixel and (40, 19) is empty.
    auto picture = std::make_shared<display::BitmapData>(40, 20, true, RED);
    auto w = window();
    w->setNewSprite(*picture);
    EXPECT_TRUE(log->contains("resize uploaded img to:2,1"));
    EXPECT_EQ(w->editableBitmap->get_bitmapData()->get_width(), 64);
    EXPECT_EQ(w->editableBitmap->get_bitmapData()->get_height(), 32);
    EXPECT_EQ(w->gSetting, 8);
    EXPECT_EQ(at(*w, 39, 19), RED);
    EXPECT_EQ(at(*w, 40, 19), 0u);
    closeAndSettle(*w);

    // Sliders bounded at 10 x 10: a 640 x 160 picture is drawn at half size.
    game::World::get_instance()->set_viewWidth(320);
    game::World::get_instance()->set_viewHeight(320);
    // The view of 320 pixels allows 320 / 32 = 10 tiles each way, while the picture below needs
    // 640 / 32 = 20 across.
    cls = makeClass(32, 32, 0, 1003);
    auto wide = std::make_shared<display::BitmapData>(640, 160, true, BLUE);
    auto w2 = window();
    w2->setNewSprite(*wide);
    EXPECT_TRUE(log->contains("still too big..."));
    EXPECT_EQ(w2->editableBitmap->get_bitmapData()->get_width(), 320);
    // The picture shrinks to 320 x 80, but the canvas keeps the 160 / 32 = 5 rows of the full-size
    // picture. Row 79 is therefore the last painted one and row 81 is empty.
    EXPECT_EQ(w2->editableBitmap->get_bitmapData()->get_height(), 160);
    EXPECT_EQ(at(*w2, 319, 79), BLUE);
    EXPECT_EQ(at(*w2, 10, 81), 0u);
    closeAndSettle(*w2);
}

TEST_F(DrawWindowTest, DownloadOpensTheStoredPictureOnTheAssetServer) {
    auto w = window();
    EXPECT_EQ(w->downloadPath(), "/assets/users/17/user_7/game_42/img_asset_1001.png");
    w->onClickDownload();
    const auto& opened = display::PlatformServices::current().openedURLs;
    // back() on an empty list is undefined, so the test stops here if nothing was opened.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), backend.http.url("") + "/assets/users/17/user_7/game_42/img_asset_1001.png");
}

TEST_F(DrawWindowTest, AnimationFramesAreEditedInPlaceAndUndoStaysWithItsFrame) {
    auto w = window();
    setGrid(*w, 1);
    w->pickColor(static_cast<int32_t>(RED));
    stroke(*w, {{0, 0}});
    w->animationBtn->set_selected(true);
    // The handler is called by hand after the button's state is set, because it reads that state
    // to show or hide the tools.
    w->toggleAnimationTools();
    EXPECT_TRUE(w->animationPanel->get_visible());
    EXPECT_FALSE(w->resizeBtn->get_enabled());
    w->showNewAnimationWindow();
    w->newAnimationName->set_text("walk");
    w->addAnimationHandler();
    auto image = cls->get_image();
    ASSERT_TRUE(image->currentAnimation);
    EXPECT_EQ(image->currentAnimation->get_name(), "walk");
    EXPECT_TRUE(w->framesPanel->get_visible());
    // A new animation starts with a copy of the default frame.
    EXPECT_EQ(at(*w, 0, 0), RED);
    w->addAnimationFrameHandler();
    EXPECT_EQ(image->currentAnimation->frameCount(), 2);
    // The indicator stands at 32 pixels per frame, so x = 32 means that the added frame 1 is
    // already the selected one.
    EXPECT_EQ(w->frameIndicator->get_x(), 32);
    w->pickColor(static_cast<int32_t>(BLUE));
    stroke(*w, {{5, 5}});
    EXPECT_EQ(at(*w, 5, 5), BLUE);
    // Back to frame 0: an undo there must not paste frame 1's pixels.
    w->setAnimationFrame(0);
    EXPECT_EQ(at(*w, 5, 5), 0u);
    // The newest snapshot belongs to frame 1. Undo on frame 0 must leave it alone, so (5, 5) stays
    // empty and the copied red dot remains.
    w->undo();
    EXPECT_EQ(at(*w, 5, 5), 0u);
    EXPECT_EQ(at(*w, 0, 0), RED);
    w->setAnimationFrame(1);
    EXPECT_EQ(at(*w, 5, 5), BLUE);

    // A second "walk" gets the registry's next free name.
    w->showNewAnimationWindow();
    w->newAnimationName->set_text("walk");
    w->addAnimationHandler();
    EXPECT_EQ(image->currentAnimation->get_name(), "walk-2");

    // Delete menu: "Frame" on a one-frame animation deletes the animation.
    w->deleteChoice(1);
    EXPECT_TRUE(image->currentAnimation);
    // walk-2 was just created and has one frame, so this choice removes the whole animation and
    // hides the frame strip with it.
    w->deleteChoice(2);
    EXPECT_TRUE(log->contains("last frame, just delete animation"));
    EXPECT_FALSE(image->currentAnimation);
    EXPECT_FALSE(w->framesPanel->get_visible());
    // With no animation left, the play handler logs a message and has nothing to run.
    w->playBtnHandler();
    EXPECT_TRUE(log->contains("no animation selected yet"));
}

TEST_F(DrawWindowTest, PlaybackStepsFramesFromThink) {
    auto w = window();
    w->animationBtn->set_selected(true);
    w->toggleAnimationTools();
    w->showNewAnimationWindow();
    w->newAnimationName->set_text("blink");
    w->addAnimationHandler();
    w->addAnimationFrameHandler();
    auto image = cls->get_image();
    auto animation = image->currentAnimation;
    // The shortest delay used here, so that six calls of think() are enough to pass through both
    // frames.
    animation->data->delay = 1;
    // Adding a frame selects it, so playback is put back to frame 0 first.
    w->setAnimationFrame(0);
    w->playBtn->set_selected(true);
    w->playBtnHandler();
    EXPECT_TRUE(animation->running);
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; ++i) {
        w->think();
        frames.push_back(animation->get_currentFrame());
    }
    // Checks that both frames came up, not their order or how long each one stayed.
    EXPECT_NE(std::count(frames.begin(), frames.end(), 0), 0);
    EXPECT_NE(std::count(frames.begin(), frames.end(), 1), 0);
    EXPECT_EQ(w->frameIndicator->get_x(), 32 * animation->get_currentFrame());
    // Tools off while playing: no animation, the default bitmap on the canvas.
    w->animationBtn->set_selected(false);
    w->toggleAnimationTools();
    EXPECT_FALSE(image->currentAnimation);
    // Pointer comparison: the canvas shows the sprite's own default bitmap again, not a copy of
    // it.
    EXPECT_EQ(w->editableBitmap->get_bitmapData(), image->get_bitmapData());
}

TEST_F(DrawWindowTest, ClosingSavesTheExactRecordAndAtlas) {
    // The replies are registered before the editor closes, because closing sends both requests.
    backend.http.reply("/api/asset_image/1001/update_png", 200, R"({"version":3})", "application/json");
    backend.http.reply("/api/asset_image/1001/update_data", 200, R"({"version":3})", "application/json");
    auto w = window();
    setGrid(*w, 1);
    w->pickColor(static_cast<int32_t>(RED));
    stroke(*w, {{3, 4}});
    w->animationBtn->set_selected(true);
    w->toggleAnimationTools();
    w->showNewAnimationWindow();
    w->newAnimationName->set_text("spin");
    w->addAnimationHandler();
    w->pickColor(static_cast<int32_t>(BLUE));
    // The new animation began with a copy of the red dot at (3, 4). This blue dot goes into its
    // frame alone, which lets the atlas check tell the two cells apart.
    stroke(*w, {{6, 6}});
    w->OK->set_enabled(true);
    display::MouseEvent click(display::MouseEvent::CLICK);
    w->onClose(click);
    EXPECT_EQ(closes, 1);
    // From here on the editor must have let go of everything it held: lock, level, parent and
    // snapshots.
    EXPECT_FALSE(Grid::get_modalLock());
    EXPECT_FALSE(level->drawWindow);
    EXPECT_FALSE(w->get_parent());
    EXPECT_TRUE(w->undoBuffer.empty());
    EXPECT_FALSE(w->deleteMenu->get_parent());  // no hidden menu left on the overlay
    EXPECT_TRUE(log->contains("No need to check sprite version before saving"));
    // The record and the picture are sent separately and may arrive in either order, so the test
    // waits for two requests and then matches them by path.
    backend.pumpUntil([&] { return backend.http.requestCount() >= 2; });
    backend.settle();
    // Without these flags the loop would pass even if neither request had been sent.
    bool png = false, data = false;
    auto requests = backend.http.requests();
    for (const auto& r : requests) {
        // A solo game saves without asking for a version, so no path may mention one.
        EXPECT_EQ(r.path.find("version"), std::string::npos);
        if (r.path == "/api/asset_image/1001/update_png") {
            png = true;
            EXPECT_EQ(r.method, "POST");
            EXPECT_NE(r.query.find("asset_image[game_id]=42"), std::string::npos);
            auto atlas = display::BitmapData::fromPNG(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size());
            ASSERT_TRUE(atlas);
            // Two cells (default frame, then spin's frame) side by side.
            EXPECT_EQ(atlas->get_width(), 64);
            EXPECT_EQ(atlas->get_height(), 32);
            EXPECT_EQ(atlas->getPixel32(3, 4), RED);
            EXPECT_EQ(atlas->getPixel32(6, 6), 0u);
            // The second cell starts at x = 32, so frame pixel (3, 4) is atlas pixel (35, 4), and
            // (6, 6) is (38, 6).
            EXPECT_EQ(atlas->getPixel32(32 + 3, 4), RED);
            EXPECT_EQ(atlas->getPixel32(32 + 6, 6), BLUE);
        }
        if (r.path == "/api/asset_image/1001/update_data") {
            data = true;
            EXPECT_NE(r.body.find("spin"), std::string::npos);
            EXPECT_NE(r.body.find("offsets"), std::string::npos);
        }
    }
    EXPECT_TRUE(png);
    EXPECT_TRUE(data);
}

TEST_F(DrawWindowTest, TeamGameChecksTheVersionBeforeSaving) {
    struct Case {
        const char* name;
        int status;
        const char* version;
        bool alert;
        bool saved;
    };
    // The loaded sprite has version 0. An answer of 0 saves, 5 means someone else saved in between
    // and raises the alert, and a failed check does neither.
    const Case cases[] = {{"unchanged", 200, "0", false, true},
                          {"conflict", 200, "5", true, false},
                          {"failed", 500, "oops", false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        backend.http.reply("/api/asset_image/1001/version", k.status, k.version, "application/json");
        backend.http.reply("/api/asset_image/1001/update_png", 200, "{}", "application/json");
        game::World::get_instance()->set_devTeamId(0);
        // Opened with team id 0, so that opening asks for no version. The team is set before
        // closing, and the check under test is then the one that precedes saving.
        auto w = window();
        game::World::get_instance()->set_devTeamId(3);
        // Requests before this index belong to earlier work, so the search for a save below starts
        // here.
        size_t before = backend.http.requestCount();
        w->close();
        EXPECT_TRUE(log->contains("Team game, check sprite version before saving"));
        backend.pumpUntil([&] { return backend.http.requestCount() > before; });
        backend.pumpUntil([&] { return log->contains("Sprite version check complete"); });
        backend.settle();
        bool savedNow = false;
        auto requests = backend.http.requests();
        for (size_t i = before; i < requests.size(); ++i)
            if (requests[i].path == "/api/asset_image/1001/update_png") savedNow = true;
        EXPECT_EQ(savedNow, k.saved);
        EXPECT_EQ(bool(w->conflictAlert), k.alert);
        if (k.alert) {
            // "Keep THEIR Changes" reloads and saves nothing.
            w->conflictAlert->onCancel();
            EXPECT_TRUE(log->contains("reverting sprite changes..."));
        }
        if (std::string(k.name) == "failed") EXPECT_TRUE(log->contains("sprite version check failed, sprite not saved"));
        backend.settle();  // the save or reload answers
        // The log is shared by the cases. Left uncleared, a line from this case would satisfy the
        // waits of the next.
        log->clear();
        game::World::get_instance()->set_devTeamId(0);
    }
}

TEST_F(DrawWindowTest, TeamGameOpensOnTheLoadedSpriteWhenTheVersionCheckFails) {
    backend.http.reply("/api/asset_image/1001/version", 500, "down", "text/plain");
    game::World::get_instance()->set_devTeamId(3);
    // In a team game open() returns before the interface is built; that happens once the version
    // answer is in, here a failure that falls back to the loaded sprite.
    auto w = DrawWindow::open(cls);
    EXPECT_FALSE(w->get_built());
    backend.pumpUntil([&] { return w->get_built(); });
    EXPECT_TRUE(log->contains("sprite version check failed, editing the loaded sprite"));
    EXPECT_FALSE(log->contains("needs refresh"));
    // Back to a solo game before closing, so that closing does not start another version check.
    game::World::get_instance()->set_devTeamId(0);
    closeAndSettle(*w);
}

TEST_F(DrawWindowTest, ClosingBeforeTheInterfaceExistsIsSafe) {
    backend.http.reply("/api/asset_image/1001/version", 200, "0", "application/json");
    game::World::get_instance()->set_devTeamId(3);
    // Created directly on the overlay, with the version answer still to come, so close() meets an
    // editor that has no controls yet.
    auto w = DrawWindow::create(MainState::overlay, cls);
    w->addEventListener("close", display::Listener([this](display::Event&) { ++closes; }));
    EXPECT_TRUE(log->contains("Team game, check sprite version"));
    EXPECT_FALSE(w->get_built());
    w->close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(w->get_parent());
    EXPECT_FALSE(Grid::get_modalLock());
    // The late answer builds nothing.
    backend.pumpUntil([&] { return log->contains("Sprite version check complete"); });
    // The answer finds a closed editor and must neither build it nor put it back on the overlay.
    EXPECT_FALSE(w->get_built());
    EXPECT_FALSE(w->get_parent());
    game::World::get_instance()->set_devTeamId(0);
}

}  // namespace

namespace {

TEST_F(DrawWindowTest, NewAnimationNamesAndTheFrameStrip) {
    cls = makeClass(64, 16, RED, 1200);
    auto w = window();
    w->animationBtn->set_selected(true);
    w->toggleAnimationTools();
    // "Create New ..." on a sprite without animations suggests "My Animation".
    display::Event open(display::Event::SELECT);
    w->animPicker->onDropDown(open);
    // Dropping the list down puts the create entry at index 0; selecting it and calling the
    // handler opens the name window.
    w->animPicker->set_selectedIndex(0);
    w->animationSelectHandler();
    ASSERT_TRUE(w->newAnimationName);
    EXPECT_EQ(w->newAnimationName->get_text(), "My Animation");
    for (const char* name : {"a", "b", "c"}) {
        w->newAnimationName->set_text(name);
        w->addAnimationHandler();
    }
    w->showNewAnimationWindow();
    w->animPicker->onDropDown(open);
    w->animPicker->set_selectedIndex(0);
    w->animationSelectHandler();
    // With three animations present the suggestion ends in 3; with none it had no number.
    EXPECT_EQ(w->newAnimationName->get_text(), "My Animation 3");
    // A 64 x 16 frame is shown at half size, 12 pixels down in its cell.
    auto content = w->frameSelectPanel->get_content();
    auto first = std::dynamic_pointer_cast<display::Bitmap>(content->getChildAt(0));
    ASSERT_TRUE(first);
    // 64 pixels must fit a 32-pixel cell, which gives a scale of 0.5. The height becomes 8, and
    // (32 - 8) / 2 = 12 centres it.
    EXPECT_EQ(first->get_scaleX(), 0.5);
    EXPECT_EQ(first->get_y(), 12);
    // The last child is drawn on top, so the indicator has to come after the frames.
    EXPECT_EQ(content->getChildAt(content->get_numChildren() - 1), w->frameIndicator);
}

}  // namespace
