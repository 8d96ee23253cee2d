// A tile map tells a still screen of tiles from the last frame without reading
// every tile, and still draws every kind of change to a tile, a tile list, a
// tileset or the map: after each the frame equals a full redraw.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/BitmapData.h"
#include "display/ColorTransform.h"
#include "display/Rectangle.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"

using namespace display;

namespace {

// Tiles of every kind: on the map's tileset, in a container, on a tileset of
// their own, overlapping, and one whose id has no rectangle yet.
struct TileScene {
    // Stage, map and `frame` are all 40 by 16, so map coordinates are also pixel positions in
    // `frame`.
    std::shared_ptr<Stage> stage = Stage::create(40, 16, 0x336699);
    std::shared_ptr<BitmapData> sheet = std::make_shared<BitmapData>(8, 4, true, 0xFF00FF00);
    std::shared_ptr<Tileset> tileset = std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 4, 4}, {4, 0, 4, 4}});
    std::shared_ptr<BitmapData> ownSheet = std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF);
    std::shared_ptr<Tileset> ownTileset = std::make_shared<Tileset>(ownSheet, std::vector<Rectangle>{{0, 0, 4, 4}});
    std::shared_ptr<Tilemap> map = std::make_shared<Tilemap>(40, 16, tileset, false);
    // `a` covers pixels 2 to 5 in both directions and `over` covers 4 to 7, so they share the
    // square from 4 to 5. That overlap is what lets the "order" case show: with `over` put at
    // index 0, those four pixels turn from yellow to green.
    std::shared_ptr<Tile> a = std::make_shared<Tile>(0, 2, 2);
    std::shared_ptr<Tile> over = std::make_shared<Tile>(1, 4, 4);
    // The container's position adds to its child's: `b` at 0, 0 inside it lands at 12, 2 on the
    // map.
    std::shared_ptr<TileContainer> group = std::make_shared<TileContainer>(12, 2);
    std::shared_ptr<Tile> b = std::make_shared<Tile>(0, 0, 0);
    // `tileset` starts with two rectangles, ids 0 and 1, so id 2 draws nothing until the
    // "rectangle added" case appends a third.
    std::shared_ptr<Tile> later = std::make_shared<Tile>(2, 30, 8);
    Surface frame{40, 16};

    TileScene() {
        sheet->setPixel32(1, 0, 0xFFFF0000);  // no tile looks the same turned round
        // The right half of the sheet turns yellow, so ids 0 and 1 differ and swapping one for the
        // other changes pixels.
        for (int y = 0; y < 4; ++y)
            for (int x = 4; x < 8; ++x) sheet->setPixel32(x, y, 0xFFFFFF00);
        // `b` carries an alpha, a blend mode and a colour transform from the start, so the cases
        // that switch one of these off for the whole map have something to take away.
        b->alpha = 0.5;
        b->blendMode = "add";
        b->colorTransform = ColorTransform(0.5, 1, 1, 1, 0, 0, 0, 0);
        // `b` is the one tile drawn from `ownSheet` at first, so writing a pixel there reaches the
        // screen through a tile's own tileset and not the map's.
        b->tileset = ownTileset;
        group->addTile(b);
        map->addTile(a);
        map->addTile(over);
        map->addTile(group);
        map->addTile(later);
        stage->addChild(map);
    }
    // Returns a copy, so a picture taken before a change survives the next render into `frame`.
    std::vector<uint32_t> shown() const {
        return {frame.pixels(), frame.pixels() + size_t(frame.width()) * frame.height()};
    }
    // Draws the stage as it is now into a new surface that holds nothing from earlier frames. The
    // cases call it last, after the checks on whether `frame` needed drawing.
    std::vector<uint32_t> reference() {
        Surface fresh(frame.width(), frame.height());
        EXPECT_TRUE(stage->render(fresh));
        return {fresh.pixels(), fresh.pixels() + size_t(fresh.width()) * fresh.height()};
    }
};

}  // namespace

TEST(StillTiles, EveryKindOfTileChangeIsDrawn) {
    struct Case {
        const char* name;
        std::function<void(TileScene&)> change;
    };
    const std::vector<Case> cases = {
        {"id", [](TileScene& s) { s.a->id = 1; }},
        {"x", [](TileScene& s) { s.a->x = 3; }},
        {"x +=", [](TileScene& s) { s.a->x += 1; }},
        {"y", [](TileScene& s) { s.a->y -= 1; }},
        {"scaleX", [](TileScene& s) { s.a->scaleX = 2; }},
        {"scaleY", [](TileScene& s) { s.a->scaleY *= 2; }},
        {"rotation", [](TileScene& s) { s.a->rotation = 90; }},
        {"originX", [](TileScene& s) { s.a->originX = 1; }},
        {"originY", [](TileScene& s) { s.a->originY = 1; }},
        {"alpha", [](TileScene& s) { s.a->alpha = 0.5; }},
        {"visible", [](TileScene& s) { s.a->visible = false; }},
        {"tileset", [](TileScene& s) { s.a->tileset = s.ownTileset; }},
        {"blend mode", [](TileScene& s) { s.a->blendMode = "multiply"; }},
        {"colour transform", [](TileScene& s) { s.a->colorTransform = ColorTransform(1, 0.5, 1, 1, 0, 0, 0, 0); }},
        {"colour transform removed", [](TileScene& s) { s.b->colorTransform = std::nullopt; }},
        {"own rectangle", [](TileScene& s) { s.a->set_rect(Rectangle(4, 0, 4, 4)); }},
        {"copied from another tile", [](TileScene& s) { s.a->x = s.over->x; }},
        {"tile in a container", [](TileScene& s) { s.b->x = 1; }},
        {"container moves", [](TileScene& s) { s.group->x = 14; }},
        {"container alpha", [](TileScene& s) { s.group->alpha = 0.2; }},
        {"tile added", [](TileScene& s) { s.map->addTile(std::make_shared<Tile>(1, 20, 8)); }},
        {"tile removed", [](TileScene& s) { s.map->removeTile(s.a); }},
        {"tiles removed", [](TileScene& s) { s.map->removeTiles(0, 2); }},
        {"order", [](TileScene& s) { s.map->setTileIndex(s.over, 0); }},
        {"moved to a container", [](TileScene& s) { s.group->addTile(s.a); }},
        {"rectangle added", [](TileScene& s) { s.tileset->addRect(Rectangle(0, 0, 2, 2)); }},
        {"tileset picture", [](TileScene& s) {
             // The new picture has the same 8 by 4 size, so both rectangles still lie inside it
             // and just the colours differ.
             s.tileset->set_bitmapData(std::make_shared<BitmapData>(8, 4, true, 0xFF0000FF));
         }},
        {"sheet pixel", [](TileScene& s) { s.sheet->setPixel32(0, 0, 0xFFFFFFFF); }},
        {"a tile's own sheet pixel", [](TileScene& s) { s.ownSheet->setPixel32(0, 0, 0xFF000000); }},
        {"map width", [](TileScene& s) { s.map->set_width(8); }},
        {"map tileset", [](TileScene& s) {
             // The replacement also has two rectangles, so `a` and `over` keep valid ids: `a`
             // becomes a white 4 by 4 square and `over` shrinks to 2 by 2.
             s.map->set_tileset(std::make_shared<Tileset>(s.ownSheet, std::vector<Rectangle>{{0, 0, 4, 4}, {0, 0, 2, 2}}));
         }},
        {"tile alpha off", [](TileScene& s) { s.map->set_tileAlphaEnabled(false); }},
        {"tile colour off", [](TileScene& s) { s.map->set_tileColorTransformEnabled(false); }},
        {"tile blend off", [](TileScene& s) { s.map->set_tileBlendModeEnabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene per case keeps one change from hiding or causing another.
        TileScene s;
        EXPECT_TRUE(s.stage->render(s.frame));
        // `render` returns false when there was nothing to draw. The map must be still before the
        // change, or the true expected after it would prove nothing.
        EXPECT_FALSE(s.stage->render(s.frame));
        auto before = s.shown();
        c.change(s);
        EXPECT_TRUE(s.stage->render(s.frame));
        // A change is drawn once; the map must then count as still again.
        EXPECT_FALSE(s.stage->render(s.frame));
        // Catches a case whose change alters no pixel, which would otherwise pass the comparison
        // below without testing anything.
        EXPECT_NE(s.shown(), before);
        // Catches a redraw that misses part of the change, such as old pixels left where a moved
        // tile used to be.
        EXPECT_EQ(s.shown(), s.reference());
    }
}

TEST(StillTiles, TilesWrittenWithTheirOwnValuesOrElsewhereDrawNothing) {
    TileScene s;
    // Has tiles, tilesets and sheets of its own, so nothing written to it can alter what `s`
    // shows.
    TileScene other;
    EXPECT_TRUE(s.stage->render(s.frame));
    // These repeat the values set when the scene was built, for a plain tile and for one inside a
    // container.
    s.a->x = 2;
    s.a->id = 0;
    s.b->blendMode = "add";
    s.b->tileset = s.ownTileset;
    EXPECT_FALSE(s.stage->render(s.frame));
    // A tile of another map changes: this map hashes its tiles again and finds them the same.
    other.a->x = 9;
    EXPECT_FALSE(s.stage->render(s.frame));
    EXPECT_TRUE(other.stage->render(other.frame));
}
