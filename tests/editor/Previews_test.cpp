// The grid's helpers in a running editor: the scale handle's snapping and its
// smallest scale, and the three previews the node panels drive (proximity
// around the selected object, the ray from the cursor cell, the camera's
// scroll area with the level shrunk to fit).

#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "appstate/BuilderState.h"
#include "ui/GridPreviews.h"

namespace {

using editortest::Editor;
using editortest::emptyCell;
using editortest::middleOf;

// Brightness of a pixel: the sum of its three channels.
int brightness(uint32_t argb) { return ((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF); }
// Two reads of one spot a few frames apart (the level may animate a little).
bool alike(uint32_t a, uint32_t b) { return std::abs(brightness(a) - brightness(b)) < 12; }

class Previews : public Editor {
protected:
    void TearDown() override {
        ui::GridPreviews::reset();
        Editor::TearDown();
    }
    // Hovers an object of the game layer whose origin lies well inside the
    // view (away from the HUD and the tool bar), so that the grid selects it.
    std::shared_ptr<core::Entity> hoverObject() {
        auto world = game::World::get_instance();
        std::shared_ptr<core::Entity> entity;
        for (const auto& [key, e] : world->get_level()->entities) {
            if (!e || !e->get_image() || !e->imageWrapper || e->get_image()->get_width() < 8) continue;
            auto o = e->get_fastOrigin();
            double x = world->get_x() + o.x, y = world->get_y() + o.y;
            if (x > 80 && x < Builder::WIDTH - 80 && y > 100 && y < Builder::HEIGHT - 120) entity = e;
        }
        if (!entity) return nullptr;
        auto p = middleOf(entity);
        move(p.x, p.y, 2);
        return grid()->selectedEntity == entity ? entity : nullptr;
    }
};

TEST_F(Previews, TheScaleHandleSnapsWithinFivePixelsOfACellAndStopsAtATenth) {
    open();
    http.reply("/api/entity/new", 200, R"({"id":903})", "application/json");
    auto entity = hoverObject();
    ASSERT_TRUE(entity);
    ASSERT_TRUE(openEditMenu(entity));
    choose(grid()->editMenu, 0);
    ASSERT_TRUE(grid()->scaleHandle->get_visible());
    auto h = grid()->scaleHandle->localToGlobal(display::Point(6, 6));
    press(h.x, h.y);
    ASSERT_TRUE(grid()->startingSize);
    const double w0 = grid()->startingSize->get_w(), s0 = grid()->startingScale.x;
    const int size = Grid::get_size();
    // The new width is twice the pointer's travel plus the starting width; a
    // remainder below 6 or above size - 6 snaps to the nearest whole cell.
    struct Case {
        int width, snapped;
    } cases[] = {{2 * size + 4, 2 * size},  {2 * size + 6, 2 * size + 6}, {3 * size - 6, 3 * size - 6},
                 {3 * size - 4, 3 * size},  {size + 2, size},             {4 * size, 4 * size},
                 {size / 2, size / 2}};
    for (const auto& c : cases) {
        // A quarter pixel past the travel keeps the truncation on the width.
        move(h.x + (c.width - w0) / 2 + 0.25, h.y);
        EXPECT_NEAR(entity->currentScale.x, c.snapped / w0 * s0, 1e-9) << c.width;
    }
    // Far to the left the width stops at 0, which snaps to 0: the smallest scale.
    move(h.x - 10 * w0, h.y);
    EXPECT_NEAR(entity->currentScale.x, 0.1, 1e-12);
    move(h.x - w0 / 2, h.y);
    EXPECT_NEAR(entity->currentScale.x, 0.1, 1e-12);
    util::log::Capture cap;
    release(h.x - w0 / 2, h.y);
    EXPECT_TRUE(cap.contains("save updated scale"));
    EXPECT_FALSE(grid()->scaleDirty);
}

TEST_F(Previews, TheProximityPreviewDrawsADiscOrASquareAroundTheSelectedObjectInEditModeOnly) {
    open({"--windowed", "--size", "960x640"});
    auto entity = hoverObject();
    ASSERT_TRUE(entity);
    auto world = game::World::get_instance();
    auto origin = entity->get_fastOrigin();
    double cx = world->get_x() + origin.x, cy = world->get_y() + origin.y;
    // A point inside the square of half-side 40 but outside the disc of
    // radius 40, on the side of the object that lies on the stage.
    int px = static_cast<int>(cx + (cx + 40 < Builder::WIDTH ? 34 : -34));
    int py = static_cast<int>(cy + (cy - 40 > 0 ? -34 : 34));
    steps(2);
    uint32_t plain = pixel(px, py);

    Grid::set_proximitySize(40);
    ASSERT_TRUE(grid()->proximityDisplay->get_visible());
    EXPECT_DOUBLE_EQ(grid()->proximityDisplay->get_x(), cx);
    EXPECT_DOUBLE_EQ(grid()->proximityDisplay->get_y(), cy);
    auto disc = grid()->proximityDisplay->getBounds(grid()->proximityDisplay);
    EXPECT_NEAR(disc.width, 81, 1.01);  // the radius both ways and the 1 px line
    EXPECT_NEAR(disc.x, -40.5, 0.51);
    steps(2);
    EXPECT_TRUE(alike(pixel(px, py), plain));  // outside the disc

    Grid::set_proximityShape(1);
    steps(2);
    EXPECT_GT(brightness(pixel(px, py)), brightness(plain) + 20);  // white at 0.3 over the level
    auto square = grid()->proximityDisplay->getBounds(grid()->proximityDisplay);
    EXPECT_NEAR(square.width, 81, 1.01);
    screenshot("proximity-square");

    Grid::set_proximitySize(0);
    EXPECT_FALSE(grid()->proximityDisplay->get_visible());
    steps(2);
    EXPECT_TRUE(alike(pixel(px, py), plain));

    // A positive radius shows the preview only in edit mode.
    Builder::mode = Builder::PLAY_MODE;
    Grid::set_proximitySize(40);
    EXPECT_FALSE(grid()->proximityDisplay->get_visible());
    Builder::mode = Builder::BUILD_MODE;

    // Without a selection the preview keeps its drawing and says why.
    grid()->deselect();
    util::log::Capture cap;
    Grid::set_proximitySize(30);
    EXPECT_TRUE(cap.contains("no entity selected - cannot render prox"));
    Grid::set_proximityShape(0);
}

TEST_F(Previews, TheRayPreviewLeavesTheCursorCellsMiddleAtItsAngleUntilALengthOfZero) {
    open({"--windowed", "--size", "960x640"});
    auto [cx, cy] = emptyCell(2, 2);
    auto c = cellCentre(cx, cy);
    move(c.x, c.y);
    // Straight down from the cell's middle, past the cell.
    int px = static_cast<int>(c.x), py = static_cast<int>(c.y) + Grid::get_size();
    steps(2);
    uint32_t plain = pixel(px, py);

    ui::GridPreviews::rayCastIndicator(64, 90);
    auto ray = grid()->raycastDisplay;
    ASSERT_TRUE(ray->get_visible());
    EXPECT_EQ(ray->get_parent(), grid()->cursor);
    EXPECT_DOUBLE_EQ(ray->get_x(), Grid::get_size() * 0.5);
    EXPECT_DOUBLE_EQ(ray->get_y(), Grid::get_size() * 0.5);
    EXPECT_DOUBLE_EQ(ray->get_rotation(), 90);
    steps(2);
    uint32_t drawn = pixel(px, py);
    EXPECT_GT(brightness(drawn), 3 * 0xD0) << std::hex << drawn;  // white at 0.8
    screenshot("ray");

    ui::GridPreviews::rayCastIndicator(0, 0);
    EXPECT_FALSE(ray->get_visible());
    steps(2);
    EXPECT_TRUE(alike(pixel(px, py), plain));
}

TEST_F(Previews, TheScrollAreaShrinksTheLevelToFitBesideTheLeftColumnAndPutsItBack) {
    open({"--windowed", "--size", "960x640"});
    ASSERT_EQ(Builder::WIDTH, 960);
    ASSERT_EQ(Builder::HEIGHT, 640);
    auto world = game::World::get_instance();
    auto level = world->get_level();
    const int size = Grid::get_size();
    // 40 x 25 cells: the width decides the scale.
    ui::GridPreviews::set_scrollArea(ui::GridPreviews::CellRect{-2, -1, 40, 25});
    auto area = grid()->scrollDisplay;
    ASSERT_TRUE(area->get_visible());
    double w = 40.0 * size, h = 25.0 * size;
    double s = std::min(1.0, (960.0 - 264) / w);
    if (h * s > 640 - 64) s = (640.0 - 64) / h;
    EXPECT_NEAR(area->get_scaleX(), s, 1e-12);
    EXPECT_NEAR(level->get_scaleX(), s, 1e-12);
    EXPECT_NEAR(level->get_scaleY(), s, 1e-12);
    EXPECT_NEAR(area->get_x(), (960 - w * s) * 0.5 + 64, 0.01);
    EXPECT_NEAR(area->get_y(), (640 - h * s) * 0.5, 0.01);
    EXPECT_NEAR(level->get_x(), area->get_x() - world->get_x() + 2 * size * s, 0.01);
    EXPECT_NEAR(level->get_y(), area->get_y() - world->get_y() + 1 * size * s, 0.01);
    if (size == 32) EXPECT_NEAR(s, 0.54375, 1e-12);
    // The outline in the highlight colour along the area's left edge.
    steps(2);
    int ex = static_cast<int>(area->get_x()), ey = static_cast<int>(area->get_y() + h * s / 2);
    uint32_t edge = pixel(ex, ey);
    screenshot("scroll-area");
    area->set_visible(false);
    steps(2);
    EXPECT_FALSE(alike(pixel(ex, ey), edge)) << std::hex << edge;

    ui::GridPreviews::set_scrollArea(std::nullopt);
    EXPECT_FALSE(area->get_visible());
    EXPECT_DOUBLE_EQ(level->get_scaleX(), 1);
    EXPECT_DOUBLE_EQ(level->get_x(), 0);
    EXPECT_DOUBLE_EQ(level->get_y(), 0);
}

}  // namespace
