/*
 * Makes clickable delete icons that share one picture and one loader. create picks its path by
 * that shared state: with the picture present it draws at once, with a loader present it waits for
 * it, and with neither it starts the load. Each path leads to addIcon, and a click is passed on as
 * an event carrying the game's id.
 */
#include "ui/playgames/DeleteGameButton.h"

#include <string>

#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "ui/playgames/DeleteGameEvent.h"
#include "util/Log.h"
#include "widgets/AssetLoader.h"

namespace ui::playgames {

std::shared_ptr<util::AssetLoader> DeleteGameButton::assetLoader;
std::shared_ptr<display::BitmapData> DeleteGameButton::iconData;

DeleteGameButton::DeleteGameButton(int32_t gameId) : gameId(gameId) {}

// Listeners need the shared pointer to the button, which does not exist yet inside the
// constructor, so they are attached here.
std::shared_ptr<DeleteGameButton> DeleteGameButton::create(int32_t gameId) {
    auto button = std::make_shared<DeleteGameButton>(gameId);
    button->set_buttonMode(true);
    button->addEventListener(display::MouseEvent::CLICK, button, &DeleteGameButton::deleteGame);
    // A loader that completed while no icon was left to listen has the picture too.
    if (!iconData && assetLoader && assetLoader->complete) iconData = assetLoader->getBitmapData("delete");
    if (iconData) {
        // addIcon ignores its event, so a made-up one lets a ready picture take the same route as
        // a loaded one.
        display::Event now(util::AssetLoader::LOAD_COMPLETE);
        button->addIcon(now);
    } else if (assetLoader) {
        assetLoader->addEventListener(util::AssetLoader::LOAD_COMPLETE, button, &DeleteGameButton::addIcon);
    } else {
        assetLoader = util::AssetLoader::create();
        assetLoader->enqueue(std::string(ICON), std::string("delete"));
        // Listening starts before load, so even an immediate completion is heard.
        assetLoader->addEventListener(util::AssetLoader::LOAD_COMPLETE, button, &DeleteGameButton::addIcon);
        assetLoader->load();
    }
    return button;
}

void DeleteGameButton::addIcon(display::Event&) {
    // The shared loader completes once; an icon never takes a second picture.
    if (_hasIcon) return;
    _hasIcon = true;
    LOG("delete icon loaded, display");
    // The first icon notified fetches the picture; those after it reuse it.
    if (!iconData && assetLoader) iconData = assetLoader->getBitmapData("delete");
    addChild(std::make_shared<display::Bitmap>(iconData));
}

void DeleteGameButton::deleteGame(display::MouseEvent&) {
    LOG("Delete game:", gameId);
    DeleteGameEvent event(gameId);
    dispatchEvent(event);
}

// Both go together: a finished loader left behind would refill iconData at the next create.
void DeleteGameButton::resetStatics() {
    assetLoader.reset();
    iconData.reset();
}

}  // namespace ui::playgames
