#include "game/World.h"

#include <cmath>

#include "app/Builder.h"
#include "game/Level.h"
#include "ui/Grid.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace game {

int32_t World::frame = 0;

namespace {
std::shared_ptr<World>& slot() {
    static std::shared_ptr<World> world;
    return world;
}

// The editor grid rebuilds itself at the new size. A size below 1 would make
// the view 0 × 0 and every grid position collapse, so it keeps the old one.
void setGridSize(int32_t size) {
    if (size < 1) {
        LOG("grid size below 1 ignored:", size, ", cell size stays ", Grid::get_size());
        return;
    }
    Builder::grid = std::make_shared<Grid>(size);
}
}  // namespace

std::shared_ptr<World> World::get_instance() {
    if (!slot()) slot() = std::make_shared<World>();
    return slot();
}

void World::resetInstance() { slot().reset(); }

void World::unmarshallProperties(const Json& record) {
    using namespace util::loose;
    setGridSize(readInt(record, "gridSize"));
    id = readInt(record, "id");
    name = readText(record, "name");
    gravityX = readInt(record, "gravityX");
    gravityY = readInt(record, "gravityY");
    double cell = Grid::get_size();
    _viewHeight = util::toInt32Checked(cell * readNumber(record, "height"));
    if (currentLevel) currentLevel->buildBG();
    _viewWidth = util::toInt32Checked(cell * readNumber(record, "width"));
    if (currentLevel) currentLevel->buildBG();
    if (has(record, "drag")) drag = readNumber(record, "drag");
    authorId = readInt(record, "user_id");
    device = readText(record, "device").value_or("");
    orientation = readText(record, "orientation").value_or("");
    vantrelVersion = readInt(record, "vantrel_version");
    privateGame = readFlag(record, "private_game");
    gameVersion = readInt(record, "version");
    pauseObjects = readFlag(record, "pause_objects");
    _devTeamId = readInt(record, "dev_team_id");
    _maxPlayers = readInt(record, "max_players");
    if (vantrelVersion < 1) vantrelVersion = 2;
    clientVersion = readInt(record, "client_version");
    clientPlatform = readInt(record, "client_platform");
}

std::string World::toJSON() const {
    Json summary = {{"viewWidth", _viewWidth}, {"viewHeight", _viewHeight}, {"gridSize", Grid::get_size()}};
    return util::writeJson(summary);
}

std::pair<int32_t, int32_t> World::legacyOffsets(double width, double height) {
    int32_t x = util::toInt32Checked(10 - std::floor((width - 10) * 0.5 + 0.5));
    int32_t y = util::toInt32Checked(5 - std::floor((height - 10) * 0.5 + 0.5));
    return {x, y};
}

}  // namespace game
