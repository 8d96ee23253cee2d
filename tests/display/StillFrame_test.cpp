// Frames that show nothing new are not drawn again, and whatever changes what a
// frame shows is drawn: after each change the frame equals a full redraw.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/DropShadowFilter.h"
#include "display/FrameDamage.h"
#include "display/PixelRect.h"
#include "display/Renderer.h"
#include "display/Shader.h"
#include "display/ShaderFilter.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/TextField.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "support/HeadlessStage.h"

using namespace display;
using testsupport::HeadlessStage;

namespace {

// A stage holding one of each kind of content.
struct Scene {
    std::shared_ptr<Stage> stage = Stage::create(48, 32, 0x336699);
    std::shared_ptr<Sprite> group = std::make_shared<Sprite>();
    std::shared_ptr<Shape> shape = std::make_shared<Shape>();
    std::shared_ptr<BitmapData> pixels = std::make_shared<BitmapData>(6, 6, true, 0xFFFF0000);
    std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>(pixels);
    std::shared_ptr<BitmapData> sheet = std::make_shared<BitmapData>(8, 4, true, 0xFF00FF00);
    // Tile ids index this list: id 0 is the left half of the sheet and id 1 the right half. Id 2
    // has no rectangle until a case adds one, which is when `later` first shows.
    std::shared_ptr<Tileset> tileset = std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 4, 4}, {4, 0, 4, 4}});
    std::shared_ptr<Tilemap> tilemap = std::make_shared<Tilemap>(16, 8, tileset, false);
    std::shared_ptr<Tile> tile = std::make_shared<Tile>(0, 2, 2);
    // More tiles: one over `tile`, one in a container on a tileset of its own,
    // and one whose id has no rectangle yet.
    std::shared_ptr<Tile> over = std::make_shared<Tile>(1, 4, 4);
    std::shared_ptr<TileContainer> tileGroup = std::make_shared<TileContainer>(12, 2);
    // A sheet apart from `sheet`, reached through a tile's own tileset instead of the map's.
    // Writing a pixel here therefore tests that the map also watches tilesets that it does not
    // hold itself.
    std::shared_ptr<BitmapData> ownSheet = std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF);
    std::shared_ptr<Tileset> ownTileset = std::make_shared<Tileset>(ownSheet, std::vector<Rectangle>{{0, 0, 4, 4}});
    std::shared_ptr<Tile> grouped = std::make_shared<Tile>(0, 0, 0);
    std::shared_ptr<Tile> later = std::make_shared<Tile>(2, 9, 0);
    std::shared_ptr<TextField> text = std::make_shared<TextField>();
    std::shared_ptr<DropShadowFilter> shadow = std::make_shared<DropShadowFilter>(2, 45, 0x000000, 1, 2, 2);
    // Keeps its pixels from one render to the next, so whatever a render wrongly skips stays
    // visible here and differs from reference().
    Surface frame{48, 32};

    Scene() {
        // The one blue pixel is what tells the two rectangles apart: (5, 1) on the sheet is (1, 1)
        // inside rectangle 1. Without it, changing a tile's id from 0 to 1 would change no pixel,
        // and neither would swapping the order of the overlapping `tile` and `over`.
        sheet->setPixel32(5, 1, 0xFF0000FF);
        shape->get_graphics().beginFill(0xFFFF00);
        shape->get_graphics().drawCircle(4, 4, 4);  // over the bitmap, with soft edges
        shape->set_x(8);
        shape->set_y(6);
        bitmap->set_x(4);
        bitmap->set_y(4);
        group->addChild(bitmap);
        group->set_filters({shadow});
        tilemap->addTile(tile);
        tilemap->addTile(over);
        // Alpha, blend mode and colour transform all differ from their neutral values, so that
        // switching off tile alpha, tile colour or tile blending on the map has something to
        // change on screen.
        grouped->alpha = 0.5;
        grouped->blendMode = "add";
        grouped->colorTransform = ColorTransform(0.5, 1, 1, 1);
        grouped->tileset = ownTileset;
        tileGroup->addTile(grouped);
        // The container is the third entry of the map, so `grouped` sits one level deeper than the
        // other tiles and a change to it must be found by going down into the container.
        tilemap->addTile(tileGroup);
        tilemap->addTile(later);
        tilemap->set_y(20);
        text->set_text("A");
        text->set_x(26);
        text->set_y(14);
        stage->addChild(group);
        // The shape is a sibling of the filtered group, not a child, so it can move without
        // touching the group's layer. Added after the group, it is drawn over the bitmap: the
        // circle covers x 8 to 16 and the bitmap x 4 to 10.
        stage->addChild(shape);
        stage->addChild(tilemap);
        stage->addChild(text);
    }

    // What a full redraw of the same stage into a fresh frame shows.
    std::vector<uint32_t> reference() {
        // A surface the stage has not drawn to before gets a whole frame, even when nothing
        // changed since the last render. Call this after the checks on `frame`, because it is a
        // render of the stage too.
        Surface fresh(frame.width(), frame.height());
        EXPECT_TRUE(stage->render(fresh));
        // Width is widened to size_t before multiplying, and the rows are read as one block of
        // width times height pixels, without padding between them.
        return {fresh.pixels(), fresh.pixels() + size_t(fresh.width()) * fresh.height()};
    }
    // Reads what the last render left in `frame` and does not draw, so it can be called between
    // two renders without affecting what the second one finds.
    std::vector<uint32_t> shown() const {
        return {frame.pixels(), frame.pixels() + size_t(frame.width()) * frame.height()};
    }
};

// A shader whose output changes on its own every time it runs.
class CountingShader : public Shader {
public:
    // Copies the part of `source` that starts at (frameX, frameY) into `out`; each image is
    // indexed by its own stride, which may differ from its width. With frameX 10 and frameY 4,
    // output pixel (1, 2) comes from source pixel (11, 6). The picture does not depend on `runs`,
    // so the counter is what shows that the shader ran.
    void apply(const FilterImage& source, int frameX, int frameY, FilterImage& out) override {
        ++runs;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                out.pixels[size_t(y) * out.stride + x] = source.pixels[size_t(frameY + y) * source.stride + frameX + x];
    }
    int runs = 0;
};

}  // namespace

// Each case makes one change to a scene that has already settled, then expects one drawn frame
// followed by one that is not. To cover a new property, add a case whose change is visible in
// Scene; one that alters no pixel fails the comparison with `before`.
TEST(StillFrame, EveryChangeToWhatIsShownIsDrawnAndNothingElse) {
    struct Case {
        const char* name;
        // Runs between two renders and must not render itself, or the change would already be
        // drawn when the loop expects it to be found.
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases = {
        {"move", [](Scene& s) { s.shape->set_x(9); }},
        {"scale", [](Scene& s) { s.shape->set_scaleY(1.5); }},
        {"rotate", [](Scene& s) { s.bitmap->set_rotation(30); }},
        {"alpha", [](Scene& s) { s.bitmap->set_alpha(0.5); }},
        {"hide", [](Scene& s) { s.shape->set_visible(false); }},
        {"colour transform", [](Scene& s) { s.shape->set_colorTransform(ColorTransform(0.5, 1, 1, 1, 0, 40)); }},
        {"blend mode", [](Scene& s) { s.shape->set_blendMode("multiply"); }},
        {"scroll rect", [](Scene& s) { s.group->set_scrollRect(Rectangle(2, 2, 8, 8)); }},
        {"bitmap pixel", [](Scene& s) { s.pixels->setPixel32(1, 1, 0xFF00FFFF); }},
        {"other bitmap", [](Scene& s) { s.bitmap->set_bitmapData(std::make_shared<BitmapData>(6, 6, true, 0xFF00FF00)); }},
        {"graphics", [](Scene& s) { s.shape->get_graphics().drawRect(8, 0, 2, 2); }},
        {"text", [](Scene& s) { s.text->set_text("B"); }},
        {"tile field", [](Scene& s) { s.tile->id = 1; }},
        {"tile position", [](Scene& s) { s.tile->x = 5; }},
        {"tile sheet pixel", [](Scene& s) { s.sheet->setPixel32(0, 0, 0xFFFFFFFF); }},
        // Tiles tell nobody when they change: every kind of write still shows.
        {"tile x +=", [](Scene& s) { s.tile->x += 1; }},
        {"tile y", [](Scene& s) { s.tile->y -= 1; }},
        {"tile scaleX", [](Scene& s) { s.tile->scaleX = 2; }},
        {"tile scaleY", [](Scene& s) { s.tile->scaleY *= 2; }},
        {"tile rotation", [](Scene& s) { s.tile->rotation = 90; }},
        {"tile originX", [](Scene& s) { s.tile->originX = 1; }},
        {"tile originY", [](Scene& s) { s.tile->originY = 1; }},
        {"tile alpha", [](Scene& s) { s.tile->alpha = 0.5; }},
        {"tile hidden", [](Scene& s) { s.tile->visible = false; }},
        {"tile's tileset", [](Scene& s) { s.tile->tileset = s.ownTileset; }},
        {"tile blend mode", [](Scene& s) { s.tile->blendMode = "multiply"; }},
        {"tile colour transform", [](Scene& s) { s.tile->colorTransform = ColorTransform(1, 0.5, 1, 1); }},
        {"tile colour transform removed", [](Scene& s) { s.grouped->colorTransform = std::nullopt; }},
        {"tile's own rectangle", [](Scene& s) { s.tile->set_rect(Rectangle(4, 0, 4, 4)); }},
        {"tile copied from another", [](Scene& s) { s.tile->x = s.over->x; }},
        {"tile in a container", [](Scene& s) { s.grouped->x = 1; }},
        {"tile container moves", [](Scene& s) { s.tileGroup->x = 10; }},
        {"tile container alpha", [](Scene& s) { s.tileGroup->alpha = 0.2; }},
        {"tile added", [](Scene& s) { s.tilemap->addTile(std::make_shared<Tile>(1, 8, 4)); }},
        {"tile removed", [](Scene& s) { s.tilemap->removeTile(s.tile); }},
        {"tiles removed", [](Scene& s) { s.tilemap->removeTiles(0, 2); }},
        {"tile order", [](Scene& s) { s.tilemap->setTileIndex(s.over, 0); }},
        {"tile moved into a container", [](Scene& s) { s.tileGroup->addTile(s.tile); }},
        {"tileset rectangle added", [](Scene& s) { s.tileset->addRect(Rectangle(0, 0, 2, 2)); }},
        {"tileset picture",
         [](Scene& s) { s.tileset->set_bitmapData(std::make_shared<BitmapData>(8, 4, true, 0xFF0000FF)); }},
        {"a tile's own sheet pixel", [](Scene& s) { s.ownSheet->setPixel32(0, 0, 0xFF000000); }},
        {"tile map width", [](Scene& s) { s.tilemap->set_width(8); }},
        {"tile map tileset", [](Scene& s) { s.tilemap->set_tileset(s.ownTileset); }},
        {"tile alpha off", [](Scene& s) { s.tilemap->set_tileAlphaEnabled(false); }},
        {"tile colour off", [](Scene& s) { s.tilemap->set_tileColorTransformEnabled(false); }},
        {"tile blend off", [](Scene& s) { s.tilemap->set_tileBlendModeEnabled(false); }},
        {"filter setting", [](Scene& s) { s.shadow->distance = 4; }},
        {"filters removed", [](Scene& s) { s.group->set_filters({}); }},
        {"child added", [](Scene& s) {
             // The new square covers (0, 0) to (3, 3) of the group, clear of the bitmap that
             // starts at (4, 4), so it shows whatever the order of the children.
             auto more = std::make_shared<Shape>();
             more->get_graphics().beginFill(0xFFFFFF);
             more->get_graphics().drawRect(0, 0, 3, 3);
             s.group->addChild(more);
         }},
        {"child removed", [](Scene& s) { s.group->removeChild(s.bitmap); }},
        {"children swapped", [](Scene& s) { s.stage->swapChildrenAt(0, 1); }},
        {"mask", [](Scene& s) {
             // The mask covers (0, 0) to (6, 6) and the bitmap (4, 4) to (10, 10), so a corner of
             // 2 by 2 bitmap pixels is left. The mask hangs on the stage, outside the group it
             // masks.
             auto mask = std::make_shared<Shape>();
             mask->get_graphics().beginFill(0);
             mask->get_graphics().drawRect(0, 0, 6, 6);
             s.stage->addChild(mask);
             s.group->set_mask(mask);
         }},
        {"stage colour", [](Scene& s) { s.stage->set_color(0x000000); }},
        {"stage quality", [](Scene& s) { s.stage->set_quality("low"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case keeps changes from adding up, and leaves the first render
        // below with a stage that has never been drawn.
        Scene s;
        EXPECT_TRUE(s.stage->render(s.frame));
        // Proves that the scene is at rest. Without this check, a stage that draws every frame
        // would also pass the render after the change.
        EXPECT_FALSE(s.stage->render(s.frame));
        auto before = s.shown();
        c.change(s);
        EXPECT_TRUE(s.stage->render(s.frame));
        EXPECT_FALSE(s.stage->render(s.frame));
        // Guards the case itself: if the change altered no pixel, the comparison with a full
        // redraw would hold even for a renderer that missed it.
        EXPECT_NE(s.shown(), before);
        // Comes last because reference() renders the stage into another surface.
        EXPECT_EQ(s.shown(), s.reference());
    }
}

// A tile map keeps its tiles' hash while no tile anywhere changed.
TEST(StillFrame, TilesWrittenWithTheirOwnValuesOrElsewhereDrawNothing) {
    Scene s;
    // A second stage with its own tile map, used to change a tile that the first map does not
    // hold.
    Scene other;
    EXPECT_TRUE(s.stage->render(s.frame));
    // These four writes repeat the values set in Scene: x 2, id 0, blend mode "add" and the tile's
    // own tileset. What counts is the value that a tile holds, not that it was assigned.
    s.tile->x = 2;
    s.tile->id = 0;
    s.grouped->blendMode = "add";
    s.grouped->tileset = s.ownTileset;
    EXPECT_FALSE(s.stage->render(s.frame));
    // A tile of another map changes: this map reads its tiles again and finds them the same.
    other.tile->x = 9;
    EXPECT_FALSE(s.stage->render(s.frame));
    // The other stage has not been rendered yet, so this is its first frame and is drawn in any
    // case.
    EXPECT_TRUE(other.stage->render(other.frame));
}

TEST(StillFrame, AnotherFrameOrAnInvalidatedStageIsDrawnWhole) {
    Scene s;
    EXPECT_TRUE(s.stage->render(s.frame));
    EXPECT_FALSE(s.stage->render(s.frame));
    // Nothing in the scene changes here, so the render below returns true because of this call
    // alone.
    s.stage->invalidate();
    EXPECT_TRUE(s.stage->render(s.frame));
    const PixelRect whole{0, 0, 48, 32};
    // A whole redraw is reported as one region equal to the frame, not as an empty list, so
    // callers can handle it like any other damage.
    EXPECT_EQ(std::vector<PixelRect>(s.stage->damagedRegions().begin(), s.stage->damagedRegions().end()),
              std::vector<PixelRect>{whole});
    Surface other(48, 32);
    // The stage is unchanged since its last render, but this surface holds none of its pixels yet,
    // so skipping the draw would leave it blank.
    EXPECT_TRUE(s.stage->render(other));
    EXPECT_EQ(std::vector<uint32_t>(other.pixels(), other.pixels() + 48 * 32), s.shown());
    // Replacing a child by a fresh one with the same settings still counts.
    auto again = std::make_shared<TextField>();
    again->set_text("A");
    again->set_x(26);
    again->set_y(14);
    s.stage->removeChild(s.text);
    // The old field was the last child and the new one is appended, so position, order and pixels
    // all stay the same. What differs is the object itself.
    s.stage->addChild(again);
    // Renders into `other` because that is the surface drawn last. Going back to `s.frame` would
    // change the surface as well, and a true result would then say nothing about the replaced
    // child.
    EXPECT_TRUE(s.stage->render(other));
}

TEST(StillFrame, EffectsThatAnimateAreDrawnEveryFrame) {
    Scene s;
    auto filterShader = std::make_shared<CountingShader>();
    s.shape->set_filters({std::make_shared<ShaderFilter>(filterShader)});
    auto tileShader = std::make_shared<CountingShader>();
    s.tile->shader = tileShader;
    // Nothing in the scene is written between these renders. Each must still return true, because
    // a shader's output cannot be foreseen from its settings.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.stage->render(s.frame));
    // One run per frame and no more: a lower count would mean that a kept result was shown again,
    // a higher one that the effect ran twice within a frame.
    EXPECT_EQ(filterShader->runs, 3);
    EXPECT_EQ(tileShader->runs, 3);
}

// A filtered subtree's layer is composited again as it is until something in
// it (or its place) changes; a change elsewhere does not blur it again.
TEST(StillFrame, FilteredLayerIsKeptUntilItsSubtreeChanges) {
    Scene s;
    Surface frame(48, 32);
    // Numbers the hash walks. It goes up before each draw, so hashes from an earlier frame cannot
    // be taken for those of the current one.
    uint64_t walk = 0;
    auto draw = [&] {
        Renderer::Options opt;
        // The renderer gets the same number that hashTree() is called with on the next line.
        // Hashing has to come before renderTree(), since the hashes decide whether a kept layer
        // still fits.
        opt.hashWalk = ++walk;
        Renderer::hashTree(*s.stage, walk);
        // The renderer is driven without the stage's own render(), so the frame is cleared by
        // hand. fullRedraw() clears to the same colour; otherwise the two would differ wherever
        // nothing is drawn.
        frame.clear(0xFF000000);
        Renderer r(frame, opt);
        r.renderTree(*s.stage, Matrix());
        // The renderer is made anew for each draw, so the count covers this frame alone: 1 when
        // the group's layer was kept, 0 when it was filtered again.
        return r.stats().layersReused;
    };
    auto fullRedraw = [&] {
        Surface fresh(48, 32);
        fresh.clear(0xFF000000);
        // Default options carry no hash walk, so no kept layer is used. The check on layersReused
        // below confirms that the reference is built from scratch.
        Renderer r(fresh, {});
        r.renderTree(*s.stage, Matrix());
        EXPECT_EQ(r.stats().layersReused, 0);
        return std::vector<uint32_t>(fresh.pixels(), fresh.pixels() + 48 * 32);
    };
    auto shown = [&] { return std::vector<uint32_t>(frame.pixels(), frame.pixels() + 48 * 32); };
    // The first frame has no earlier layer to take over; this one creates the layer that the next
    // draw reuses.
    EXPECT_EQ(draw(), 0);
    s.shape->set_x(20);  // outside the filtered group
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(shown(), fullRedraw());
    s.pixels->setPixel32(2, 2, 0xFF000000);  // inside it
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(shown(), fullRedraw());
    s.group->set_x(3);  // the group moves
    EXPECT_EQ(draw(), 0);
    // With no change in between, the layer made at the new place is reused at once: a move costs
    // one redraw, not one on every later frame.
    EXPECT_EQ(draw(), 1);
    EXPECT_EQ(shown(), fullRedraw());
    // Written straight into the filter object, with no call on the group that holds it. The
    // filter's settings must therefore be part of what is hashed, along with the children.
    s.shadow->color = 0xFF0000;
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(shown(), fullRedraw());
}

namespace {

// A larger stage where changes cover little of the frame, under a "camera"
// that holds everything: a rotated, scaled and smoothed picture behind (so a
// region redrawn cuts through transformed pixels), a subtracting shape over
// it, a filtered group, a masked and a scrolled sprite, text and a tile map.
struct WideScene {
    // The frame has 30000 pixels, which is what the shares in the cases below are measured
    // against.
    static constexpr int W = 200, H = 150;
    std::shared_ptr<Stage> stage = Stage::create(W, H, 0x203040);
    std::shared_ptr<Sprite> camera = std::make_shared<Sprite>();
    std::shared_ptr<BitmapData> picture = std::make_shared<BitmapData>(90, 70, true, 0xFF808080);
    std::shared_ptr<Bitmap> backdrop = std::make_shared<Bitmap>(picture);
    std::shared_ptr<Shape> subtracting = std::make_shared<Shape>();
    std::shared_ptr<Sprite> group = std::make_shared<Sprite>();
    std::shared_ptr<Shape> dot = std::make_shared<Shape>();
    std::shared_ptr<Shape> other = std::make_shared<Shape>();
    // A picture of its own for the small icon: changing one of its pixels damages little, while
    // one of `picture` damages the large backdrop.
    std::shared_ptr<BitmapData> iconPixels = std::make_shared<BitmapData>(8, 8, true, 0xFF2050F0);
    std::shared_ptr<Bitmap> icon = std::make_shared<Bitmap>(iconPixels);
    std::shared_ptr<DropShadowFilter> shadow = std::make_shared<DropShadowFilter>(3, 45, 0x000000, 1, 3, 3);
    std::shared_ptr<Sprite> masked = std::make_shared<Sprite>();
    std::shared_ptr<Shape> maskShape = std::make_shared<Shape>();
    std::shared_ptr<Sprite> scrolled = std::make_shared<Sprite>();
    std::shared_ptr<TextField> text = std::make_shared<TextField>();
    std::shared_ptr<BitmapData> sheet = std::make_shared<BitmapData>(16, 8, true, 0xFF00C000);
    std::shared_ptr<Tileset> tileset = std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 8, 8}, {8, 0, 8, 8}});
    std::shared_ptr<Tilemap> tilemap = std::make_shared<Tilemap>(80, 30, tileset, true);
    // Holds the tiles in the order they are added, so before any reordering tiles[i] is also the
    // tile at index i of the map.
    std::vector<std::shared_ptr<Tile>> tiles;
    Surface frame{W, H};

    // Draws at the shape's own origin and places it through x and y, so a later set_x() moves the
    // box instead of adding to an offset in its graphics. The rounded corners give it soft edge
    // pixels. Static, so tests that have no WideScene can use it too.
    static std::shared_ptr<Shape> box(uint32_t colour, double x, double y, double w, double h) {
        auto s = std::make_shared<Shape>();
        s->get_graphics().beginFill(colour);
        s->get_graphics().drawRoundRect(0, 0, w, h, 3, 3);
        s->set_x(x);
        s->set_y(y);
        return s;
    }

    WideScene() {
        // Neighbouring pixels differ in red or green, so a region sampled slightly off shows up in
        // the comparison. The largest values are 89 * 2 = 178 and 69 * 3 = 207; both fit in a
        // byte, so no channel spills into the next. Pixel (40, 30) becomes 0xFF505A40.
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 90; ++x) picture->setPixel32(x, y, 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | 0x40);
        backdrop->set_smoothing(true);
        backdrop->set_rotation(9);
        backdrop->set_scaleX(1.7);
        backdrop->set_scaleY(1.5);
        backdrop->set_x(20.3);
        backdrop->set_y(-4.6);
        subtracting->get_graphics().beginFill(0x306090);
        subtracting->get_graphics().drawCircle(0, 0, 22);
        subtracting->set_x(120);
        subtracting->set_y(40);
        subtracting->set_blendMode("subtract");
        dot->get_graphics().beginFill(0xFFEE00);
        dot->get_graphics().drawCircle(3, 3, 3.5);
        // The circle reaches from -0.5 to 6.5 in its own space, so at x 60.5 it covers 60 to 67.
        // Vertically it lies between pixel rows, and a damaged region must be widened to take in
        // the partly covered ones.
        dot->set_x(60.5);
        dot->set_y(30.25);
        other = box(0xE04040, 66, 28, 12, 9);
        group->addChild(box(0x40E040, 0, 0, 14, 10));
        group->set_x(140);
        group->set_y(95);
        group->set_filters({shadow});
        masked->addChild(box(0xFFFFFF, 0, 0, 30, 20));
        maskShape->get_graphics().beginFill(0);
        maskShape->get_graphics().drawCircle(10, 10, 9);
        masked->set_x(10);
        masked->set_y(100);
        scrolled->addChild(box(0x8040FF, 0, 0, 40, 40));
        // A window of 20 by 16 is shown from a box of 40 by 40. Its 320 pixels are well below the
        // 1500 that the scroll rect case allows, so damage has to follow the window.
        scrolled->set_scrollRect(Rectangle(5, 5, 20, 16));
        scrolled->set_x(170);
        scrolled->set_y(10);
        text->set_text("Label");
        text->set_width(40);
        text->set_height(18);
        text->set_x(100);
        text->set_y(120);
        // Lies in the second rectangle, at (4, 3) inside it, and is the one thing that tells tile
        // id 1 from id 0.
        sheet->setPixel32(12, 3, 0xFFFF00FF);
        for (int i = 0; i < 6; ++i) {
            // Ids alternate, and the tiles step 10 to the right with a width of 8, so no two
            // overlap. The heights repeat 4, 6.5 and 9: tile 5 has id 1 and stands at (50, 9).
            tiles.push_back(std::make_shared<Tile>(i % 2, 10.0 * i, 4 + 2.5 * (i % 3)));
            tilemap->addTile(tiles.back());
        }
        tilemap->set_x(10);
        tilemap->set_y(60);
        // The order added here is the drawing order, and cases refer to it by index: backdrop 0,
        // subtracting shape 1, dot 2, other 3, up to the tile map at 10.
        camera->addChild(backdrop);
        camera->addChild(subtracting);
        camera->addChild(dot);
        camera->addChild(other);
        icon->set_x(150);
        icon->set_y(60);
        camera->addChild(icon);
        camera->addChild(group);
        camera->addChild(masked);
        camera->addChild(maskShape);
        masked->set_mask(maskShape);
        camera->addChild(scrolled);
        camera->addChild(text);
        camera->addChild(tilemap);
        stage->addChild(camera);
    }

    std::vector<uint32_t> shown() const { return {frame.pixels(), frame.pixels() + size_t(W) * H}; }
    std::vector<uint32_t> reference() {
        Surface fresh(W, H);
        EXPECT_TRUE(stage->render(fresh));
        return {fresh.pixels(), fresh.pixels() + size_t(W) * H};
    }
    // Adds up the regions of the last render. The sum is the area covered only if the regions do
    // not overlap, which the test checks with disjointInside() before using it.
    long long damagedArea() const {
        long long a = 0;
        for (auto& r : stage->damagedRegions()) a += r.area();
        return a;
    }
};

// True if each region is non-empty, stays as it is when clipped to w by h, and shares no pixel
// with another. An empty list passes too, so callers that expect damage must check the area as
// well.
bool disjointInside(std::span<const PixelRect> regions, int w, int h) {
    for (size_t i = 0; i < regions.size(); ++i) {
        if (regions[i].empty() || regions[i].intersect({0, 0, w, h}) != regions[i]) return false;
        for (size_t j = i + 1; j < regions.size(); ++j)
            if (regions[i].intersects(regions[j])) return false;
    }
    return true;
}

}  // namespace

// After each kind of change only the damaged regions are drawn again, and the
// frame equals a full redraw pixel for pixel; a small change damages a small
// part of the frame, one that moves everything draws it whole.
TEST(StillFrame, DamagedRegionsRedrawnEqualAFullRedraw) {
    struct Case {
        const char* name;
        std::function<void(WideScene&)> change;
        // Most of the frame the regions may cover (0: the whole frame is drawn).
        double atMost;
    };
    // 5% of 30000 pixels is 1500. The dot's box is about 7 by 7, so its old and new place together
    // fit in easily, while a redraw of the large backdrop does not.
    const double small = 0.05;
    const std::vector<Case> cases = {
        {"move", [](WideScene& s) { s.dot->set_x(61.75); }, small},
        {"move onto another", [](WideScene& s) { s.dot->set_x(68); }, small},
        {"alpha", [](WideScene& s) { s.dot->set_alpha(0.4); }, small},
        {"colour transform", [](WideScene& s) { s.other->set_colorTransform(ColorTransform(1, 0.5, 1, 1, 0, 30)); }, small},
        {"text edit", [](WideScene& s) { s.text->set_text("Lab"); }, small},
        {"bitmap pixel", [](WideScene& s) { s.iconPixels->setPixel32(1, 1, 0xFFFFFFFF); }, small},
        {"child added", [](WideScene& s) { s.camera->addChildAt(WideScene::box(0x00FFFF, 30, 40, 5, 5), 2); }, small},
        {"child removed", [](WideScene& s) { s.camera->removeChild(s.other); }, small},
        {"raised over another", [](WideScene& s) {
             // At x 68 the dot spans 67.5 to 74.5, inside the box that spans 66 to 78 and is drawn
             // over it. Raising the dot therefore brings it into view.
             s.dot->set_x(68);
             // Draws the preparing move first, so that the damage measured later comes from the
             // change of order alone.
             s.stage->render(s.frame);
             s.camera->setChildIndex(s.dot, 3);
         }, small},
        {"moved below in a block", [](WideScene& s) {
             // Puts the box at 61 to 73, over the dot at 60 to 67, so that their order matters
             // where they cross.
             s.other->set_x(61);
             s.stage->render(s.frame);
             // The dot goes from index 2 to 10 and the eight children after it each drop by one.
             // Those eight keep their order among themselves, so the limit leaves no room for
             // damaging them all.
             s.camera->setChildIndex(s.dot, int(s.camera->get_numChildren()) - 1);
         }, small},
        {"reparent", [](WideScene& s) { s.group->addChild(s.dot); }, 0.1},
        {"mask change", [](WideScene& s) { s.maskShape->set_x(18); }, 0.05},
        {"mask shape", [](WideScene& s) { s.maskShape->get_graphics().drawRect(0, 0, 4, 4); }, 0.05},
        {"scroll rect", [](WideScene& s) { s.scrolled->set_scrollRect(Rectangle(9, 2, 20, 16)); }, 0.05},
        {"filter on", [](WideScene& s) { s.other->set_filters({std::make_shared<DropShadowFilter>(2, 45, 0, 1, 2, 2)}); }, small},
        {"filter setting", [](WideScene& s) { s.shadow->distance = 6; }, small},
        {"subtracting shape", [](WideScene& s) { s.subtracting->set_y(44); }, 0.15},
        {"picture under others", [](WideScene& s) { s.picture->setPixel32(40, 30, 0xFFFFFFFF); }, 0},
        {"tile moves", [](WideScene& s) { s.tiles[2]->x += 1.5; }, small},
        {"tile changes", [](WideScene& s) { s.tiles[3]->id = 0; }, small},
        {"tile removed", [](WideScene& s) { s.tilemap->removeTile(s.tiles[1]); }, small},
        {"tiles reordered", [](WideScene& s) { s.tilemap->setTileIndex(s.tiles[0], 5); }, small},
        {"tile sheet", [](WideScene& s) { s.sheet->setPixel32(0, 0, 0xFF0000FF); }, 0.1},
        {"camera", [](WideScene& s) { s.camera->set_x(-3); }, 0},
        {"stage transform", [](WideScene& s) { s.stage->set_scaleX(1.01); }, 0},
        {"off screen", [](WideScene& s) { s.other->set_x(900); }, small},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WideScene s;
        EXPECT_TRUE(s.stage->render(s.frame));
        EXPECT_FALSE(s.stage->render(s.frame));
        c.change(s);
        EXPECT_TRUE(s.stage->render(s.frame));
        // The regions describe the latest render, so they are examined before the further renders
        // below.
        auto regions = s.stage->damagedRegions();
        EXPECT_TRUE(disjointInside(regions, WideScene::W, WideScene::H));
        EXPECT_LE(regions.size(), FrameDamage::MAX_REGIONS);
        const double whole = double(WideScene::W) * WideScene::H;
        if (c.atMost > 0) {
            // Rules out an empty list, which disjointInside() and the upper limit would both
            // accept.
            EXPECT_GT(s.damagedArea(), 0);
            EXPECT_LE(double(s.damagedArea()), c.atMost * whole);
        } else {
            EXPECT_EQ(s.damagedArea(), (long long)whole);
        }
        EXPECT_FALSE(s.stage->render(s.frame));
        // Pixels outside the regions were left from the frame before, so this also fails if a
        // region is too small, not just if its contents are wrong.
        EXPECT_EQ(s.shown(), s.reference());
    }
}

// Something that moves where the frame does not reach is hashed but draws
// nothing: the frame is not drawn or presented again.
TEST(StillFrame, AChangeOutsideTheFrameDrawsNothing) {
    WideScene s;
    // Set before the first render, so the box has never been on the 200 pixel wide frame and
    // leaves no old place to clear.
    s.other->set_x(500);
    EXPECT_TRUE(s.stage->render(s.frame));
    s.other->set_x(520);
    // Both 500 and 520 lie beyond the right edge, so clipping leaves no region. This differs from
    // moving the box off from a visible place, where the old place must still be redrawn.
    EXPECT_FALSE(s.stage->render(s.frame));
}

// One label changing among many damages about its own size.
TEST(StillFrame, OneLabelAmongManyRedrawsLittle) {
    auto stage = Stage::create(400, 300, 0xFFFFFF);
    std::vector<std::shared_ptr<TextField>> labels;
    for (int row = 0; row < 20; ++row) {
        auto line = std::make_shared<Sprite>();
        line->set_y(row * 15);
        for (int col = 0; col < 6; ++col) {
            auto t = std::make_shared<TextField>();
            t->set_text("Cell " + std::to_string(row * 6 + col));
            t->set_x(col * 66);
            t->set_width(64);
            t->set_height(14);
            line->addChild(t);
            labels.push_back(t);
        }
        stage->addChild(line);
    }
    Surface frame(400, 300);
    stage->render(frame);
    // Label 45 is in row 7, column 3 (7 * 6 + 3), and so sits in the middle of the grid with
    // neighbours on all sides.
    labels[45]->set_text("Changed");
    EXPECT_TRUE(stage->render(frame));
    long long area = 0;
    for (auto& r : stage->damagedRegions()) area += r.area();
    // The field's own box is 64 * 14 = 896 pixels and the upper limit is 2400, less than three
    // such boxes. Redrawing the whole line of six labels would already exceed it.
    EXPECT_GT(area, 64 * 14);
    EXPECT_LT(area, 400 * 300 / 50);
    Surface fresh(400, 300);
    stage->render(fresh);
    EXPECT_EQ(std::vector<uint32_t>(frame.pixels(), frame.pixels() + 400 * 300),
              std::vector<uint32_t>(fresh.pixels(), fresh.pixels() + 400 * 300));
}

// Shapes painted from a bitmap show its pixels as they are now: a change to
// them is drawn on the next frame, on every shape filling with it (one at 1:1,
// one scaled through a matrix inside a filtered layer), and a whole redraw
// does not bring back the picture rasterised before.
TEST(StillFrame, ShapesFilledFromABitmapFollowItsPixels) {
    constexpr uint32_t BLUE = 0xFF0000FF, RED = 0xFFFF0000, BACK = 0xFF000000;
    HeadlessStage hs(24, 8, 0x000000);
    auto paper = std::make_shared<BitmapData>(2, 2, true, BLUE);
    auto plain = std::make_shared<Shape>();
    // No matrix is given, so the 2 by 2 bitmap is painted at its own size and repeats over the 8
    // by 8 square.
    plain->get_graphics().beginBitmapFill(paper);
    plain->get_graphics().drawRect(0, 0, 8, 8);
    auto scaled = std::make_shared<Shape>();
    Matrix fourTimes;
    fourTimes.scale(4, 4);
    // Enlarged four times, the bitmap fills the square exactly once, with each texel a block of 4
    // by 4 pixels, so it needs no repeat.
    scaled->get_graphics().beginBitmapFill(paper, fourTimes, false);
    scaled->get_graphics().drawRect(0, 0, 8, 8);
    auto layered = std::make_shared<Sprite>();
    layered->set_x(12);
    layered->addChild(scaled);
    layered->set_filters({std::make_shared<DropShadowFilter>(2, 45, 0x000000, 1, 2, 2)});
    hs.stage().addChild(plain);
    hs.stage().addChild(layered);
    // Texel (0, 0) and texel (1, 1) of the bitmap on each shape.
    auto shown = [&] {
        // The layered shape starts at x 12: pixel (13, 1) is (1, 1) on it and falls in the block
        // of texel (0, 0), while (17, 5) is (5, 5) and falls in that of texel (1, 1).
        return std::vector<uint32_t>{hs.pixel(0, 0), hs.pixel(1, 1), hs.pixel(13, 1), hs.pixel(17, 5)};
    };
    hs.step();
    EXPECT_EQ(shown(), (std::vector<uint32_t>{BLUE, BLUE, BLUE, BLUE}));

    paper->setPixel32(0, 0, RED);
    hs.step();
    EXPECT_EQ(shown(), (std::vector<uint32_t>{RED, BLUE, RED, BLUE}));
    hs.stage().invalidate();
    hs.step();
    EXPECT_EQ(shown(), (std::vector<uint32_t>{RED, BLUE, RED, BLUE}));

    // Pixels written straight into the store, then announced.
    paper->mutablePixels()[3] = RED;
    // Index 3 is row 1, column 1 of a bitmap two pixels wide (1 * 2 + 1). A write through
    // mutablePixels() is followed by this call, whereas setPixel32() above needed none.
    paper->pixelsChanged();
    hs.step();
    EXPECT_EQ(shown(), (std::vector<uint32_t>{RED, RED, RED, RED}));

    paper->dispose();
    hs.step();
    // A shape whose bitmap has been disposed of paints nothing, and the black of the stage shows
    // through instead of the last picture.
    EXPECT_EQ(shown(), (std::vector<uint32_t>{BACK, BACK, BACK, BACK}));
}

// Hidden and fully transparent children draw nothing, also inside a parent
// drawn through a layer (a filter or a mask) with blend mode "alpha", which
// clears the frame wherever its layer is transparent: moving or scaling them
// changes no pixel, whether the frame is drawn in part, whole or not at all.
TEST(StillFrame, ChildrenThatDrawNothingDoNotSizeALayer) {
    struct Case {
        const char* name;
        bool masked;
        // `hide` runs before the first render and `change` between the two renders, so the child
        // draws nothing at any time.
        std::function<void(DisplayObject&)> hide, change;
    };
    auto hidden = [](DisplayObject& o) { o.set_visible(false); };
    auto clear = [](DisplayObject& o) { o.set_alpha(0); };
    // Takes the child from (14, 2) to (30, 18). If it counted, the extent of the parent's content
    // would grow from 20 by 10 to 36 by 24, still on the stage, and the larger layer would clear
    // pixels that must stay.
    auto move = [](DisplayObject& o) { o.set_x(30); o.set_y(18); };
    // The 6 by 6 box becomes 24 by 18, which would widen the parent's content from 20 to 38
    // pixels.
    auto scale = [](DisplayObject& o) { o.set_scaleX(4); o.set_scaleY(3); };
    const std::vector<Case> cases = {
        {"hidden, moves, filter", false, hidden, move},
        {"hidden, scales, filter", false, hidden, scale},
        {"transparent, moves, filter", false, clear, move},
        {"hidden, moves, mask", true, hidden, move},
        {"transparent, scales, mask", true, clear, scale},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stage = Stage::create(48, 32, 0x336699);
        auto parent = std::make_shared<Sprite>();
        parent->set_x(4);
        parent->set_y(4);
        parent->set_blendMode("alpha");
        auto shown = WideScene::box(0xFFFFFF, 0, 0, 10, 10);
        // Half transparent, so that the parent's blend mode has a visible effect under the box
        // too; a fully opaque layer would leave the frame there as it was.
        shown->set_alpha(0.5);
        auto quiet = WideScene::box(0xFF0000, 14, 2, 6, 6);
        c.hide(*quiet);
        parent->addChild(shown);
        parent->addChild(quiet);
        if (c.masked) {
            // As large as the stage, so it takes away next to nothing and serves to make the
            // parent be drawn through a layer.
            auto mask = WideScene::box(0, 0, 0, 48, 32);
            stage->addChild(mask);
            parent->set_mask(mask);
        } else {
            parent->set_filters({std::make_shared<DropShadowFilter>(1, 45, 0x000000, 1, 1, 1)});
        }
        stage->addChild(parent);
        Surface frame(48, 32);
        stage->render(frame);
        c.change(*quiet);
        // The result is not checked: the stage may draw or skip this frame, as long as the pixels
        // below come out right.
        stage->render(frame);
        auto fullRedraw = [&] {
            Surface fresh(48, 32);
            // The stage colour with full alpha. Using a renderer directly leaves the stage's
            // record of its last frame out of the comparison, but the background must then be
            // filled in by hand.
            fresh.clear(0xFF336699);
            Renderer r(fresh, {});
            r.renderTree(*stage, Matrix());
            return std::vector<uint32_t>(fresh.pixels(), fresh.pixels() + 48 * 32);
        };
        // Taken while the hidden child is still in the parent, because it is compared with a
        // redraw made after the child is removed.
        auto whole = fullRedraw();
        EXPECT_EQ(std::vector<uint32_t>(frame.pixels(), frame.pixels() + 48 * 32), whole);
        parent->removeChild(quiet);
        // Compares two full redraws, with and without the child. The check above would also pass
        // if partial and full drawing both let the child size the layer; this one would not.
        EXPECT_EQ(whole, fullRedraw());
    }
}
