#pragma once
// One connected gamepad and the player number it was given.

#include <cstdint>
#include <memory>

#include "platform/Gamepad.h"

namespace ui {

struct PlayerController {
    PlayerController(int32_t playerId, std::shared_ptr<platform::Gamepad> gamepad)
        : playerId(playerId), gamepad(std::move(gamepad)) {}
    int32_t playerId;
    std::shared_ptr<platform::Gamepad> gamepad;
};

}  // namespace ui
