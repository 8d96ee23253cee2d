/*
 * Saves and fetches one value under a key, going through a cache that all storage nodes share.
 * evaluate first shapes the signal to the node's data type; a save then compares it with the
 * cached entry and writes and flushes only on a difference, while a read turns to the store only
 * for a key not yet cached. Both end by converting the entry back into a signal. Lists are cached
 * as live objects and are encoded afresh at each write and at exit.
 */
#include "logic/logic/Storage.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "display/SharedObject.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/logic/Numeric.h"
#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

Node::Json getStorageKey(const Node& n) {
    const auto& k = static_cast<const Storage&>(n).get_storageKey();
    // A missing key is saved as null, which keeps it distinct from an empty one.
    return k ? Node::Json(*k) : Node::Json();
}
void setStorageKey(Node& n, const Node::Json& v) { static_cast<Storage&>(n).set_storageKey(util::loose::toText(v)); }
Node::Json getStorageType(const Node& n) { return static_cast<const Storage&>(n).get_dataType(); }
void setStorageType(Node& n, const Node::Json& v) { static_cast<Storage&>(n).set_dataType(util::loose::toInt(v)); }

const Node::Setting storageSettings[] = {{"storageKey", &getStorageKey, &setStorageKey}, {"dataType", &getStorageType, &setStorageType}};

// Equal for the save skip: numbers by value, texts by characters, lists only
// when they are the same list object.
bool same(const Storage::Stored& a, const Storage::Stored& b) {
    // One list against a non-list is unequal here too, since the other pointer is null. Two list
    // objects with the same items count as different and lead to a write.
    if (a.list || b.list) return a.list == b.list;
    if (a.json.is_number() && b.json.is_number()) return a.json.get<double>() == b.json.get<double>();
    if (a.json.is_string() && b.json.is_string()) return a.json.get_ref<const std::string&>() == b.json.get_ref<const std::string&>();
    // Mixed kinds end here, so replacing the number 5 with the text "5" is a change and gets
    // written.
    return false;
}

const char* nameFor(int32_t type) {
    switch (type) {
        case Port::TEXT: return "Save Text";
        case Port::NUMBER_LIST: return "Save Number List";
        case Port::TEXT_LIST: return "Save Text List";
        default: return "Save Number";
    }
}

}  // namespace

std::map<std::string, Storage::Stored> Storage::cache;

void Storage::resetCacheForTests() { cache.clear(); }

std::shared_ptr<display::SharedObject> Storage::store() {
    return display::SharedObject::getLocal("vantrel_" + std::to_string(BuilderState::gameId));
}

void Storage::flushAtExit() {
    if (!cache.empty()) {
        auto so = store();
        // Only lists need encoding again: they can change in place after their save, whereas
        // numbers and texts went into the store when they were saved.
        for (const auto& [key, v] : cache)
            if (v.list) so->data[key] = ValueCodec::toJson(v.list);
    }
    display::SharedObject::flushAll();
}

std::shared_ptr<Storage> Storage::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Storage>(cls);
    n->name = "Save Number";
    n->behaviorType = PATH;
    n->iconName = "disk.png";
    n->passIndices = {true, true};
    n->inputNames = {"save", "read"};
    n->outputNames = {"done"};
    n->setup(record, 2, 1);
    n->serializable(record, storageSettings);
    // Runs after the settings are loaded and has the last word on the caption: without a key it
    // becomes empty, in place of the "key not set" that set_storageKey shows.
    n->syncState();
    return n;
}

const std::optional<std::string>& Storage::set_storageKey(const std::optional<std::string>& key) {
    _storageKey = key;
    set_status(key && !key->empty() ? *key : "key not set");
    return _storageKey;
}

int32_t Storage::set_dataType(int32_t type) {
    // Folds every unknown type into Number, so _dataType holds one of four values and the switches
    // on it can treat Number as their default.
    if (type != Port::TEXT && type != Port::NUMBER_LIST && type != Port::TEXT_LIST) type = Port::NUMBER;
    _dataType = type;
    if (!inputs.empty()) inputs[0]->dataType = type;
    if (!outputs.empty()) outputs[0]->dataType = type;
    name = nameFor(type);
    showTitle();
    portsChanged();
    return type;
}

void Storage::invalidateLinks(int32_t newType) {
    // Compares with the type still in force, so this has to run before set_dataType; afterwards
    // the two would be equal and the old links would stay.
    if (newType == _dataType) return;
    for (const auto& port : {outputs.empty() ? nullptr : outputs[0], inputs.empty() ? nullptr : inputs[0]}) {
        if (!port) continue;
        auto links = port->links;  // cleanup edits the port's list
        for (const auto& link : links) link->cleanup();
    }
    portsChanged();
}

void Storage::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                       const List& list) {
    // Takes only the argument that belongs to the node's type and fills in a missing one: an empty
    // text, a new empty list or 0. A list made here is a new object, so it never equals the cached
    // one and is always written.
    Stored incoming;
    switch (_dataType) {
        case Port::TEXT: incoming.json = text ? *text : std::string(); break;
        case Port::NUMBER_LIST:
        case Port::TEXT_LIST: incoming.list = list ? list : std::make_shared<std::vector<ListItem>>(); break;
        default: incoming.json = value ? ValueCodec::numberJson(*value) : Json(0); break;
    }
    Node::evaluate(entity, index, value, text, list);
    auto so = store();
    // Nodes without a key share the entry under the empty text.
    const std::string key = _storageKey.value_or("");
    if (index == 0) {
        auto it = cache.find(key);
        if (it == cache.end() || !same(it->second, incoming)) {
            so->data[key] = incoming.list ? ValueCodec::toJson(incoming.list) : incoming.json;
            // The cache keeps the list object itself while the store gets its encoded form. The
            // loop below skips this key because it has just been written.
            cache[key] = incoming;
            // Lists saved earlier may have changed in place since: they go
            // out with this write, as one store.
            for (const auto& [k, v] : cache)
                if (v.list && k != key) so->data[k] = ValueCodec::toJson(v.list);
            so->flush();
        }
        auto out = ValueCodec::stored(_dataType, incoming);
        evaluateOutputs(entity, 0, out.value, out.text, out.list);
        return;
    }
    auto it = cache.find(key);
    if (it == cache.end()) {
        auto field = so->data.find(key);
        // A field absent from the store gives an empty Stored, which the defaults below fill in.
        Stored v = field != so->data.end() ? ValueCodec::fromJson(*field) : Stored{};
        // For a Number node a stored text counts if it starts with a number: "12abc" reads 12 and
        // is left as it is, while "abc" gives NaN and becomes 0. Other kinds, such as a boolean,
        // also become 0. Null passes by and gets its default below.
        if (_dataType == Port::NUMBER && !v.list && !v.json.is_null()) {
            double d = v.json.is_number() ? v.json.get<double>()
                       : v.json.is_string() ? numeric::leadingFloat(v.json.get_ref<const std::string&>())
                                            : NAN;
            if (std::isnan(d)) v.json = 0;
        }
        if (!v.list && v.json.is_null()) {
            if (_dataType == Port::TEXT)
                v.json = "";
            else if (_dataType == Port::NUMBER)
                v.json = 0;
            else
                v.list = std::make_shared<std::vector<ListItem>>();
        }
        // Even a default is cached, so later reads of this key no longer look in the store.
        // Reading does not flush anything.
        it = cache.emplace(key, std::move(v)).first;
    }
    auto out = ValueCodec::stored(_dataType, it->second);
    evaluateOutputs(entity, 0, out.value, out.text, out.list);
}

}  // namespace logic::logic
