#pragma once
// "loadGame": the user chose a game in the game browser. Raised by a game
// button; the page, the browser screen and the controller pass it on by
// dispatching the received event again (which sends a copy with the same id).

#include <cstdint>

#include "display/CloneableEvent.h"

namespace ui::playgames {

class LoadGameEvent : public display::CloneableEvent<LoadGameEvent> {
public:
    static constexpr const char* LOAD_GAME = "loadGame";

    explicit LoadGameEvent(int32_t gameId) : CloneableEvent(LOAD_GAME), gameId(gameId) {}

    int32_t gameId;
};

}  // namespace ui::playgames
