#pragma once
// "deleteGame": the user asked to delete one of their own games (a delete
// icon of the game browser). The page asks for confirmation first.

#include <cstdint>

#include "display/CloneableEvent.h"

namespace ui::playgames {

class DeleteGameEvent : public display::CloneableEvent<DeleteGameEvent> {
public:
    static constexpr const char* DELETE_GAME = "deleteGame";

    explicit DeleteGameEvent(int32_t gameId) : CloneableEvent(DELETE_GAME), gameId(gameId) {}

    int32_t gameId;
};

}  // namespace ui::playgames
