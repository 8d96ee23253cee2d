#pragma once
// The bundle library: bundles offered in the behaviour palette so that a copy
// can be dropped into any object class. Three are built in; the user's own
// are kept on the back end under "behavior_library". One library per run.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace logic {

class NodeGroup;

class NodeGroupLibrary {
public:
    using Json = nlohmann::ordered_json;

    // Node kinds that only work on objects of the game layer; one path is
    // listed twice, harmlessly.
    static constexpr std::array<std::string_view, 10> gameLayerOnly = {
        "logic.components.Motor",      "logic.triggers.Collision", "logic.triggers.Proximity",
        "logic.components.Emitter",    "logic.components.Attachment", "logic.components.Motor",
        "logic.components.Impulse",    "logic.components.View",    "logic.properties.Enabled",
        "logic.properties.Physics"};

    static bool isGameLayerOnly(std::string_view classPath) {
        for (auto p : gameLayerOnly)
            if (p == classPath) return true;
        return false;
    }

    // Bundle id -> entry {"uiLayer", "bgLayer", "data", "name"}.
    static std::map<std::string, Json> _groups;
    // The one request for the user's library; stays once made.
    static std::shared_ptr<server::RESTClient> loadLibClient;

    // Puts the built-ins in and, the first time only, asks for the user's library.
    static void init();
    static void loadHandler(server::RESTClientEvent& event);
    static void loadFailure(server::RESTClientEvent& event);
    // The saved form of the entry, none when there is no entry.
    static std::optional<std::string> jsonData(const std::string& id);
    // Stores the bundle as an entry under its id and saves it.
    static void insert(const std::shared_ptr<NodeGroup>& group, bool uiLayer, bool bgLayer);
    static void save(const std::string& id);
    // Takes the entry out here and on the back end.
    static void remove(const std::string& id);
    // Deletes the entry on the back end only. An id that cannot be one path
    // segment is refused: it would reach another address with the user's token.
    static void delete_(const std::string& id);
    static void saveHandler(server::RESTClientEvent& event);
    static void updateBehaviorWindow();
    static bool contains(const std::string& id) { return _groups.count(id) > 0; }
    static const std::map<std::string, Json>& groupData() { return _groups; }
    static int32_t length() { return static_cast<int32_t>(_groups.size()); }
    // Back to the built-ins; the user's library is not asked for again.
    static void cleanup();

    // The saved forms of the three built-ins.
    static const std::string& runAndJump();
    static const std::string& dangerous();
    static const std::string& shipControls();

    // Start-of-run state (between tests).
    static void resetStatics();
};

}  // namespace logic
