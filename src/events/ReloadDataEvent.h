#pragma once
// The world finished reloading level or game properties.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class ReloadDataEvent : public display::Event {
public:
    static constexpr const char* LEVEL_RELOAD_COMPLETE = "levelReloadComplete";
    static constexpr const char* GAME_RELOAD_COMPLETE = "gameReloadComplete";

    ReloadDataEvent(std::string type, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
