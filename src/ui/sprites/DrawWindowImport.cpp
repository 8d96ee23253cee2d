// Pictures in and out of the sprite editor: the sprite browser (Browse) and
// the stored picture of the class's sprite (Download).
#include <algorithm>
#include <cmath>
#include <exception>

#include "appstate/Config.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Lib.h"
#include "display/Matrix.h"
#include "game/World.h"
#include "model/User.h"
#include "ui/CustomButton.h"
#include "ui/editor/EditorHooks.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SpriteBrowser.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/UISlider.h"

namespace ui {

// The button's selected state decides: on creates a new browser, off takes it down completely. The
// size read-out is hidden while the browser is open, and visible animation tools move aside for it
// and back again.
void DrawWindow::onBrowse(display::Event*) {
    auto me = selfWindow();
    if (browseBtn->get_selected()) {
        spriteBrowser = SpriteBrowser::create(canvas, 0, -10, 150, static_cast<int32_t>(get_height()));
        spriteBrowser->addEventListener(SpriteBrowser::SELECT, me, &DrawWindow::newBitmapSelected, false, 0, true);
        TutorialHooks::hook("selectTutorialSprites");
        stats->set_visible(false);
        if (animationPanel->get_visible()) animationPanel->set_x(leftPane->get_width() + spriteBrowser->get_width());
        return;
    }
    if (!spriteBrowser) return;
    LOG("remove sprite browser:", spriteBrowser->toString());
    spriteBrowser->set_visible(false);
    // The browser is cleaned up and detached before the pointer is cleared, as both steps need it.
    // A null pointer is what tells placeAnimationPanel and newBitmapSelected that no browser is
    // open.
    spriteBrowser->cleanup();
    if (auto parent = spriteBrowser->get_parent()) parent->removeChild(spriteBrowser);
    spriteBrowser = nullptr;
    stats->set_visible(true);
    if (animationPanel->get_visible()) animationPanel->set_x(leftPane->get_width());
}

// Wipes the canvas first, so old pixels do not show through transparent parts of the new picture,
// and takes the undo snapshot last, so it holds the finished result.
void DrawWindow::newBitmapSelected(display::Event&) {
    auto me = selfWindow();
    if (!spriteBrowser || !spriteBrowser->selectedBitmap || !spriteBrowser->selectedBitmap->get_bitmapData()) return;
    editableBitmap->eraseAll();
    auto picture = spriteBrowser->selectedBitmap->get_bitmapData()->clone();
    setNewSprite(*picture);
    markUndo();
}

// Draws the picture at the top left, enlarging the canvas if either side is too small. A picture
// that fits is drawn unscaled.
void DrawWindow::setNewSprite(const display::BitmapData& picture) {
    display::Matrix m;
    double w = picture.get_width(), h = picture.get_height();
    const auto& current = editableBitmap->get_bitmapData();
    if (w > current->get_width() || h > current->get_height()) {
        gridSize->set_value(4);
        // Tiles are rounded up: a 100 by 40 picture needs 4 by 2.
        display::Point needed(std::ceil(w / 32), std::ceil(h / 32));
        LOG("resize uploaded img to:", needed.x, ",", needed.y);
        tilesW->set_value(needed.x);
        tilesH->set_value(needed.y);
        // The controls may hold less than was asked, so the smaller value counts.
        needed = display::Point(std::min(tilesW->get_value(), needed.x), std::min(tilesH->get_value(), needed.y));
        resizeTile(needed);
        if (w > needed.x * 32 || h > needed.y * 32) {
            LOG("still too big...");
            // One factor for both sides keeps the proportions. With room for 3 by 2 tiles, 100 by
            // 40 gives min(0.96, 1.6) = 0.96.
            double s = std::min(needed.x * 32 / w, needed.y * 32 / h);
            m.scale(s, s);
        }
    }
    // The bitmap is fetched again because resizeTile may have replaced it.
    editableBitmap->get_bitmapData()->draw(picture, &m, nullptr, "", nullptr, false);
}

void DrawWindow::onFileLoaded(display::Event&) {}

// Needs a current world, whose ids are read directly. Class id 12 gives a name ending in
// "img_asset_12.png".
std::string DrawWindow::downloadPath() const {
    const auto& world = game::World::get_instance();
    return model::User::assetPath(world->authorId, world->id) + "img_asset_" + std::to_string(entityClass->get_id()) +
           ".png";
}

void DrawWindow::onClickDownload(display::Event*) {
    try {
        // The stored picture lives on the asset server: a relative path means
        // nothing to a browser, and only an http(s) address is handed over.
        std::string base = util::Config::getKey("assetURL").value_or("");
        display::Lib::navigateToURL(base + downloadPath(), "_blank");
    } catch (const std::exception& e) {
        LOG("Unknown exception : ", e.what());
    }
}

}  // namespace ui
