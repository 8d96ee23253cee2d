/*
 * Pins down how a level's render surface turns inserted objects into tiles, or into sprites in
 * sprite mode, and where each layer stands after a frame. Tests insert objects through the
 * fixture, set scroll, zoom, parallax or mode on the surface, call render() where positions
 * matter, and read the child containers back. Two numberings recur: tile containers merge draw
 * layers 0 and 1 at index 0, while sprites are keyed by draw layer minus one. A background group
 * is four consecutive containers, a base and three copies for repeating.
 */
#include "render/TileRenderSurface.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderFixture.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "display/Surface.h"
#include "display/Tile.h"
#include "display/TileContainer.h"
#include "display/Tilemap.h"
#include "render/SceneGraph.h"
#include "util/Log.h"

namespace rendertest {
namespace {

using render::TileRenderSurface;

template <class A, class B>
bool same(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) {
    return static_cast<const display::DisplayObject*>(a.get()) == static_cast<const display::DisplayObject*>(b.get());
}

// Display layers are numbered 0 for background, 1 for game and 2 for user interface.
class SurfaceTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        surface = TileRenderSurface::create();
        level->renderSurface = surface;
    }
    void TearDown() override {
        surface.reset();
        RenderFixture::TearDown();
    }

    // An object of a new class on draw layer `gameLayer`, inserted in display layer `layer`.
    std::shared_ptr<Entity> add(int layer, int32_t gameLayer, int32_t x = 0, int32_t y = 0, bool tileOnly = false,
                                uint32_t argb = 0xFF00FF00) {
        // The counter gives each object its own class and is added to the map key below, so that
        // objects with equal names do not displace each other.
        auto cls = makeClass(++classes, gameLayer, argb);
        auto e = place(cls, x, y);
        if (layer == 0) level->bgEntities[e->name + std::to_string(classes)] = e;
        if (layer == 2) level->uiEntities[e->name + std::to_string(classes)] = e;
        surface->insert(e, layer, tileOnly);
        return e;
    }
    std::shared_ptr<display::TileContainer> child(const std::shared_ptr<display::TileContainer>& c, int i) {
        return std::dynamic_pointer_cast<display::TileContainer>(c->getTileAt(i));
    }
    static std::vector<std::string> names(const std::shared_ptr<display::Sprite>& s) {
        std::vector<std::string> out;
        for (int i = 0; i < s->get_numChildren(); ++i) out.push_back(s->getChildAt(i)->get_name());
        return out;
    }

    std::shared_ptr<TileRenderSurface> surface;
    int classes = 0;
};

TEST_F(SurfaceTest, ConstructionSizesTheTilemapsAndCentresTheOrigins) {
    // The view is 768 x 320, so the background and game layers have origin and position at its
    // centre, (384, 160), and zoom about that point. The interface layer stays at 0.
    EXPECT_EQ(surface->viewRect, display::Rectangle(0, 0, 768, 320));
    ASSERT_EQ(surface->get_numChildren(), 3);
    EXPECT_TRUE(same(surface->getChildAt(0), surface->tilemapBG));
    EXPECT_TRUE(same(surface->getChildAt(1), surface->tilemapFG));
    EXPECT_TRUE(same(surface->getChildAt(2), surface->tilemapUI));
    EXPECT_EQ(surface->tilemapFG->get_width(), 768);
    for (auto& c : {surface->bgLayer, surface->fgLayer}) {
        EXPECT_EQ(c->originX, 384);
        EXPECT_EQ(c->originY, 160);
        EXPECT_EQ(c->x, 384);
        EXPECT_EQ(c->y, 160);
    }
    EXPECT_EQ(surface->uiLayer->originX, 0);
    EXPECT_EQ(surface->uiLayer->x, 0);
    EXPECT_TRUE(surface->sceneGraph);
    EXPECT_TRUE(surface->_bgDirty);
    EXPECT_EQ(surface->getRectangleIndex(1, 2, 3, 4), -1);

    auto world = game::World::get_instance();
    world->_viewWidth = 960;
    world->_viewHeight = 640;
    surface->resize();
    EXPECT_EQ(surface->tilemapUI->get_width(), 960);
    EXPECT_EQ(surface->tilemapBG->get_height(), 640);
    EXPECT_EQ(surface->fgLayer->originX, 384) << "origins keep their construction values";
    EXPECT_EQ(surface->bgLayer->originY, 160);

    Builder::scaleMode = ScaleMode::ExpandView;
    Builder::WIDTH = 1000;
    Builder::HEIGHT = 500;
    // In this scale mode the view follows the Builder's 1000 x 500, not the world size of 960 x
    // 640 set above.
    surface->resize();
    EXPECT_EQ(surface->viewRect, display::Rectangle(0, 0, 1000, 500));
}

TEST_F(SurfaceTest, InstalledAsTheRendererOfNewLevels) {
    TileRenderSurface::install();
    auto made = game::Level::renderSurfaceFactory();
    // The factory is static, so it is cleared before the assertions; a failing ASSERT leaves the
    // test at once and would otherwise leave it set for later tests.
    game::Level::renderSurfaceFactory = nullptr;
    auto tiles = std::dynamic_pointer_cast<TileRenderSurface>(made);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->get_numChildren(), 3);
}

TEST_F(SurfaceTest, DrawLayersPickContainers) {
    // Declarators are evaluated from left to right, so the insertion order is a, b, c, d. The
    // container index is the draw layer minus one, but not below 0: layers 0 and 1 give 0, and 3
    // gives 2, which also creates the empty container 1.
    auto a = add(1, 0), b = add(1, 1), c = add(1, 3), d = add(1, 1);
    ASSERT_EQ(surface->fgLayer->get_numTiles(), 3);
    auto first = child(surface->fgLayer, 0);
    ASSERT_EQ(first->get_numTiles(), 3);  // draw layers 0 and 1 share index 0
    EXPECT_EQ(first->getTileAt(0), a->tile);
    EXPECT_EQ(first->getTileAt(1), b->tile);
    EXPECT_EQ(first->getTileAt(2), d->tile) << "added later, drawn above";
    EXPECT_EQ(child(surface->fgLayer, 1)->get_numTiles(), 0);
    EXPECT_EQ(child(surface->fgLayer, 2)->getTileAt(0), c->tile);

    // Draw layer 2 has index 1, so its base container is child 1 * 4 = 4; groups 0 and 1 then
    // exist, eight containers in all.
    auto bg = add(0, 2);
    EXPECT_EQ(surface->bgLayer->get_numTiles(), 8) << "background groups of four";
    EXPECT_EQ(child(surface->bgLayer, 4)->getTileAt(0), bg->tile);
    auto ui = add(2, 1);
    EXPECT_EQ(child(surface->uiLayer, 0)->getTileAt(0), ui->tile);
}

TEST_F(SurfaceTest, InsertAndRemoveKeepTheBackgroundDirtyFlag) {
    surface->_bgDirty = false;
    auto fg = add(1, 1);
    EXPECT_FALSE(surface->_bgDirty);
    auto bg = add(0, 1);
    EXPECT_TRUE(surface->_bgDirty);

    surface->_bgDirty = false;
    surface->remove(bg, 0, false);
    EXPECT_TRUE(surface->_bgDirty) << "tile mode";
    EXPECT_FALSE(bg->tile->get_parent());
    surface->remove(bg, 0, false);  // no container: nothing changes

    auto bg2 = add(0, 1);
    surface->set_spriteMode(true);
    surface->_bgDirty = false;
    surface->remove(bg2, 0, false);
    EXPECT_FALSE(surface->_bgDirty) << "sprite mode";
    EXPECT_FALSE(bg2->imageWrapper);
    (void)fg;
}

TEST_F(SurfaceTest, TileOnlyObjectsAndParticlesGetNoWrapper) {
    // Draw layer 4 would use sprite key 3. A tile-only object creates neither that sprite nor a
    // wrapper, though its tile is placed as usual.
    auto runtime = add(1, 4, 0, 0, true);
    EXPECT_FALSE(surface->fgObjects->count(3));
    EXPECT_FALSE(runtime->imageWrapper);
    EXPECT_TRUE(runtime->tile->get_parent());

    auto cls = makeClass(99, 5);
    auto particle = place(cls);
    particle->particle = std::make_shared<int>(1);
    surface->insert(particle, 1, false);
    // A particle does create the sprite of its draw layer, key 5 - 1 = 4, but is not put in it, so
    // the ordinary object added below becomes child 0.
    ASSERT_TRUE(surface->fgObjects->count(4));
    EXPECT_EQ((*surface->fgObjects)[4]->get_numChildren(), 0);
    EXPECT_FALSE(particle->imageWrapper);

    auto placed = add(1, 5);
    ASSERT_TRUE(placed->imageWrapper);
    EXPECT_TRUE(same(placed->imageWrapper->getChildAt(0), placed->get_image()));
    EXPECT_TRUE(same((*surface->fgObjects)[4]->getChildAt(0), placed->imageWrapper));
}

TEST_F(SurfaceTest, GameLayerFollowsScrollZoomAndLevelOffset) {
    // The expected position is the centre plus scroll times zoom, minus the level's offset. Row
    // two: 384 - 100 * 2 = 184 and 160 + 40 * 2 = 240. Row three: 384 - 100 - 30 = 254 and 160 +
    // 40 + 20 = 220.
    struct Case {
        double sx, sy, zoom, offX, offY, x, y;
    } cases[] = {
        {-100, 40, 1, 0, 0, 384 - 100, 160 + 40},
        {-100, 40, 2, 0, 0, 384 - 200, 160 + 80},
        {-100, 40, 1, 30, -20, 384 - 100 - 30, 160 + 40 + 20},
    };
    for (const auto& c : cases) {
        surface->scroll = math::Vector2D{c.sx, c.sy};
        surface->set_zoom(c.zoom);
        level->bgLayer->set_x(c.offX);
        level->bgLayer->set_y(c.offY);
        surface->render();
        EXPECT_EQ(surface->fgLayer->x, c.x);
        EXPECT_EQ(surface->fgLayer->y, c.y);
        EXPECT_EQ(surface->zoom(), c.zoom);
        EXPECT_EQ(surface->bgLayer->scaleX, c.zoom);
    }
}

TEST_F(SurfaceTest, UserInterfaceObjectsArePlacedEveryFrame) {
    auto ui = add(2, 1, 10, 20);
    const double x = ui->tile->x;
    ui->setDisplayPos(110, 20);
    surface->set_spriteMode(true);
    surface->render();  // also in sprite mode
    EXPECT_EQ(ui->tile->x, x + 100);
}

TEST_F(SurfaceTest, ParallaxFactorsPerNonEmptyGroup) {
    // The first group holding objects moves by parallax percent of the scroll. Each further one
    // adds a step: the remaining share divided by the number of groups, where empty groups are
    // counted but take no step themselves. Parallax 40 with draw layers 1 and 3 makes three
    // groups, so the step is 0.6 / 3 = 0.2, the factors are 0.4 and 0.6, and -200 becomes -80 and
    // -120. Parallax 50 with two full groups gives 0.5 and 0.5 + 0.5 / 2 = 0.75.
    struct Case {
        int parallax;
        std::vector<int32_t> groups;  // draw layers holding one object each
        double scrollX;
        std::vector<std::pair<int, double>> bases;  // child index, expected x
    } cases[] = {
        {50, {1, 2}, -200, {{0, -100}, {4, -150}}},
        {0, {1}, -200, {{0, 0}}},
        {40, {1, 3}, -200, {{0, -80}, {4, 0}, {8, -120}}},  // the empty middle group takes no step
    };
    for (const auto& c : cases) {
        // Each row needs a new level and surface, because containers left from the row before
        // would change the number of groups and so the step. The framework also runs SetUp before
        // the loop and TearDown after it, so both must bear being repeated within one test.
        SetUp();
        for (int32_t g : c.groups) add(0, g);
        surface->parallax = c.parallax;
        surface->scroll = math::Vector2D{c.scrollX, 0};
        surface->render();
        for (const auto& [index, x] : c.bases) {
            auto base = child(surface->bgLayer, index);
            EXPECT_DOUBLE_EQ(base->x, x) << "parallax " << c.parallax << " child " << index;
            EXPECT_DOUBLE_EQ(base->y, 0);
        }
        TearDown();
    }
}

TEST_F(SurfaceTest, RepeatingBackgroundsWrapOnePeriod) {
    auto bg = add(0, 1);
    surface->parallax = 100;
    surface->repeatBG = true;
    surface->render();  // refills the copies and builds the repeat rectangles
    EXPECT_FALSE(surface->_bgDirty);
    ASSERT_TRUE(surface->layerRects);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(child(surface->bgLayer, k)->get_numTiles(), 1);

    (*surface->layerRects)[0] = display::Rectangle(0, 0, 800, 400);
    // The rectangle set by hand makes the period 800 x 400. The base takes the scroll's remainder:
    // -900 gives -100, and -800 gives 0. The copy fills the side that the shift uncovers: -100 +
    // 800 = 700 on the right, 300 - 800 = -500 on the left. A shift of 0 puts it on the right.
    struct Case {
        double scroll, base, copy;
    } cases[] = {{-900, -100, 700}, {300, 300, -500}, {0, 0, 800}, {-800, 0, 800}};
    for (const auto& c : cases) {
        surface->scroll = math::Vector2D{c.scroll, 0};
        surface->render();
        EXPECT_DOUBLE_EQ(child(surface->bgLayer, 0)->x, c.base) << c.scroll;
        EXPECT_DOUBLE_EQ(child(surface->bgLayer, 1)->x, c.copy) << c.scroll;
        EXPECT_DOUBLE_EQ(child(surface->bgLayer, 2)->x, c.base);
        EXPECT_DOUBLE_EQ(child(surface->bgLayer, 2)->y, 400);
        EXPECT_DOUBLE_EQ(child(surface->bgLayer, 3)->x, c.copy);
    }
    (void)bg;
}

TEST_F(SurfaceTest, CopiedTilesKeepPlacementButNotRotationOrAlpha) {
    // The vertical scale of -1 mirrors the tile and has to survive the copy. Rotation 45 and alpha
    // 0.5 are not carried over, so the new tile shows the defaults 0 and 1.
    auto source = std::make_shared<display::Tile>(3, 10, 20, 2, -1, 45, 4, 5);
    source->alpha = 0.5;
    source->set_rect(display::Rectangle(1, 2, 3, 4));
    auto target = std::make_shared<display::TileContainer>();
    TileRenderSurface::copyTile(*source, *target);
    ASSERT_EQ(target->get_numTiles(), 1);
    const auto& t = *target->getTileAt(0);
    EXPECT_EQ(t.id, 3);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.scaleX, 2);
    EXPECT_EQ(t.scaleY, -1);
    EXPECT_EQ(t.originX, 4);
    EXPECT_EQ(t.originY, 5);
    EXPECT_EQ(t.get_rect(), display::Rectangle(1, 2, 3, 4));
    EXPECT_EQ(t.rotation, 0);
    EXPECT_EQ(t.alpha, 1);
}

TEST_F(SurfaceTest, RepeatRectanglesEncloseTheBackgroundObjects) {
    util::log::Capture cap;
    // Each rectangle is the union of the view, 768 x 320 from (0, 0), and the group's objects.
    // This object spans x from -50 to 50, so group 0 runs from -50 to 768, a width of 818; its y
    // range, 10 to 110, already lies inside the view.
    auto a = add(0, 0, -50, 10);
    a->entityClass->imageRect = display::Rectangle(0, 0, 100, 100);
    auto b = add(0, 1, 0, 0);  // shares group 0
    b->entityClass->imageRect = display::Rectangle(0, 0, 10, 10);
    auto c = add(0, 3, 0, 0);
    c->entityClass->imageRect = display::Rectangle(0, 0, 10, 10);
    surface->buildRepeatLayers();
    ASSERT_TRUE(surface->layerRects);
    ASSERT_EQ(surface->layerRects->size(), 2u);
    EXPECT_EQ(surface->layerRects->at(0), display::Rectangle(-50, 0, 818, 320));
    EXPECT_EQ(surface->layerRects->at(2), display::Rectangle(0, 0, 768, 320));
    EXPECT_TRUE(cap.contains("*** BUILD REPEAT LAYERS ***"));
    EXPECT_TRUE(cap.contains("create layer rect for:0 rect w:768 h:320"));

    // A scaled sprite is measured from its grid cell: cell 32, cell (10, 2),
    // a 64 x 64 displayed image: centre (336, 80), so (304, 48, 64, 64).
    auto s = add(0, 5, 320, 64);
    s->get_image()->set_scaleX(2);
    s->get_image()->set_scaleY(2);
    surface->buildRepeatLayers();
    EXPECT_EQ(surface->layerRects->at(4), display::Rectangle(0, 0, 768, 320));
    s->setDisplayPos(800, 320);  // cell (25, 10): centre (816, 336) → (784, 304)
    surface->buildRepeatLayers();
    // The image at (784, 304) ends at 784 + 64 = 848 and 304 + 64 = 368, past the view's right and
    // lower edges.
    EXPECT_EQ(surface->layerRects->at(4), display::Rectangle(0, 0, 848, 368));
    EXPECT_TRUE(cap.contains("final dims x:0 y:0 w:848 h:368"));
}

TEST_F(SurfaceTest, SpriteModeSwapsTheTilemapsForSortedSprites) {
    add(1, 4);
    add(1, 0);
    add(1, 1);
    auto bg = add(0, 1);
    // A real change of mode puts x back to 0; further down, asking for the mode already set leaves
    // the 7 in place.
    surface->set_x(5);
    surface->set_spriteMode(true);
    EXPECT_TRUE(surface->get_spriteMode());
    EXPECT_EQ(surface->get_x(), 0);
    ASSERT_EQ(surface->get_numChildren(), 1);
    EXPECT_TRUE(same(surface->getChildAt(0), surface->spriteSurface));
    ASSERT_EQ(surface->spriteLayers.size(), 3u);
    // Draw layers 4, 0 and 1 give the names 3, -1 and 0. They are sorted by number, whatever the
    // order of insertion, and draw layer 0 has a sprite of its own, unlike in the tile containers.
    EXPECT_EQ(names(surface->spriteLayers[1]), (std::vector<std::string>{"-1", "0", "3"}));
    EXPECT_EQ(names(surface->spriteLayers[0]), (std::vector<std::string>{"0"}));

    // New draw layers made in sprite mode go to their sorted place.
    add(1, 6);
    add(1, -5 + 5);  // draw layer 0 exists already
    add(1, 2);
    EXPECT_EQ(names(surface->spriteLayers[1]), (std::vector<std::string>{"-1", "0", "1", "3", "5"}));

    surface->set_x(7);
    surface->set_spriteMode(true);  // the same mode: nothing at all
    EXPECT_EQ(surface->get_x(), 7);

    // Set during sprite mode, repeatBG takes effect on the way back to tiles, when the three
    // copies of a group are hidden or shown to match.
    surface->repeatBG = false;
    surface->set_spriteMode(false);
    ASSERT_EQ(surface->get_numChildren(), 3);
    EXPECT_TRUE(same(surface->getChildAt(0), surface->tilemapBG));
    EXPECT_FALSE(surface->spriteSurface);
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(child(surface->bgLayer, k)->visible);
    surface->set_spriteMode(true);
    surface->repeatBG = true;
    surface->set_spriteMode(false);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(child(surface->bgLayer, k)->visible);
    (void)bg;
}

TEST_F(SurfaceTest, MaskAndCleanup) {
    surface->setMaskEnabled(true);
    ASSERT_TRUE(surface->bgMask);
    // The mask is a child as well, and the topmost one, so turning it off has to undo both.
    EXPECT_EQ(surface->get_mask().get(), static_cast<display::DisplayObject*>(surface->bgMask.get()));
    EXPECT_EQ(surface->getChildAt(surface->get_numChildren() - 1).get(), static_cast<display::DisplayObject*>(surface->bgMask.get()));
    surface->setMaskEnabled(false);
    EXPECT_FALSE(surface->get_mask());
    EXPECT_EQ(surface->get_numChildren(), 3);

    auto e = add(1, 1);
    util::log::Capture cap;
    surface->_bgDirty = false;
    surface->cleanup();
    EXPECT_EQ(surface->get_numChildren(), 0);
    EXPECT_FALSE(surface->fgObjects);
    EXPECT_TRUE(surface->_bgDirty);
    surface->_bgDirty = false;
    surface->cleanup();
    EXPECT_EQ(cap.count("clean TileRenderSurface"), 2u);
    EXPECT_FALSE(surface->_bgDirty) << "a second cleanup only logs";
    EXPECT_TRUE(e->tile->get_parent()) << "tiles stay where they are";
    // Nothing is asserted here: the object map is gone, and the point is that the call returns.
    surface->insert(e, 1, false);  // refused after cleanup
}

// Three layers drawn back to front, the game layer scrolled: background group
// with parallax 50, a game object, a user-interface object that stays put.
TEST_F(SurfaceTest, FramePixels) {
    add(0, 1, 0, 0, false, 0xFF3060C0);    // sky
    add(1, 1, 100, 40, false, 0xFF804020);  // rock
    add(2, 1, 8, 8, false, 0xFFFFFF00);     // interface
    add(1, 2, 110, 50, false, 0xFFE02020);  // a higher draw layer, over the rock
    // With a single background group the factor is 0.5, so the sky moves by -20 and its right edge
    // from 32 to 12. Game objects move by the full -40: the rock from 100 to 60, the red one from
    // 110 to 70.
    surface->parallax = 50;
    surface->scroll = math::Vector2D{-40, 0};
    surface->render();

    auto stage = display::Stage::create(768, 320, 0x101010);
    stage->addChild(surface);
    display::Surface frame(768, 320);
    stage->render(frame);
    if (const char* dir = std::getenv("PEBBLE_SCREENSHOT_DIR"))
        frame.writePNG(std::string(dir) + "/render_surface.png");

    EXPECT_EQ(frame.getPixel32(700, 300), 0xFF101010u);
    EXPECT_EQ(frame.getPixel32(2, 20), 0xFF3060C0u) << "the sky moved left by half the scroll";
    EXPECT_EQ(frame.getPixel32(14, 2), 0xFF101010u) << "the sky ends at x 12";
    EXPECT_EQ(frame.getPixel32(60 + 5, 40 + 5), 0xFF804020u) << "the rock moved by the whole scroll";
    EXPECT_EQ(frame.getPixel32(70 + 5, 50 + 5), 0xFFE02020u) << "the upper draw layer covers it";
    // The point (10, 10) also lies on the sky, which reaches x 12, so this shows the interface
    // drawn above it too.
    EXPECT_EQ(frame.getPixel32(8 + 2, 8 + 2), 0xFFFFFF00u) << "the interface is not scrolled";
}

}  // namespace
}  // namespace rendertest
