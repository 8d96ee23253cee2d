#include "game/World.h"

namespace game {

namespace {
std::shared_ptr<World>& slot() {
    static std::shared_ptr<World> world;
    return world;
}
}  // namespace

std::shared_ptr<World> World::get_instance() {
    if (!slot()) slot() = std::make_shared<World>();
    return slot();
}

void World::resetInstance() { slot().reset(); }

}  // namespace game
