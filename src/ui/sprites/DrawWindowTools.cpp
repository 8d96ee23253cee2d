// The drawing half of the sprite editor: tools and canvas input, the tool
// cursor, zoom, grid and read-out, resize, shift, copy and paste, and undo.
#include <algorithm>
#include <cmath>

#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "events/BuilderEvent.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/Cursor.h"
#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "ui/IconButton.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/UISlider.h"

namespace ui {

namespace {
// Cuts toward zero: 2.9 becomes 2 and -0.5 becomes 0.
int32_t truncInt(double v) { return util::toInt32(std::trunc(v)); }
}  // namespace

// --- tool selection ---

void DrawWindow::unselectOthers() {
    // The pick methods set tool before calling this, since the buttons are set from it. Dropping
    // the shift's saved copy loses no work: the moved pixels are already in the bitmap, and the
    // next shift starts from there.
    commitShift();
    if (cursor) cursor->set_visible(false);
    // This one test stands for all seven buttons, so the others must exist whenever pencilBtn
    // does.
    if (pencilBtn) {
        pencilBtn->set_selected(tool == PENCIL);
        eraserBtn->set_selected(tool == ERASER);
        handBtn->set_selected(tool == HAND);
        pickerBtn->set_selected(tool == DROPPER);
        paintcanBtn->set_selected(tool == BUCKET);
        resizeBtn->set_selected(tool == RESIZE);
        shiftBtn->set_selected(tool == SHIFT);
    }
    if (snap) snap->set_enabled(true);
    Cursor::revert();
    // Comes after the buttons are set, because the panel's visibility follows resizeBtn's selected
    // state.
    updateResizePanel();
}

void DrawWindow::pickPencil(display::Event*) {
    tool = PENCIL;
    unselectOthers();
    rebuildCursor();
    // The colour is read at each stroke, not when the tool is picked, so a new colour applies at
    // once. Capturing plain this is enough because the window itself holds the action.
    action = [this](int32_t x, int32_t y, int32_t s) { pencilStroke(x, y, s, static_cast<uint32_t>(currentColor)); };
}

void DrawWindow::pickBrush(display::Event*) {
    tool = BRUSH;
    unselectOthers();
    rebuildCursor();
    // The cursor is also the brush tip: rebuildCursor draws a disc into it and paintBrush is given
    // that sprite. It must therefore be rebuilt whenever size or colour changes.
    action = [this](int32_t x, int32_t y, int32_t s) { editableBitmap->paintBrush(x, y, *cursor, s); };
    // Must follow unselectOthers, which enables the snap box again for every tool.
    if (snap) snap->set_enabled(false);
}

// Erasing is a pencil stroke in the ERASED value, so it snaps and joins points just as the pencil
// does.
void DrawWindow::pickEraser(display::Event*) {
    tool = ERASER;
    unselectOthers();
    rebuildCursor();
    action = [this](int32_t x, int32_t y, int32_t s) { pencilStroke(x, y, s, imageeditor::EditableBitmap::ERASED); };
}

void DrawWindow::pickDropper(display::Event*) {
    tool = DROPPER;
    unselectOthers();
    // Runs on drags too, so the colour follows the pointer while the button is held, and the
    // dropper stays selected afterwards.
    action = [this](int32_t x, int32_t y, int32_t) {
        currentColor = static_cast<int32_t>(editableBitmap->colorAt(x, y));
        if (colorChooser) colorChooser->set_value(currentColor);
        rebuildCursor();
    };
}

void DrawWindow::pickBucket(display::Event*) {
    tool = BUCKET;
    unselectOthers();
    action = [this](int32_t x, int32_t y, int32_t) { editableBitmap->fill(x, y, static_cast<uint32_t>(currentColor)); };
}

// Sets no action, so the previous tool's remains stored; the mouse handlers check for HAND first
// and drag the container instead.
void DrawWindow::pickMove(display::Event*) {
    tool = HAND;
    unselectOthers();
}

// Clears the canvas at once and leaves the current tool selected.
void DrawWindow::pickCross(display::Event*) {
    if (editableBitmap) editableBitmap->eraseAll();
}

// Paints one point at the start of a stroke and a line from the previous point after that, since a
// fast pointer skips pixels between events.
void DrawWindow::pencilStroke(int32_t x, int32_t y, int32_t s, uint32_t color) {
    if (snap && snap->get_selected() && s > 0) {
        // Integer division finds the cell and s / 2 moves to its middle: with s = 8, x = 13
        // becomes 8 * 1 + 4 = 12. The test for s > 0 guards the division.
        x = s * (x / s) + s / 2;
        y = s * (y / s) + s / 2;
    }
    if (lastMousePos) {
        editableBitmap->drawLine(truncInt(lastMousePos->x), truncInt(lastMousePos->y), x, y, color, s);
        lastMousePos = display::Point(x, y);
    } else {
        lastMousePos = display::Point(x, y);
        editableBitmap->paint(x, y, color, s);
    }
}

// --- canvas input ---

void DrawWindow::mouseEventToPixels(display::MouseEvent& event) {
    // Overwrites the event's position with bitmap pixels. With zoom 4 and the bitmap at 10, localX
    // 31 becomes 21 / 4, cut to 5. Call it once per event, as a second call would convert again.
    double z = editableBitmap->get_zoom();
    event.localX = std::trunc((event.localX - editableBitmap->get_x()) / z);
    event.localY = std::trunc((event.localY - editableBitmap->get_y()) / z);
}

void DrawWindow::mouseDown(display::MouseEvent& event) {
    // Holding a shared pointer keeps the window alive until the handler returns, even if something
    // it calls lets go of it.
    auto me = selfWindow();
    if (!_built) return;
    if (tool == HAND) {
        container->startDrag(false);
        return;
    }
    mouseEventToPixels(event);
    // Needs the converted position, and comes before the action because the brush paints with the
    // cursor sprite.
    updateCursorPos(event);
    toolActive = true;
    if (action) action(truncInt(event.localX), truncInt(event.localY), gSetting);
}

void DrawWindow::mouseMove(display::MouseEvent& event) {
    auto me = selfWindow();
    if (!_built || tool == HAND) return;
    mouseEventToPixels(event);
    updateCursorPos(event);
    // The cursor follows every move, but the tool acts only between a press and its release.
    if (toolActive && action) action(truncInt(event.localX), truncInt(event.localY), gSetting);
}

void DrawWindow::mouseUp(display::MouseEvent&) {
    auto me = selfWindow();
    if (!_built) return;
    if (tool == HAND) {
        container->stopDrag();
        return;
    }
    // Ends a shift drag and keeps its offset, so the next drag continues from there instead of
    // jumping back to the start.
    translateBegin.reset();
    translatePrev = translateCurr;
    // One snapshot per finished stroke makes a stroke the unit of undo.
    markUndo();
    toolActive = false;
    lastMousePos.reset();
}

void DrawWindow::mouseOver(display::MouseEvent&) {
    if (cursor) cursor->set_visible(tool == PENCIL || tool == ERASER || tool == BRUSH);
}

void DrawWindow::mouseOut(display::MouseEvent&) {
    if (cursor) cursor->set_visible(false);
    toolActive = false;
    // Forgetting the last point stops a stroke that enters again elsewhere from being joined by a
    // line across the picture.
    lastMousePos.reset();
}

// Expects a position already in bitmap pixels, as mouseEventToPixels leaves it, and turns it back
// into display units for the cursor.
void DrawWindow::updateCursorPos(const display::MouseEvent& event) {
    double z = editableBitmap->get_zoom();
    double px = event.localX, py = event.localY;
    if (snap && snap->get_selected() && tool != BRUSH) {
        // Snaps to the cell's corner: setting 8 at zoom 2 gives cells of 16, so pixel 13 (26 on
        // display) lands at 16. The minimum of 1 prevents division by zero.
        int32_t cell = std::max(1, truncInt(gSetting * z));
        cursor->set_x(editableBitmap->get_x() + cell * (truncInt(px * z) / cell));
        cursor->set_y(editableBitmap->get_y() + cell * (truncInt(py * z) / cell));
    } else {
        int32_t w = truncInt(cursor->get_width());
        // Odd sizes have a middle pixel, which should lie on the one pointed at. Size 3 at zoom 4
        // gives 8, half of it 4, so the cursor starts exactly one pixel before the pointer.
        if (gSetting % 2 == 1) w = truncInt(z * (gSetting - 1));
        int32_t half = w / 2;
        cursor->set_x(editableBitmap->get_x() + z * px - half);
        cursor->set_y(editableBitmap->get_y() + z * py - half);
    }
}

// Makes the cursor with one pixel per picture pixel and leaves the enlarging to the zoom scale, so
// it covers what a stroke would paint.
void DrawWindow::rebuildCursor() {
    if (!cursor || !editableBitmap) return;
    int32_t size = std::max(1, gSetting);
    uint32_t fill = 0x00FFFFFF;
    double alpha = 1;
    if (tool == PENCIL) {
        fill = static_cast<uint32_t>(currentColor);
    } else if (tool == ERASER) {
        fill = 0xFFFFFFFF;
        alpha = 0.6;
    }
    // A fill whose alpha byte is zero becomes plain 0, so tools without a fill of their own get a
    // fully clear square.
    auto pixels = std::make_shared<display::BitmapData>(size, size, true, (fill >> 24) == 0 ? 0 : fill);
    if (tool == BRUSH) {
        display::Shape circle;
        auto& g = circle.get_graphics();
        // Half the size, rounded to a whole number: 8 gives 4 and 1 gives 1.
        double r = std::floor(size / 2.0 + 0.5);
        g.beginFill(static_cast<uint32_t>(currentColor) & 0xFFFFFF, 1);
        g.drawCircle(r, r, r);
        g.endFill();
        pixels->draw(circle);
    }
    cursor->set_bitmapData(pixels);
    cursor->set_alpha(alpha);
    cursor->set_scaleX(editableBitmap->get_zoom());
    cursor->set_scaleY(editableBitmap->get_zoom());
}

void DrawWindow::setCursor(display::Event&) {
    if (tool == HAND) Cursor::select(Cursor::HAND);
    else if (tool == SHIFT) Cursor::select(Cursor::SHIFT);
    else if (tool == PENCIL) Cursor::select(Cursor::PENCIL);
    else if (tool == BRUSH) Cursor::select(Cursor::BRUSH);
    else if (tool == BUCKET) Cursor::select(Cursor::PAINTCAN);
    else if (tool == DROPPER) Cursor::select(Cursor::PIPETTE);
    else if (tool == ERASER) Cursor::select(Cursor::ERASER);
    else Cursor::revert();
}

void DrawWindow::revertCursor(display::Event&) { Cursor::revert(); }

// Keeps the stored colour, the chooser and the cursor in agreement; setting currentColor alone
// would leave the other two showing the old one.
void DrawWindow::pickColor(int32_t color) {
    currentColor = color;
    if (colorChooser) colorChooser->set_value(color);
    rebuildCursor();
}

void DrawWindow::onChooserColor(display::Event& event) {
    auto* picked = dynamic_cast<events::BuilderEvent*>(&event);
    if (!picked) return;
    // The pointer form of any_cast gives null for another type instead of throwing, so a payload
    // that is not exactly int32_t is ignored.
    if (const auto* color = std::any_cast<int32_t>(&picked->data)) pickColor(*color);
}

void DrawWindow::zoomIn(display::Event*) {
    editableBitmap->zoomIn();
    // Called here directly because resizeGrid returns before its own rebuild when the grid slider
    // is below 1.
    rebuildCursor();
    resizeGrid();
    updateFrame();
}

void DrawWindow::zoomOut(display::Event*) {
    editableBitmap->zoomOut();
    rebuildCursor();
    resizeGrid();
    updateFrame();
}

// Besides drawing the lines, this sets gSetting, which is also the stroke size passed to the
// tools. A slider value below 1 removes the lines but keeps the last size.
void DrawWindow::resizeGrid(display::Event*) {
    if (!gridDisplay || !gridSize) return;
    auto& g = gridDisplay->get_graphics();
    g.clear();
    if (gridSize->get_value() < 1) return;
    g.lineStyle(1, 0xCCCCCC, 1);
    int32_t position = truncInt(gridSize->get_value());
    // Slider positions 1, 2, 3 and 4 stand for sizes 1, 2, 4 and 8.
    gSetting = position == 4 ? 8 : position == 3 ? 4 : position;
    gridSize->get_valueLabel()->set_text(std::to_string(gSetting) + ".0");
    int32_t step = gSetting * editableBitmap->get_zoom();
    double left = editableBitmap->get_x(), top = editableBitmap->get_y();
    double w = editableBitmap->displayedWidth(), h = editableBitmap->displayedHeight();
    // Lines start one step in, so the picture's left and top edges get none. The step must stay
    // above zero or the loop would not end.
    for (int32_t x = truncInt(left + step); x < left + w; x += step) {
        g.moveTo(x, top);
        g.lineTo(x, top + h);
    }
    for (int32_t y = truncInt(top + step); y < top + h; y += step) {
        g.moveTo(left, y);
        g.lineTo(left + w, y);
    }
    rebuildCursor();
    updateStats();
    BuilderState::drawGridSize = gSetting;
}

void DrawWindow::onSnapClick(display::Event*) {
    // Passes the setting to the bitmap; pencilStroke and updateCursorPos read the check box
    // themselves.
    if (snap && editableBitmap) editableBitmap->snap = snap->get_selected();
}

void DrawWindow::updateStats() {
    if (!stats || !editableBitmap || !editableBitmap->get_bitmapData()) return;
    const auto& picture = *editableBitmap->get_bitmapData();
    int32_t w = picture.get_width(), h = picture.get_height();
    // A 48 by 32 picture counts as 1.5 by 1 tiles, and zoom 2 reads as 200%.
    stats->set_text(util::numberToText(w / 32.0) + "x" + util::numberToText(h / 32.0) + " tiles (" +
                    std::to_string(w) + "x" + std::to_string(h) + " pixels) zoom:" +
                    std::to_string(editableBitmap->get_zoom() * 100) + "%");
    stats->set_x(leftPane->get_width() + 5);
    // Just above the palette strip, which ends at the foot of what shows.
    stats->set_y(contentHeight() - stats->get_height() - 50);
}

// Goes up to the next multiple and leaves exact ones alone: with 32, 33 becomes 64 and 64 stays. A
// multiple of 0 returns the value, avoiding a division by zero.
int32_t DrawWindow::roundUp(int32_t value, int32_t multiple) {
    if (multiple == 0) return value;
    int32_t r = value % multiple;
    return r != 0 ? value + multiple - r : value;
}

// --- resize ---

void DrawWindow::pickResize(display::Event*) {
    tool = RESIZE;
    unselectOthers();
    updateResizePanel();
}

void DrawWindow::updateResizePanel() {
    if (!resizePanel || !resizeBtn) return;
    bool on = resizeBtn->get_selected();
    resizePanel->set_visible(on);
    if (!on) return;
    // Opening the panel sets the slider to position 3, which resizeGrid turns into a grid of 4.
    gridSize->get_slider()->set_value(3);
    gridSize->get_valueLabel()->set_text("4.0");
    resizeGrid();
}

void DrawWindow::resizeTileWrapper(display::Event*) { resizeTile(); }

// Does nothing when the controls already match the class's tile counts. A given size fixes only
// the new bitmap's dimensions; the class's counts come from the controls, so a caller sets those
// first, as setNewSprite does.
void DrawWindow::resizeTile(std::optional<display::Point> size) {
    if (!_built) return;
    int32_t cols = truncInt(tilesW->get_value()), rows = truncInt(tilesH->get_value());
    if (cols == entityClass->get_cols() && rows == entityClass->get_rows()) return;
    display::Point tiles = size.value_or(display::Point(cols, rows));
    // Taken before the change, so the snapshot holds the picture at its old size.
    markUndo();
    const auto& old = editableBitmap->get_bitmapData();
    auto resized = std::make_shared<display::BitmapData>(truncInt(Grid::get_size() * tiles.x),
                                                         truncInt(Grid::get_size() * tiles.y), true, 0);
    // Old pixels keep their place at the top left: growing adds clear space to the right and
    // below, shrinking cuts there. The copy has to come before the old bitmap is replaced.
    if (old) resized->copyPixels(*old, old->get_rect(), display::Point(0, 0));
    editableBitmap->set_bitmapData(resized);
    editableBitmap->zoomToFit();
    entityClass->setBitmapData(resized);
    if (image) image->set_bitmapData(resized);
    entityClass->setTileSize(cols, rows);
    if (image && image->get_spriteSheet()) image->get_spriteSheet()->resize(*resized);
    entityClass->imageRect = display::Rectangle(0, 0, resized->get_width(), resized->get_height());
    resizeGrid();
    updateFrame();
    resetThumb();
}

// --- shift ---

void DrawWindow::pickShift(display::Event*) {
    tool = SHIFT;
    // Discards any earlier saved copy, so the first drag takes a new one of the picture as it is
    // now.
    unselectOthers();
    if (shiftBtn) shiftBtn->set_selected(true);
    if (!translateBegin)
        action = [this](int32_t x, int32_t y, int32_t s) { shiftDrag(x, y, s); };
}

// The first call of a drag only records the starting point. Later calls redraw from the saved
// copy, so pixels pushed over the edge return when dragged back.
void DrawWindow::shiftDrag(int32_t x, int32_t y, int32_t) {
    const auto& pixels = editableBitmap->get_bitmapData();
    if (!pixels) return;
    if (!translateBegin) {
        translateBegin = display::Point(x, y);
        if (!clone) clone = pixels->clone();
        return;
    }
    double g = std::max(1, gSetting);
    auto snapTo = [g](double v) { return g * std::floor(v / g + 0.5); };
    // Adds the drag to the offset kept from earlier drags and rounds to the grid. With grid 4, a
    // drag from 10 to 15 and 4 kept, 9 becomes 8.
    display::Point offset(snapTo(x - translateBegin->x + translatePrev.x), snapTo(y - translateBegin->y + translatePrev.y));
    if (offset.x == translateCurr.x && offset.y == translateCurr.y) return;
    pixels->fillRect(pixels->get_rect(), 0);
    translateCurr = offset;
    pixels->copyPixels(*clone, clone->get_rect(), translateCurr);
}

void DrawWindow::commitShift() {
    if (clone) {
        clone->dispose();
        clone = nullptr;
    }
    translatePrev = display::Point(0, 0);
    translateCurr = display::Point(0, 0);
}

// --- copy and paste ---

void DrawWindow::copy(display::Event*) {
    // A clone, so later strokes do not alter what was copied.
    if (editableBitmap && editableBitmap->get_bitmapData()) clipBoard = editableBitmap->get_bitmapData()->clone();
}

void DrawWindow::paste(display::Event*) {
    if (!clipBoard) {
        LOG("clipboard is null");
        return;
    }
    const auto& pixels = editableBitmap->get_bitmapData();
    auto copy = clipBoard->clone();
    // Pastes at the top left. The final true merges alpha, so clear parts of the copy leave the
    // picture beneath visible.
    pixels->copyPixels(*copy, copy->get_rect(), display::Point(0, 0), nullptr, nullptr, true);
    markUndo();
}

// --- undo ---

void DrawWindow::markUndo() {
    // Snapshots are taken after a change, so the newest equals what is shown and history points to
    // it. Beyond UNDO_BUFFER_SIZE the oldest is dropped.
    if (!editableBitmap || !editableBitmap->get_bitmapData() || _closed) return;
    undoBuffer.push_back(editableBitmap->get_bitmapData()->clone());
    if (undoBuffer.size() > UNDO_BUFFER_SIZE) undoBuffer.erase(undoBuffer.begin());
    history = static_cast<int32_t>(undoBuffer.size()) - 1;
}

void DrawWindow::undo(display::Event*) {
    // Stops at entry 0, the earliest state kept. With three snapshots and history at 2, one undo
    // restores entry 1.
    if (history > 0) --history;
    if (history < 0 || history >= static_cast<int32_t>(undoBuffer.size())) return;
    const auto& pixels = editableBitmap->get_bitmapData();
    // Copies into the existing bitmap instead of swapping it, so whoever shares that bitmap sees
    // the change too.
    pixels->copyPixels(*undoBuffer[size_t(history)], pixels->get_rect(), display::Point(0, 0));
}

void DrawWindow::redo(display::Event*) {
    // Nothing newer is stored once history points to the last entry.
    if (history + 1 >= static_cast<int32_t>(undoBuffer.size())) return;
    ++history;
    const auto& pixels = editableBitmap->get_bitmapData();
    pixels->copyPixels(*undoBuffer[size_t(history)], pixels->get_rect(), display::Point(0, 0));
}

void DrawWindow::showBitmap(const std::shared_ptr<display::BitmapData>& bitmap) {
    // Compared before the bitmap is set, or the two would always match. Showing the same bitmap
    // again keeps its undo history, which matters because editCurrentFrame often repeats the
    // current frame.
    bool other = editableBitmap->get_bitmapData() != bitmap;
    editableBitmap->set_bitmapData(bitmap);
    if (!other) return;
    // Snapshots belong to the bitmap they were taken of: another frame starts afresh.
    undoBuffer.clear();
    history = 0;
    // Stores the untouched bitmap as entry 0, so the first stroke has something to be undone to.
    markUndo();
}

}  // namespace ui
