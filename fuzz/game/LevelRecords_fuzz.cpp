// A level record and the reply to a level's object request, from untrusted
// bytes: the world first reads the game record (under "game", when there is
// one), then the level reads its record, takes the reply (list, error or
// anything else), turns every record into objects at the game's cell size and
// unloads again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "server/RESTClientEvent.h"
#include "util/Json.h"
#include "util/Log.h"

namespace {

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    BuilderState::mode = BuilderState::PLAY_MODE;
    BuilderState::startupComplete = true;
    auto world = game::World::get_instance();
    auto add = [&](int32_t id, int32_t layer, const char* persistence, int32_t cols, int32_t rows) {
        auto cls = core::EntityClass::create(std::make_shared<display::BitmapData>(8, 8, true, 0xFF00FF00), layer);
        cls->set_id(id);
        cls->set_name("C" + std::to_string(id));
        cls->persistence = persistence;
        cls->setTileSize(cols, rows);
        world->library->insert(cls);
    };
    add(1, 1, "none", 1, 1);
    add(2, 1, "global", 1, 1);
    add(3, 0, "none", 3, 2);
    add(4, 2, "local", 2, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    auto parsed = util::parseJsonLimited(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    auto& doc = *parsed;
    util::log::Capture quiet;
    auto world = game::World::get_instance();
    if (doc.is_object() && doc.contains("game")) world->unmarshallProperties(doc["game"]);
    world->vantrelVersion = doc.is_object() && doc.contains("legacy") ? 1 : 2;
    auto level = std::make_shared<game::Level>(doc.is_object() && doc.contains("level") ? doc["level"] : doc);
    world->currentLevel = level;
    level->loading = true;
    server::RESTClientEvent reply(server::RESTClientEvent::SUCCESS,
                                  doc.is_object() && doc.contains("reply") ? doc["reply"] : doc);
    level->loadHandler(reply);
    for (int frame = 0; frame < 50 && !level->get_loaded(); ++frame) level->think(frame / 30.0);
    level->unload();
    world->currentLevel.reset();
    game::Level::resetGlobals();
    // Each input starts from the cell size games carry.
    Grid::resetSize();
    return 0;
}
