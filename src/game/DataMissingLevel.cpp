/*
 * Lets a level whose object request fails, or brings nothing usable, still finish loading: extra
 * listeners on the request that Level::load starts hand over an empty record list.
 */
#include "game/DataMissingLevel.h"

#include <memory>
#include <vector>

#include "display/Listener.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"

namespace game {

DataMissingLevel::DataMissingLevel() : Level(Json{{"name", "data missing"}}) {}

void DataMissingLevel::load() {
    Level::load();
    auto client = levelRestClient;
    if (!client) return;
    // A packaged reply was handled inside load.
    if (!loading) {
        finishEmpty();
        return;
    }
    auto me = std::static_pointer_cast<DataMissingLevel>(self());
    std::weak_ptr<DataMissingLevel> weak = me;
    auto done = [weak](display::Event&) {
        if (auto level = weak.lock()) level->finishEmpty();
    };
    // After the level's own handlers, which read the reply first.
    client->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(me, "dataMissingReply", done), false,
                             -1);
    client->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(me, "dataMissingFailure", done), false,
                             -1);
}

void DataMissingLevel::finishEmpty() {
    // Records already queued by Level::loadHandler, or a load that has finished, must not be
    // replaced by the empty list.
    if (entityDataList || get_loaded()) return;
    LOG("no objects for ", toString(), ", it loads empty");
    loading = false;
    // An empty list, unlike none, lets processEntityList run through to its end and mark the level
    // loaded.
    entityDataList = std::vector<Json>();
}

}  // namespace game
