#pragma once
// The stand-alone level a game plays when it has no usable levels: named
// "data missing" and not in the world's list. It has no objects to wait for,
// so an object request that fails, or answers nothing usable, still ends its
// loading (empty) and start-up never hangs on it.

#include <string>

#include "game/Level.h"

namespace game {

class DataMissingLevel : public Level {
public:
    DataMissingLevel();

    void load() override;
    std::string className() const override { return "DataMissingLevel"; }

private:
    // Leaves the level with no records to create, so its next frame finishes it.
    void finishEmpty();
};

}  // namespace game
