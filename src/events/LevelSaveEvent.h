#pragma once
// A level received its id from the back end.

#include <memory>
#include <string>

#include "display/Event.h"

namespace game {
class Level;
}

namespace events {

class LevelSaveEvent : public display::Event {
public:
    static constexpr const char* LEVEL_SAVED = "levelSaved";

    std::shared_ptr<game::Level> level;

    explicit LevelSaveEvent(std::shared_ptr<game::Level> level, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
