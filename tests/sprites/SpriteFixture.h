#pragma once
// The sprite editor under test: a 960 x 640 headless stage with the kit's
// theme, a game whose back end is a loopback server, packaged editor icons,
// a current level, and one object class whose sprite is edited. Helpers press,
// drag and release the mouse over canvas pixels.

#include <memory>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "server/BackendFixture.h"

namespace core {
class EntityClass;
}
namespace display {
class BitmapData;
}
namespace game {
class Level;
}
namespace ui {
class DrawWindow;
}

namespace spritetest {

class SpriteTest : public uitest::UITest {
protected:
    struct Backend : backend::BackendFixture {
        void TestBody() override {}
    };
    Backend backend;
    std::shared_ptr<core::EntityClass> cls;
    std::shared_ptr<game::Level> level;

    void SetUp() override;
    void TearDown() override;

    // A class of `w` x `h` pixels in one colour (cols and rows from the cell size 32).
    std::shared_ptr<core::EntityClass> makeClass(int w, int h, uint32_t color, int32_t id = 1001);
    // Opens the editor over the overlay and runs frames until it is built.
    std::shared_ptr<ui::DrawWindow> open();

    // Closes the window and lets the save it starts finish.
    void closeAndSettle(ui::DrawWindow& w);
    // Stage point of the centre of canvas pixel (x, y).
    void stagePoint(const ui::DrawWindow& w, double x, double y, double& sx, double& sy) const;
    void press(const ui::DrawWindow& w, double x, double y);
    void moveTo(const ui::DrawWindow& w, double x, double y);
    void release(const ui::DrawWindow& w, double x, double y);
    // Press at the first point, move through the others, release at the last.
    void stroke(const ui::DrawWindow& w, const std::vector<std::pair<double, double>>& points);
    static uint32_t at(const ui::DrawWindow& w, int x, int y);
    // Every pixel of the canvas bitmap, row by row.
    static std::vector<uint32_t> pixels(const display::BitmapData& bitmap);
};

}  // namespace spritetest
