// What the property nodes change, as drawn: one placed object per column,
// each changed by other nodes, over a white stage.
#include <cstdio>

#include "PropsFixture.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "logic/properties/Alpha.h"
#include "logic/properties/Blending.h"
#include "logic/properties/Colors.h"
#include "logic/properties/Flip.h"
#include "logic/properties/Shader.h"
#include "support/HeadlessStage.h"

namespace propstest {
namespace {

using namespace logic::properties;
using PixelsTest = PropsTest;

// Compares two colours byte by byte, alpha included. The tolerance absorbs rounding in blending:
// half opacity may come out as 0x7F or 0x80, and both pass.
bool near(uint32_t got, uint32_t want, int tol = 2) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int((got >> s) & 0xFF) - int((want >> s) & 0xFF)) > tol) return false;
    return true;
}

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%08X", v);
    return b;
}

TEST_F(PixelsTest, OpacityColoursBlendingMirrorAndEffectsShowInTheFrame) {
    // A 32 x 32 sprite: green, with a blue left half of its top rows.
    auto sheet = std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00);
    // The blue patch makes the sprite lopsided, because a plain green one would look the same
    // after mirroring.
    sheet->fillRect(display::Rectangle(0, 0, 16, 8), 0xFF0000FF);
    auto art = EntityClass::create(sheet, 1);
    art->set_name(std::string("Art"));
    art->updateGeometry();

    struct Column {
        const char* what;
        std::function<void(const std::shared_ptr<Entity>&)> change;
        uint32_t centre;  // the pixel at the column's centre
        uint32_t corner;  // the pixel 4 px in from its top-left corner
    };
    auto alpha = node<Alpha>(Alpha::PATH, nullptr, art);
    auto colors = node<Colors>(Colors::PATH, nullptr, art);
    auto blend = node<Blending>(Blending::PATH, nullptr, art);
    auto flip = node<Flip>(Flip::PATH, nullptr, art);
    Json inv = record(2, 2, {{"type", "invert"}, {"mode", 5}});
    auto invert = node<Shader>(Shader::PATH, &inv, art);
    // Expected colours follow from a white stage. Half opacity over white turns a 0 channel into
    // 0x80. The two halves multiply to 0.25, leaving 0.75 x 255, about 0xBF. White minus green is
    // magenta, and multiplying by white changes nothing. Mirroring moves the blue patch to the
    // right, so the left corner turns green.
    const Column columns[] = {
        {"as placed", [](auto&) {}, 0xFF00FF00, 0xFF0000FF},
        {"alpha 50", [&](auto& e) { alpha->evaluate(e, 0, v(50), std::nullopt, nullptr); }, 0xFF80FF80, 0xFF8080FF},
        {"alpha 50 and colour alpha 50",
         [&](auto& e) {
             alpha->evaluate(e, 0, v(50), std::nullopt, nullptr);
             colors->evaluate(e, 3, v(50), std::nullopt, nullptr);
         },
         0xFFBFFFBF, 0xFFBFBFFF},
        {"green 50", [&](auto& e) { colors->evaluate(e, 1, v(50), std::nullopt, nullptr); }, 0xFF008000, 0xFF0000FF},
        {"subtract", [&](auto& e) { blend->evaluate(e, 0, v(2), std::nullopt, nullptr); }, 0xFFFF00FF, 0xFFFFFF00},
        {"multiply", [&](auto& e) { blend->evaluate(e, 0, v(3), std::nullopt, nullptr); }, 0xFF00FF00, 0xFF0000FF},
        {"flipped", [&](auto& e) { flip->evaluate(e, 0, v(1), std::nullopt, nullptr); }, 0xFF00FF00, 0xFF00FF00},
        {"inverted", [&](auto& e) { invert->evaluate(e, 0, v(1), std::nullopt, nullptr); }, 0xFFFF00FF, 0xFFFFFF00},
    };
    const int n = static_cast<int>(std::size(columns));
    // Each column is 40 px wide and its sprite 32, which leaves a 4 px margin on every side.
    testsupport::HeadlessStage hs(40 * n, 40, 0xFFFFFF);
    auto map = std::make_shared<display::Tilemap>(40 * n, 40, art->tileset);
    hs.stage().addChild(map);
    for (int i = 0; i < n; ++i) {
        auto e = place(art, 0, 0, i + 1, columns[i].what);
        // Puts the origin in the middle of the sprite, so the tile position set below is the
        // column's centre.
        e->tile->originX = 16;
        e->tile->originY = 16;
        columns[i].change(e);
        // Brings the object's changes to its tile. The objects all stand at 0, 0, so the tiles are
        // spread out afterwards, where preRender can no longer move them.
        e->preRender();
        e->tile->x = 40 * i + 20;
        e->tile->y = 20;
        map->addTile(e->tile);
    }
    hs.step();
    // Kept for looking at by eye; the checks below read the stage itself.
    hs.savePNG("build/props_pixels.png");
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(columns[i].what);
        // Sampled at y 28, which is 24 px into the sprite and so well below the 8 px blue patch.
        uint32_t centre = hs.pixel(40 * i + 20, 28);
        uint32_t corner = hs.pixel(40 * i + 8, 8);
        EXPECT_TRUE(near(centre, columns[i].centre)) << hex(centre) << " != " << hex(columns[i].centre);
        EXPECT_TRUE(near(corner, columns[i].corner)) << hex(corner) << " != " << hex(columns[i].corner);
    }
}

}  // namespace
}  // namespace propstest
