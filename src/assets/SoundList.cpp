/*
 * Builds the sound picker's tree and fills its last element, the "uploaded" folder, from the back
 * end. create reads the packaged text, fetchUploaded sends the request, and onList filters the
 * answer into the folder and dispatches COMPLETE. Code that reads or changes the folder goes
 * through uploadedFolder, which finds it by position and gives null if the tree doesn't have that
 * shape.
 */
#include "assets/SoundList.h"

#include <algorithm>

#include "display/Assets.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "util/Json.h"
#include "util/Log.h"

namespace assets {

using server::Json;

std::shared_ptr<SoundList> SoundList::create() {
    return std::make_shared<SoundList>(display::Assets::getText(FILE));
}

SoundList::SoundList(const std::optional<std::string>& packagedTree) {
    soundsJson = Json::array();
    if (!packagedTree) {
        LOG("ERROR - no packaged sound tree ", FILE, ", starting empty");
    } else {
        auto parsed = util::parseJsonLimited(*packagedTree);
        if (!parsed)
            LOG("ERROR - packaged sound tree is not JSON or nests too deep, starting empty");
        else if (parsed->is_array())
            soundsJson = std::move(*parsed);
        else
            LOG("ERROR - packaged sound tree is not an array, starting empty");
    }
    // Added in every case, even to an empty tree, and it has to stay last: uploadedFolder looks
    // nowhere else.
    soundsJson.push_back(Json{{"uploaded", Json::array()}});
}

Json* SoundList::uploadedFolder() {
    if (soundsJson.empty()) return nullptr;
    Json& last = soundsJson.back();
    // contains comes before the subscript, because indexing a missing key on a non-const object
    // would add it.
    if (!last.is_object() || !last.contains("uploaded") || !last["uploaded"].is_array()) return nullptr;
    return &last["uploaded"];
}

const Json* SoundList::uploadedFolder() const { return const_cast<SoundList*>(this)->uploadedFolder(); }

void SoundList::fetchUploaded() {
    restClient = server::RESTClient::create("asset_sound");
    // shared_from_this needs a shared_ptr owner, so the list must come from create or make_shared.
    auto self = std::static_pointer_cast<SoundList>(shared_from_this());
    restClient->addEventListener(server::RESTClientEvent::SUCCESS, self, &SoundList::onList);
    restClient->addEventListener(server::RESTClientEvent::FAILURE, self, &SoundList::onList);
    restClient->invoke("list_uploads", nullptr);
}

// Handles success and failure alike. COMPLETE is dispatched in both cases, so it tells listeners
// that the request has ended, not that names arrived.
void SoundList::onList(server::RESTClientEvent& event) {
    auto self = std::static_pointer_cast<SoundList>(shared_from_this());
    if (restClient) {
        restClient->removeEventListener(server::RESTClientEvent::SUCCESS, self, &SoundList::onList);
        restClient->removeEventListener(server::RESTClientEvent::FAILURE, self, &SoundList::onList);
    }
    if (!event.response.is_null()) {
        Json* folder = uploadedFolder();
        if (folder && event.response.is_object() && event.response.contains("objects") &&
            event.response["objects"].is_array()) {
            // Entries that aren't text or have a refused name are skipped one by one; the rest are
            // still taken.
            for (const auto& entry : event.response["objects"])
                if (entry.is_string() && validUploadName(entry.get<std::string>())) folder->push_back(entry);
        }
    } else {
        LOG("ERROR - no response from sound list");
    }
    display::Event complete(display::Event::COMPLETE);
    dispatchEvent(complete);
}

bool SoundList::validUploadName(const std::string& name) {
    bool printable = std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return c >= 0x20 && c < 0x7F && c != '\\' && c != '?' && c != '#' && c != '%' && c != ':';
    });
    // The empty test comes before front(), which is undefined on an empty string. "drums/kick.mp3"
    // passes; "/kick.mp3" and "a..b.mp3" don't.
    bool ok = !name.empty() && name.size() <= 255 && printable && name.front() != '/' &&
              name.find("..") == std::string::npos;
    if (!ok) {
        // The name is outside text: log a short, printable form of it.
        std::string shown = name.substr(0, 80);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
        LOG("ERROR - refusing uploaded sound name:", shown);
    }
    return ok;
}

void SoundList::addUploaded(const std::string& name) {
    if (!validUploadName(name)) return;
    if (Json* folder = uploadedFolder()) folder->push_back(name);
}

void SoundList::deleteUploaded(const std::string& name) {
    if (Json* folder = uploadedFolder()) {
        for (auto it = folder->begin(); it != folder->end(); ++it) {
            if (it->is_string() && it->get<std::string>() == name) {
                // Erasing invalidates the iterator, so the loop has to end here; of equal names
                // only the first goes.
                folder->erase(it);
                break;
            }
        }
    }
    LOG("deleted '", name, "' from sound list");
}

int32_t SoundList::uploadedCount() const {
    const Json* folder = uploadedFolder();
    return folder ? static_cast<int32_t>(folder->size()) : 0;
}

void SoundList::dumpUploadedSounds() const {
    LOG("=== DUMP UPLOADS ===");
    if (const Json* folder = uploadedFolder())
        for (const auto& entry : *folder) LOG(" -> ", server::valueText(entry));
}

}  // namespace assets
