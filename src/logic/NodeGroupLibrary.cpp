/*
 * Keeps the list of bundles offered for reuse, each stored as JSON text with a name and two layer
 * flags. init puts in the built-in examples and asks the server for the user's entries, which
 * loadHandler merges into the same map when the reply arrives. Inserting or removing a bundle
 * changes the map first, then sends the change to the server if the user may save, and refreshes
 * the behavior window. The map therefore changes even when nothing may be sent.
 */
#include "logic/NodeGroupLibrary.h"

#include "core/Perms.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "logic/NodeGroup.h"
#include "server/PostData.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "ui/BehaviorWindow.h"
#include "util/Codec.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic {

namespace loose = util::loose;

// Keyed by group id as text. The built-in entries use "-1", "-2" and "-3".
std::map<std::string, NodeGroupLibrary::Json> NodeGroupLibrary::_groups;
std::shared_ptr<server::RESTClient> NodeGroupLibrary::loadLibClient;

namespace {

using Json = NodeGroupLibrary::Json;

constexpr const char* RESOURCE = "behavior_library";

// The one shape entries have, whether built in, loaded or inserted. `data` holds the bundle as
// JSON text rather than as a nested object, and save sends that text as it stands.
Json entry(bool uiLayer, bool bgLayer, std::string data, std::string name) {
    Json e = Json::object();
    e["uiLayer"] = uiLayer;
    e["bgLayer"] = bgLayer;
    e["data"] = std::move(data);
    e["name"] = std::move(name);
    return e;
}

// A node record of the current format.
Json node(const std::string& id, const char* path, const char* name, int x, int y, int ins, int outs,
          const Json& group, Json settings = Json::object()) {
    Json r = Json::object();
    r["inputCount"] = ins;
    r["outputCount"] = outs;
    r["name"] = name;
    r["behaviorType"] = path;
    r["x"] = x;
    r["y"] = y;
    r["group"] = group;
    r["id"] = id;
    r["notes"] = nullptr;
    r["n_o"] = 0;
    // Settings are copied last, so a setting with the same key as one of the fields above would
    // replace it.
    for (auto& [k, v] : settings.items()) r[k] = v;
    return r;
}

// The input end comes first, although the signal runs from output to input. A port id is the node
// id, then "i" or "o", then the index: F + "i0" is input 0 of the node F.
Json link(const std::string& in, const std::string& out) {
    Json l = Json::object();
    l["input_id"] = in;
    l["output_id"] = out;
    return l;
}

// A node record of the legacy format: numeric ids, listed port ids.
Json legacyNode(int id, const char* path, const char* name, int x, int y, std::initializer_list<int> ins,
                std::initializer_list<int> outs, int group, Json settings = Json::object()) {
    Json r = Json::object();
    r["id"] = id;
    r["name"] = name;
    r["behaviorType"] = path;
    r["x"] = x;
    r["y"] = y;
    r["group"] = group;
    Json inputs = Json::array(), outputs = Json::array();
    for (int p : ins) inputs.push_back({{"id", p}});
    for (int p : outs) outputs.push_back({{"id", p}});
    r["inputs"] = inputs;
    r["outputs"] = outputs;
    // The counts come from the listed ports, so the two cannot disagree: {105, 106, 103} gives an
    // inputCount of 3.
    r["inputCount"] = static_cast<int>(ins.size());
    r["outputCount"] = static_cast<int>(outs.size());
    for (auto& [k, v] : settings.items()) r[k] = v;
    return r;
}

Json legacyLink(int in, int out) {
    Json l = Json::object();
    l["input_id"] = in;
    l["output_id"] = out;
    return l;
}

std::string buildRunAndJump() {
    const std::string B = "b0adc0de00000001", NL = "b0adc0de00000002", V = "b0adc0de00000003",
                      F = "b0adc0de00000004", NR = "b0adc0de00000005", K3 = "b0adc0de00000006",
                      K2 = "b0adc0de00000007", K1 = "b0adc0de00000008", NJ = "b0adc0de00000009",
                      C = "b0adc0de0000000a", S = "b0adc0de0000000b", I = "b0adc0de0000000c";
    // Group value for the nodes inside. The bundle's own record has group 0, which puts it at the
    // top level.
    const Json g = B;
    auto keys = [](int code, bool repeats) { return Json{{"keyCode", code}, {"repeats", repeats}, {"delay", 0}}; };
    Json nodes = Json::array({
        node(B, "logic.NodeGroup", "Run & Jump", 360, 192, 0, 0, 0, {{"isMenuItem", false}}),
        node(NL, "logic.logic.Value", "Number", 270, 0, 3, 1, g, {{"startVal", -6}, {"tag", "move left"}}),
        node(V, "logic.properties.Physics", "Velocity", 540, 96, 3, 3, g),
        node(F, "logic.properties.Flip", "Flip", 540, 0, 3, 3, g, {{"vertical", false}}),
        node(NR, "logic.logic.Value", "Number", 270, 96, 3, 1, g, {{"startVal", 6}, {"tag", "move right"}}),
        node(K3, "logic.triggers.Keyboard", "Keyboard", 0, 352, 0, 2, g, keys(38, false)),
        node(K2, "logic.triggers.Keyboard", "Keyboard", 0, 96, 0, 2, g, keys(39, true)),
        node(K1, "logic.triggers.Keyboard", "Keyboard", 0, 0, 0, 2, g, keys(37, true)),
        node(NJ, "logic.logic.Value", "Number", 180, 384, 3, 1, g, {{"startVal", 12}, {"tag", "jump force"}}),
        node(C, "logic.triggers.Collision", "Collision", 0, 256, 0, 1, g,
             {{"targetClassId", 0}, {"targetEntityId", 0}, {"collisionFilter", 15}, {"collideWithEntity", false}}),
        node(S, "logic.logic.Switch", "Switch", 270, 224, 3, 1, g, {{"_startVal", 0}}),
        node(I, "logic.components.Impulse", "Impulse", 540, 224, 3, 3, g),
    });
    // Reading one path: output 0 of K1 triggers input 1 of NL, whose value -6 goes to input 0 of
    // both V and F. K2 and NR do the same with 6, except that F receives it at input 1. The switch
    // S also feeds its output back into its own input 0.
    Json links = Json::array({
        link(F + "i0", NL + "o0"),  link(V + "i0", NL + "o0"),  link(F + "i1", NR + "o0"),
        link(V + "i0", NR + "o0"),  link(NJ + "i1", K3 + "o0"), link(NR + "i1", K2 + "o0"),
        link(NL + "i1", K1 + "o0"), link(S + "i2", NJ + "o0"),  link(S + "i1", C + "o0"),
        link(S + "i0", S + "o0"),   link(I + "i1", S + "o0"),
    });
    Json behavior = Json::object();
    behavior["v"] = "2";
    behavior["nodes"] = std::move(nodes);
    behavior["links"] = std::move(links);
    return util::writeJson(Json{{"behavior", std::move(behavior)}});
}

std::string buildDangerous() {
    // These are bare port ids, input first, numbered apart from the node ids: node 3 and port 3
    // are different things. Collision output 14 reaches Pause input 9 and Alert input 3; Alert
    // output 4 then reaches Pause input 10, and Pause output 12 reaches NextLevel input 17.
    Json links = Json::array({legacyLink(9, 14), legacyLink(10, 4), legacyLink(3, 14), legacyLink(17, 12)});
    Json nodes = Json::array({
        legacyNode(1, "logic.NodeGroup", "Dangerous", 23, 151, {}, {}, 0),
        legacyNode(3, "logic.ui::Alert", "Alert", 260, 92, {3}, {4}, 1,
                   {{"header", "Danger"},
                    {"message", "Don't touch this!"},
                    {"buttonLabel", "Click To Restart"},
                    {"bgColor", 13380101},
                    {"textColor", 3355443},
                    {"btnColor", 16728600},
                    {"comp_x", 413},
                    {"comp_y", 270}}),
        legacyNode(9, "logic.gameflow::NextLevel", "NextLevel", 546, 336, {17}, {18}, 1,
                   {{"levelName", "Restart Current"}}),
        legacyNode(7, "logic.triggers::Collision", "Collision", 85, 170, {}, {14}, 1,
                   {{"collideWithEntity", false}, {"collisionFilter", 15}, {"targetClassId", 0}, {"targetEntityId", 0}}),
        legacyNode(5, "logic.gameflow::Pause", "Pause", 530, 173, {9, 10}, {11, 12}, 1),
    });
    Json behavior = Json::object();
    behavior["links"] = std::move(links);
    behavior["nodes"] = std::move(nodes);
    return util::writeJson(Json{{"behavior", std::move(behavior)}});
}

std::string buildShipControls() {
    auto keys = [](int code) { return Json{{"keyCode", code}, {"repeats", true}, {"delay", 0}}; };
    // Both steering values end at input 125 of Rotation: key 37 passes through node 401 with -4,
    // key 39 through node 387 with 4. Key 38 passes through node 397 with 6 to input 116 of Motor.
    Json links = Json::array({legacyLink(116, 142), legacyLink(125, 107), legacyLink(106, 130), legacyLink(152, 134),
                              legacyLink(125, 153), legacyLink(141, 145)});
    Json nodes = Json::array({
        legacyNode(395, "logic.triggers::Keyboard", "Keyboard", 97, 68, {}, {134, 135}, 385, keys(37)),
        legacyNode(387, "logic.logic::Value", "Number", 278, 181, {105, 106, 103}, {107}, 385,
                   {{"startVal", 4}, {"tag", "steer right"}}),
        legacyNode(393, "logic.triggers::Keyboard", "Keyboard", 99, 178, {}, {130, 131}, 385, keys(39)),
        legacyNode(391, "logic.properties::Rotation", "Rotation", 490, 119, {124, 125}, {126, 127}, 385),
        legacyNode(385, "logic.NodeGroup", "Ship Controls", 25, 280, {}, {}, 0),
        legacyNode(399, "logic.triggers::Keyboard", "Keyboard", 101, 320, {}, {145, 146}, 385, keys(38)),
        legacyNode(397, "logic.logic::Value", "Number", 286, 319, {140, 141, 138}, {142}, 385,
                   {{"startVal", 6}, {"tag", "thrust"}}),
        legacyNode(389, "logic.components::Motor", "Motor", 523, 319, {114, 115, 116}, {117, 118, 119}, 385),
        legacyNode(401, "logic.logic::Value", "Number", 279, 70, {151, 152, 149}, {153}, 385,
                   {{"startVal", -4}, {"tag", "steer left"}}),
    });
    Json behavior = Json::object();
    behavior["links"] = std::move(links);
    behavior["nodes"] = std::move(nodes);
    return util::writeJson(Json{{"behavior", std::move(behavior)}});
}

// Reads a flag stored either as a boolean or as something convertible to a number: a missing key
// and null are false, 0 is false, 1 is true.
bool asFlag(const Json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    return loose::toNumber(*it) != 0;
}

// A listener that hands the REST result to one of the library's handlers.
display::Listener handler(void (*fn)(server::RESTClientEvent&)) {
    // Events of another type are ignored. The lambda captures only a plain function pointer, so
    // the listener depends on no object's lifetime.
    return display::Listener([fn](display::Event& e) {
        if (auto* result = dynamic_cast<server::RESTClientEvent*>(&e)) fn(*result);
    });
}

// Save and delete replies are only logged; the client lives while in flight.
std::shared_ptr<server::RESTClient> libraryClient() {
    auto client = server::RESTClient::create(RESOURCE);
    client->addEventListener(server::RESTClientEvent::FAILURE, handler(&NodeGroupLibrary::saveHandler), false, 0, true);
    client->addEventListener(server::RESTClientEvent::SUCCESS, handler(&NodeGroupLibrary::saveHandler), false, 0, true);
    return client;
}

}  // namespace

// The text is built on the first call and kept, so the returned reference stays valid for later
// callers. The other two examples work the same way.
const std::string& NodeGroupLibrary::runAndJump() {
    static const std::string text = buildRunAndJump();
    return text;
}
const std::string& NodeGroupLibrary::dangerous() {
    static const std::string text = buildDangerous();
    return text;
}
const std::string& NodeGroupLibrary::shipControls() {
    static const std::string text = buildShipControls();
    return text;
}

void NodeGroupLibrary::init() {
    _groups["-1"] = entry(false, false, runAndJump(), "Run & Jump");
    _groups["-2"] = entry(false, false, dangerous(), "Dangerous");
    _groups["-3"] = entry(false, false, shipControls(), "Ship Controls");
    // The built-in entries are written on each call, but the load request goes out only while no
    // client is held. Keeping the client marks the load as already started.
    if (loadLibClient) return;
    loadLibClient = server::RESTClient::create(RESOURCE);
    loadLibClient->addEventListener(server::RESTClientEvent::SUCCESS, handler(&NodeGroupLibrary::loadHandler));
    loadLibClient->addEventListener(server::RESTClientEvent::FAILURE, handler(&NodeGroupLibrary::loadFailure));
    loadLibClient->invoke("for_user", Json());
}

void NodeGroupLibrary::loadHandler(server::RESTClientEvent& event) {
    const Json& rows = event.response;
    if (rows.is_array()) {
        for (const auto& row : rows) {
            if (!row.is_object()) continue;
            // Each row wraps its entry in an object under "behavior_library"; rows of another
            // shape are skipped without stopping the load.
            auto it = row.find("behavior_library");
            if (it == row.end() || !it->is_object()) continue;
            const Json& lib = *it;
            Json e = entry(asFlag(lib, "interface"), asFlag(lib, "bg_layer"),
                           loose::readText(lib, "behaviors").value_or(""), loose::readText(lib, "name").value_or(""));
            LOG("ADD ENTRY interface:", e["uiLayer"].get<bool>() ? "true" : "false", " bg:",
                e["bgLayer"].get<bool>() ? "true" : "false");
            // A loaded entry replaces one with the same id. One without an id goes under the key
            // "null", so several of those leave only the last.
            _groups[loose::readText(lib, "node_group_id").value_or("null")] = std::move(e);
        }
    }
    // Runs even when the reply was not a list, so the window also shows the built-in entries in
    // that case.
    updateBehaviorWindow();
}

void NodeGroupLibrary::loadFailure(server::RESTClientEvent&) { LOG("ERROR: unable to load behavior library"); }

// No value means the id is not in the library or its entry has no readable data.
std::optional<std::string> NodeGroupLibrary::jsonData(const std::string& id) {
    auto it = _groups.find(id);
    if (it == _groups.end()) return std::nullopt;
    return loose::readText(it->second, "data");
}

void NodeGroupLibrary::insert(const std::shared_ptr<NodeGroup>& group, bool uiLayer, bool bgLayer) {
    if (!group) return;
    const std::string id = group->get_id();
    // Stored before save, which reads the entry back from the map. toJSON takes a snapshot, so
    // later edits to the bundle do not show here until it is inserted again.
    _groups[id] = entry(uiLayer, bgLayer, group->toJSON(), group->name);
    save(id);
    updateBehaviorWindow();
    LOG("added to library:", _groups[id].dump());
}

void NodeGroupLibrary::save(const std::string& id) {
    if (!core::Perms::get_canSave()) {
        LOG("[WARN] no permission to update behavior lib, skipping...");
        return;
    }
    auto it = _groups.find(id);
    if (it == _groups.end()) return;
    const Json& e = it->second;
    // The flags travel as the words "true" and "false", and the bundle as the JSON text already
    // stored in the entry.
    auto body = server::PostData::fromUrlVars({{"node_group_id", id},
                                               {"name", loose::readText(e, "name").value_or("")},
                                               {"behaviors", loose::readText(e, "data").value_or("")},
                                               {"interface_layer", asFlag(e, "uiLayer") ? "true" : "false"},
                                               {"bg_layer", asFlag(e, "bgLayer") ? "true" : "false"}});
    libraryClient()->invoke("update", Json(), std::nullopt, body);
}

// The entry leaves the local map whether or not the delete may be sent. An id that is not in the
// map still leads to a delete request.
void NodeGroupLibrary::remove(const std::string& id) {
    _groups.erase(id);
    delete_(id);
    updateBehaviorWindow();
}

void NodeGroupLibrary::delete_(const std::string& id) {
    if (!core::Perms::get_canSave()) {
        LOG("[WARN] no permission to delete behavior lib item, skipping...");
        return;
    }
    // The id becomes the last part of the request path, so it has to be exactly one segment. "."
    // and ".." are tested by name because in a path they mean the current and the parent level,
    // not an item.
    if (!util::pathSegment(id) || id == "." || id == "..") {
        LOG("ERROR - refused to delete behavior lib item:", id, " (not one path segment)");
        return;
    }
    libraryClient()->invoke("delete/", Json(id));
}

void NodeGroupLibrary::saveHandler(server::RESTClientEvent& event) { LOG("SAVE HANDLER:", event.response.dump()); }

void NodeGroupLibrary::updateBehaviorWindow() {
    // There may be no behavior window; the map is then simply read when one asks for it.
    if (ui::BehaviorWindow::instance) ui::BehaviorWindow::instance->resetNodeGroupButtons();
}

// Brings back the three built-in entries. While the load client is still held, init returns before
// sending a second request, so the user's entries are not fetched again; resetStatics drops the
// client, and the next init then loads afresh.
void NodeGroupLibrary::cleanup() {
    _groups.clear();
    init();
}

void NodeGroupLibrary::resetStatics() {
    _groups.clear();
    // The client is cleaned up before the reference is dropped, since other holders could keep it
    // alive after the reset.
    if (loadLibClient) loadLibClient->cleanup();
    loadLibClient.reset();
}

}  // namespace logic
