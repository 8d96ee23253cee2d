#pragma once
// The tree of sounds the sound picker shows: the packaged tree
// "assets/sounds.json" (texts are sounds, objects are folders) with one more
// folder, "uploaded", holding the user's uploaded sounds from the back end.

#include <memory>
#include <string>

#include "display/EventDispatcher.h"
#include "server/RestUrl.h"

namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace assets {

class SoundList : public display::EventDispatcher {
public:
    static constexpr const char* FILE = "assets/sounds.json";

    // The packaged tree with {"uploaded": [...]} as its last element.
    server::Json soundsJson;
    std::shared_ptr<server::RESTClient> restClient;

    static std::shared_ptr<SoundList> create();
    // Builds the tree from the packaged text; a missing or malformed tree is
    // an empty one.
    explicit SoundList(const std::optional<std::string>& packagedTree);

    void fetchUploaded();
    void onList(server::RESTClientEvent& event);
    void deleteUploaded(const std::string& name);
    // Appends a name to the uploaded sounds (a refused name is only logged).
    void addUploaded(const std::string& name);
    // Whether a name from the back end may stand for an uploaded sound: it goes
    // into addresses, so only a plain relative name (printable ASCII, no "..",
    // no leading "/", no scheme, no \ ? # %, at most 255 bytes) is taken.
    // Logs "ERROR - refusing uploaded sound name:" otherwise.
    static bool validUploadName(const std::string& name);
    int32_t uploadedCount() const;
    void dumpUploadedSounds() const;

    std::string className() const override { return "SoundList"; }

private:
    server::Json* uploadedFolder();
    const server::Json* uploadedFolder() const;
};

}  // namespace assets
