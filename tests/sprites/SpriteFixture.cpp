/*
 * Sets up and drives the drawing window for the sprite tests. SetUp points the configuration at a
 * fake backend, fills the shared World and registers the editor's icons, and TearDown clears the
 * global state that would leak into the next test. Tests open a window on the prepared class, then
 * use helpers that turn canvas pixels into stage positions and feed mouse input to the headless
 * stage. A test that opened a window ends with closeAndSettle, so requests finish while the
 * backend is still up.
 */
#include "SpriteFixture.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "appstate/MainState.h"
#include "assets/Image.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "display/NetEngine.h"
#include "display/Stage.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "packer/PixelArt.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SoundSelect.h"
#include "util/Codec.h"
#include "util/TagRegistry.h"

namespace spritetest {

namespace {
// Reads one of the game's readable icon sources.
std::shared_ptr<packer::PixelArt> iconSource(const std::string& name) {
    // A missing file leaves the text empty, and the parser then gets an empty string, so the
    // caller has to check the result.
    const char* root = std::getenv("PEBBLE_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/content/icons/" + name + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return packer::PixelArt::parse(text.str(), name);
}
}  // namespace

void SpriteTest::SetUp() {
    UITest::SetUp();
    backend.SetUp();
    // The backend must be set up before this, because its addresses go into the configuration.
    util::Config::loadText("<config><servicesURL>" + backend.services() + "</servicesURL><assetURL>" +
                           backend.http.url("") + "</assetURL></config>");
    core::Perms::setCanSave(true);
    BuilderState::mode = BuilderState::BUILD_MODE;
    auto world = game::World::get_instance();
    world->set_viewWidth(960);
    world->set_viewHeight(640);
    world->id = 42;
    world->authorId = 7;
    level = std::make_shared<game::Level>(1);
    world->currentLevel = level;
    // The editor's icons as the game packs them, from their sources.
    for (const char* name : {"drawing-pencil", "drawing-eraser", "drawing-cross", "drawing-zoom-in", "drawing-zoom-out",
                             "drawing-resize", "drawing-shift", "drawing-copy", "drawing-paste", "drawing-pipette",
                             "drawing-paint-can", "drawing-undo", "drawing-redo", "drawing-hand", "drawing-film",
                             "paper", "anim-add", "anim-delete", "anim-play", "anim-pause", "behaviors-folder-blue",
                             "behaviors-volume", "behaviors-upload", "trash", "help_icon_white"}) {
        auto art = iconSource(name);
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(art) << name;
        // A path already starting with "assets/" is kept as the id. Others become "assets/", the
        // MD5 of the path and ".png", and the id must match what the editor asks for.
        std::string id = art->path.rfind("assets/", 0) == 0 ? art->path : "assets/" + util::md5Hex(art->path) + ".png";
        backend.packageImage(id, art->picture);
    }
    BuilderState::drawGridSize = -1;
    // Colour 0 gives a fully transparent 32x32 picture, so anything drawn stands out.
    cls = makeClass(32, 32, 0);
}

// The sound list, clipboard and animation registry are static or shared, so they would otherwise
// carry over between tests. The backend goes down before the base fixture, the reverse of SetUp.
void SpriteTest::TearDown() {
    cls.reset();
    level.reset();
    ui::SoundSelect::soundList.reset();
    ui::DrawWindow::clipBoard.reset();
    util::TagRegistry::get_instance()->animations.clear();
    core::Perms::reset();
    BuilderState::drawGridSize = -1;
    backend.TearDown();
    UITest::TearDown();
}

std::shared_ptr<core::EntityClass> SpriteTest::makeClass(int w, int h, uint32_t color, int32_t id) {
    auto c = core::EntityClass::create(std::make_shared<display::BitmapData>(w, h, true, color), 1);
    c->set_id(id);
    // Integer division counts whole 32 pixel tiles with a minimum of one: 64x32 gives 2x1, and
    // 40x20 gives 1x1.
    c->setTileSize(std::max(1, w / 32), std::max(1, h / 32));
    c->get_image()->entityClassId = id;
    return c;
}

std::shared_ptr<ui::DrawWindow> SpriteTest::open() {
    auto window = ui::DrawWindow::open(cls);
    // The window is not ready when open returns, so frames run until it reports being built.
    frameUntil([&] { return window->get_built(); });
    frame();
    return window;
}

void SpriteTest::closeAndSettle(ui::DrawWindow& w) {
    w.close();
    // The request count belongs to the shared NetEngine, so this waits for everything in flight,
    // not just this window's requests.
    backend.pumpUntil([] { return display::NetEngine::instance().inFlight() == 0; });
}

// Adding 0.5 aims at the middle of a pixel, which avoids rounding into a neighbour. At zoom 8,
// pixel 3 lies 3.5 * 8 = 28 from the bitmap's left edge. Zoom is read on each call, so points stay
// right after it changes.
void SpriteTest::stagePoint(const ui::DrawWindow& w, double x, double y, double& sx, double& sy) const {
    double z = w.editableBitmap->get_zoom();
    auto p = w.container->localToGlobal(
        display::Point(w.editableBitmap->get_x() + (x + 0.5) * z, w.editableBitmap->get_y() + (y + 0.5) * z));
    sx = p.x;
    sy = p.y;
}

// The pointer is moved to the spot before the button goes down, so both agree on the position.
void SpriteTest::press(const ui::DrawWindow& w, double x, double y) {
    double sx, sy;
    stagePoint(w, x, y, sx, sy);
    hs->moveTo(sx, sy);
    hs->stage().handleMouseDown(sx, sy, 0);
}

void SpriteTest::moveTo(const ui::DrawWindow& w, double x, double y) {
    double sx, sy;
    stagePoint(w, x, y, sx, sy);
    hs->moveTo(sx, sy);
}

void SpriteTest::release(const ui::DrawWindow& w, double x, double y) {
    double sx, sy;
    stagePoint(w, x, y, sx, sy);
    hs->moveTo(sx, sy);
    hs->stage().handleMouseUp(sx, sy, 0);
}

// Needs at least one point, since front and back are read unconditionally. A single point becomes
// a click in place.
void SpriteTest::stroke(const ui::DrawWindow& w, const std::vector<std::pair<double, double>>& points) {
    press(w, points.front().first, points.front().second);
    for (size_t i = 1; i < points.size(); ++i) moveTo(w, points[i].first, points[i].second);
    release(w, points.back().first, points.back().second);
}

uint32_t SpriteTest::at(const ui::DrawWindow& w, int x, int y) { return w.editableBitmap->colorAt(x, y); }

// Pixels come out row by row, so (x, y) is at y * width + x: in a 32 wide bitmap, (3, 2) is at 67.
std::vector<uint32_t> SpriteTest::pixels(const display::BitmapData& bitmap) {
    std::vector<uint32_t> out;
    for (int y = 0; y < bitmap.get_height(); ++y)
        for (int x = 0; x < bitmap.get_width(); ++x) out.push_back(bitmap.getPixel32(x, y));
    return out;
}

}  // namespace spritetest
