#include "game/Level.h"

#include "events/LevelSaveEvent.h"
#include "game/World.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace game {

Level::GlobalsMap Level::globals;

Level::Level() = default;

Level::Level(int32_t levelId) : id(levelId) {}

Level::Level(const Json& record) {
    using namespace util::loose;
    if (record.is_object()) {
        id = readInt(record, "id");
        if (auto text = readText(record, "name")) set_name(*text);
        // The levels window writes white as this text; every other text is not a colour.
        auto color = readText(record, "bg_color");
        bgColor = color && *color == "0xFFFFFF" ? 0xFFFFFFu : static_cast<uint32_t>(readInt(record, "bg_color"));
        ordinal = readInt(record, "ordinal");
    }
    LOG("new level created:", toString());
}

std::string Level::toString() const { return util::str("[Level '", get_name(), "' id:", id, "]"); }

server::Request Level::saveRequest() const {
    return server::requests::levelSave(id, World::get_instance()->id, Json(std::to_string(bgColor)), get_name(),
                                       ordinal);
}

void Level::handleSaveReply(const Json* reply) {
    bool hasId = reply && reply->is_object() && reply->contains("id") && !(*reply)["id"].is_null();
    if (!reply || reply->is_null() || (hasId && util::loose::toInt((*reply)["id"]) < 1)) {
        LOG("bogus response from level save");
        return;
    }
    if (id < 1) {
        if (reply->is_object() && reply->contains("errors")) {
            LOG("Error response from server:", util::writeJson((*reply)["errors"]));
            return;
        }
        // Without an id the level would stay unknown to the back end while its
        // window believed it saved.
        if (!hasId) {
            LOG("bogus response from level save");
            return;
        }
        id = util::loose::toInt((*reply)["id"]);
        LOG("got a new level id assigned:", id);
        auto self = std::static_pointer_cast<Level>(shared_from_this());
        dispatchEvent(std::make_shared<events::LevelSaveEvent>(self));
        return;
    }
    if (!hasId || util::loose::toInt((*reply)["id"]) != id) LOG("got a bad id from server save");
}

}  // namespace game
