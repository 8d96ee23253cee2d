/*
 * Makes a clickable sprite for one game id and turns its click into a LoadGameEvent carrying that
 * id; create() has to be used, because the constructor alone registers no click listener.
 */
#include "ui/playgames/GameButton.h"

#include "display/MouseEvent.h"
#include "ui/playgames/LoadGameEvent.h"
#include "util/Log.h"

namespace ui::playgames {

GameButton::GameButton(int32_t gameId) : gameId(gameId) {}

std::shared_ptr<GameButton> GameButton::create(int32_t gameId) {
    auto button = std::make_shared<GameButton>(gameId);
    button->set_buttonMode(true);
    button->addEventListener(display::MouseEvent::CLICK, button, &GameButton::loadGame);
    return button;
}

void GameButton::loadGame(display::MouseEvent&) {
    LOG("Select game:", gameId);
    LoadGameEvent event(gameId);
    dispatchEvent(event);
}

}  // namespace ui::playgames
