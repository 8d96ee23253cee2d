#pragma once
// The thumbnail of one game in the game browser: a sprite in button mode that
// carries the game's id; the page adds its picture and caption. A click logs
// "Select game:" with the id and dispatches a LoadGameEvent on the button.

#include <cstdint>
#include <memory>

#include "display/Sprite.h"

namespace display {
class MouseEvent;
}

namespace ui::playgames {

class GameButton : public display::Sprite {
public:
    static std::shared_ptr<GameButton> create(int32_t gameId);

    int32_t gameId;

    void loadGame(display::MouseEvent& event);

    std::string className() const override { return "GameButton"; }

    explicit GameButton(int32_t gameId);
};

}  // namespace ui::playgames
