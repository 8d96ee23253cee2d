/*
 * Keeps the shared values in one registry keyed by the full tag, and lets nodes read, replace or
 * extend them. set_tag creates the entry and registers the node; registerEntity then lists objects
 * under it, so a tag needs a node before objects can listen. A "set" or "+" stores the value,
 * sends it from this node's own output, and then evalOtherGlobals calls evaluate with index -1 on
 * the other listeners. That index takes the "get" path, which returns before any broadcast, so one
 * change does not echo back and forth.
 */
#include "logic/logic/Global.h"

#include <algorithm>
#include <unordered_map>

#include "core/EntityClass.h"
#include "events/EntityClassEvent.h"
#include "expr/Value.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/triggers/SettingRows.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::logic {

namespace {

// Both members hold the same tags: the map finds an entry, the vector supplies a stable order that
// an unordered map lacks.
struct Registry {
    std::unordered_map<std::string, Global::Entry> entries;
    std::vector<std::string> order;  // tags in the order they were first seen
};

// Built on first use, so it is ready even if a static initializer elsewhere calls in.
Registry& registry() {
    static Registry r;
    return r;
}

Global::Entry& entryMade(const std::string& tag) {
    auto& r = registry();
    auto it = r.entries.find(tag);
    if (it != r.entries.end()) return it->second;
    // Recorded only when the tag is new, so `order` has no duplicates. References to entries
    // survive later insertions, because an unordered_map does not move its elements when it
    // rehashes.
    r.order.push_back(tag);
    return r.entries[tag];
}

// Drops the pairs of `node` (null: of no node) and of nodes already gone or cleaned up.
void forgetNode(Global::Entry& entry, const Global* node) {
    // With a null node the last test can't match, since an empty `held` is already caught by the
    // first; then only dead or cleaned-up nodes go. Erasing a pair also drops the object list kept
    // with it.
    std::erase_if(entry.globalEntities, [node](const auto& pair) {
        auto held = pair.first.lock();
        return !held || held->cleanedUp || held.get() == node;
    });
}

Node::Json getVersion(const Node& n) { return static_cast<const Global&>(n).version; }
void setVersion(Node& n, const Node::Json& v) { static_cast<Global&>(n).version = util::loose::toInt(v); }
Node::Json getGlobalType(const Node& n) { return static_cast<const Global&>(n).get_dataType(); }
// A record without a type keeps the one its tag gave.
void setGlobalType(Node& n, const Node::Json& v) {
    if (!v.is_null()) static_cast<Global&>(n).set_dataType(util::loose::toInt(v));
}

// The tag row stands ahead of dataType because set_tag retypes the node from the tag's type word;
// a dataType applied earlier would be overwritten.
const Node::Setting globalSettings[] = {
    triggers::tagRow(), {"version", &getVersion, &setVersion}, {"dataType", &getGlobalType, &setGlobalType}};

// The held value as a signal's number: nothing reads as the integer 0, a text
// as the number it begins with.
::logic::Value numberOf(const Global::Held& v) {
    if (const auto* n = std::get_if<::logic::Value>(&v)) return n->has_value() ? *n : ::logic::Value(0);
    if (const auto* s = std::get_if<std::string>(&v)) return expr::leadingFloat(*s);
    return ::logic::Value(0);
}

// The held value as text; nothing is none.
Text textOf(const Global::Held& v) {
    if (const auto* n = std::get_if<::logic::Value>(&v)) return n->has_value() ? Text(n->toText()) : std::nullopt;
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    // A list of 1, 2 and 3 becomes "1,2,3"; a null list pointer gives none, not an empty text.
    if (const auto* l = std::get_if<List>(&v)) return *l ? Text(joinList(*l, ",")) : std::nullopt;
    return std::nullopt;
}

// The held list itself; anything else has none.
List listOf(const Global::Held& v) {
    const auto* l = std::get_if<List>(&v);
    return l ? *l : nullptr;
}

// Numeric addition of two number-like values: two integers whose sum fits
// stay an integer.
::logic::Value add(const ::logic::Value& a, const ::logic::Value& b) {
    // `a` must hold a number, as it is dereferenced below; a missing `b` counts as 0. The sum is
    // taken in 64 bits so the range test itself can't overflow: 2000000000 + 2000000000 =
    // 4000000000 does not fit and goes out as a floating-point number.
    if (a.isInt() && (b.isInt() || !b)) {
        const int64_t sum = int64_t(a.toInt()) + int64_t(b.toInt());
        if (sum >= INT32_MIN && sum <= INT32_MAX) return ::logic::Value(int32_t(sum));
    }
    return ::logic::Value(*a + b.value_or(0));
}

}  // namespace

std::shared_ptr<Global> Global::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Global>(cls);
    n->name = "Global";
    n->behaviorType = PATH;
    n->passIndices = {true, true, true};
    n->inputNames = {"set", "get", "+"};
    n->outputNames = {"out"};
    n->iconName = "world.png";
    // Declared outside the block because `record` may point to it until serializable has run. The
    // caller's record is const, so the default tag goes into this copy.
    Json own;
    if (record && record->is_object() && !record->contains("tag")) {
        own = *record;
        own["tag"] = "";
        record = &own;
    }
    n->_tag = "";
    n->setup(record, 3, 1);
    resetOnToggleMode[n] = true;
    n->serializable(record, globalSettings);
    return n;
}

int32_t Global::set_dataType(int32_t type) {
    if (type != Port::TEXT && type != Port::NUMBER_LIST && type != Port::TEXT_LIST) type = Port::NUMBER;
    _dataType = type;
    // Input 1, "get", is left out: it only asks for the value, so its type does not depend on the
    // tag. Ports that do not exist yet are skipped, and the type is still remembered.
    for (auto* port : {inputs.size() > 0 ? inputs[0].get() : nullptr, inputs.size() > 2 ? inputs[2].get() : nullptr,
                       outputs.empty() ? nullptr : outputs[0].get()})
        if (port) port->dataType = type;
    recolorPins();
    return _dataType;
}

void Global::invalidateLinks(int32_t type) {
    // Compares with the type still in force, so a call made after set_dataType or set_tag would
    // find no difference and leave the old links in place.
    if (type == _dataType) return;
    bool deleted = false;
    for (auto* port : {outputs.empty() ? nullptr : outputs[0].get(), inputs.size() > 0 ? inputs[0].get() : nullptr,
                       inputs.size() > 2 ? inputs[2].get() : nullptr}) {
        if (!port) continue;
        auto links = port->links;  // cleanup edits the port's list
        for (const auto& l : links) {
            l->cleanup();
            deleted = true;
        }
    }
    if (deleted) portsChanged();
}

// Works in a fixed order: type the ports, add the tag to the class, register the node, then
// announce the change. Entries under earlier tags are left alone. A null tag returns a static
// empty text, not the tag that is kept.
const std::optional<std::string>& Global::set_tag(const std::optional<std::string>& tag) {
    static const std::optional<std::string> empty = std::string();
    if (!tag) {
        LOG("ERROR - attempted to set null tag.");
        return empty;
    }
    _tag = tag;
    set_dataType(parseTuple(*tag).type);
    auto cls = entityClass.lock();
    if (cls && cls->behaviorComponent) {
        auto& tags = cls->behaviorComponent->globalTags;
        // Checked first, as several nodes of one class may share a tag and the class should list
        // it once.
        if (std::find(tags.begin(), tags.end(), *tag) == tags.end()) tags.push_back(*tag);
    }
    Entry& entry = entryMade(*tag);
    forgetNode(entry, nullptr);
    // Needs the node to be owned by a shared_ptr already, which is why create uses make_shared
    // before any setting is read.
    auto self = std::static_pointer_cast<Global>(shared_from_this());
    auto known = std::find_if(entry.globalEntities.begin(), entry.globalEntities.end(),
                              [&](const auto& p) { return p.first.lock() == self; });
    // Setting the same tag again keeps the existing pair with its objects; a second pair would
    // make the node hear each change twice.
    if (known != entry.globalEntities.end())
        LOG("ERROR - attempted to double-register global '", _id, "' for tag:", *tag);
    else
        entry.globalEntities.emplace_back(self, std::vector<std::weak_ptr<core::Entity>>{});
    // Sent after registration, so a handler that calls registerEntity finds the entry and this
    // node in it.
    if (cls) {
        events::EntityClassEvent changed(events::EntityClassEvent::GLOBAL_CHANGED, true, true);
        cls->dispatchEvent(changed);
    }
    showTitle();
    return _tag;
}

std::string Global::titleText() const { return tagNamePart(); }

void Global::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                      const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // An index outside -1 to 2 is treated like an unknown tag: nothing is stored or sent.
    Entry* entry = index >= -1 && index <= 2 ? entryFor(_tag.value_or("")) : nullptr;
    if (!entry) {
        endProfile();
        return;
    }
    // Stays valid while downstream nodes run, even if they add tags, because map elements do not
    // move.
    Held& held = entry->value;
    const bool live = BuilderState::live;

    if (index == 1 || index == -1) {
        // "get": sends the value as the node's type reads it; the value stays.
        const bool show = liveFor(entity);
        if (_dataType == Port::TEXT) {
            Text t = textOf(held);
            if (show) set_status(t ? *t : std::string("empty"));
            evaluateOutputs(entity, 0, std::nullopt, t ? t : Text(std::string()), nullptr);
        } else if (_dataType == Port::NUMBER) {
            ::logic::Value n = numberOf(held);
            if (show) set_status(n.toText());
            evaluateOutputs(entity, 0, n, std::nullopt, nullptr);
        } else {
            // The stored list itself; with none (or a value that is not a
            // list) a new empty one, which is not stored.
            List l = listOf(held);
            if (!l) l = newList();
            if (show) set_status(joinList(l, ","));
            evaluateOutputs(entity, 0, std::nullopt, std::nullopt, l);
        }
        return;
    }

    if (index == 0) {
        if (_dataType == Port::TEXT) {
            std::string t = text ? *text : value.toText();
            held = t;
            if (live) set_status(t);
            evaluateOutputs(entity, 0, std::nullopt, t, nullptr);
        } else if (_dataType == Port::NUMBER) {
            held = value;
            if (live) set_status(value.toText());
            evaluateOutputs(entity, 0, value, std::nullopt, nullptr);
        } else {
            // Stores the sender's list itself, not a copy, so a later "+" also changes the list
            // the sender holds.
            held = list;
            if (live) set_status(joinList(list, ","));
            evaluateOutputs(entity, 0, std::nullopt, std::nullopt, list);
        }
    } else {  // "+"
        if (_dataType == Port::TEXT) {
            std::string addend = text ? *text : value.toText();
            Text before = textOf(held);
            // Text is appended with no separator: "ab" plus "c" gives "abc". With nothing held,
            // the addend becomes the whole value.
            std::string t = before ? *before + addend : addend;
            held = t;
            if (live) set_status(t);
            evaluateOutputs(entity, 0, std::nullopt, t, nullptr);
        } else if (_dataType == Port::NUMBER) {
            // Only a held number is added to. After a reset to nothing, "+" with 5 therefore
            // stores 5.
            const auto* n = std::get_if<::logic::Value>(&held);
            ::logic::Value sum = n && n->has_value() ? add(*n, value) : value;
            held = sum;
            if (live && liveFor(entity)) set_status(sum.toText());
            evaluateOutputs(entity, 0, sum, std::nullopt, nullptr);
        } else {
            ListItem item = _dataType == Port::NUMBER_LIST ? ListItem(value.value_or(0))
                                                           : ListItem(text ? *text : value.toText());
            List l = listOf(held);
            if (l) {
                l->push_back(std::move(item));  // in place: every holder of the list sees it
            } else {
                l = newList();
                l->push_back(std::move(item));
                held = l;
            }
            if (live) set_status(joinList(l, ","));
            evaluateOutputs(entity, 0, std::nullopt, std::nullopt, l);
        }
    }
    endProfile();
    // Comes last, so this node's own graph has already reacted. The value is read again from the
    // entry, so if that graph changed it, the others are given the newer one.
    evalOtherGlobals(entity);
}

void Global::evalOtherGlobals(const EntityPtr& entity) {
    Entry* entry = entryFor(_tag.value_or(""));
    if (!entry) return;
    // What is passed follows this node's type; the listeners send their own.
    ::logic::Value v;
    Text t;
    List l;
    if (_dataType == Port::NUMBER)
        v = numberOf(entry->value);
    else if (_dataType == Port::TEXT)
        t = textOf(entry->value);
    else
        l = listOf(entry->value);
    // A listener's graph may register, retag or delete: walk a snapshot.
    std::vector<std::pair<std::shared_ptr<Global>, std::vector<EntityPtr>>> pairs;
    // The snapshot holds strong pointers, which keeps its nodes and objects alive during the walk.
    // Anything registered meanwhile is not visited in this round.
    pairs.reserve(entry->globalEntities.size());
    for (const auto& [weakNode, objects] : entry->globalEntities) {
        auto node = weakNode.lock();
        if (!node || node->cleanedUp) continue;
        std::vector<EntityPtr> live;
        live.reserve(objects.size());
        for (const auto& w : objects)
            if (auto o = w.lock(); o && o->entityClass) live.push_back(std::move(o));
        pairs.emplace_back(std::move(node), std::move(live));
    }
    for (const auto& [node, objects] : pairs) {
        for (const auto& o : objects) {
            // Both halves must match: the same object is still signalled through another node of
            // the tag, and this node still signals for its other objects.
            if (o == entity && node.get() == this) continue;
            if (node->cleanedUp || !o->entityClass) continue;  // cleaned up by an earlier listener
            node->evaluate(o, -1, v, t, l);
        }
    }
}

// The value belongs to the tag, so a reset by one node is seen by all nodes sharing it, whatever
// their own version. Version 2 empties it, but only when editing. Elsewhere the stored 0 is not a
// list, so a list node's next "get" sends a new empty one.
void Global::reset(bool editing) {
    const std::string tag = _tag.value_or("");
    Entry* entry = entryFor(tag);
    if (!entry) {
        LOG("ERROR! [Global] no info for tag:", tag);
        return;
    }
    if (version == 2) {
        if (!editing) return;
        entry->value = std::monostate{};
        set_status("");
    } else {
        entry->value = ::logic::Value(0);
        if (editing) set_status("");
    }
}

// Takes the object off the listener lists of this node's current tag; the shared value is not
// touched.
void Global::resetEntity(const EntityPtr& entity) {
    Entry* entry = entryFor(_tag.value_or(""));
    if (!entry) return;
    for (auto& [_, objects] : entry->globalEntities) {
        auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& w) { return w.lock() == entity; });
        if (it != objects.end()) objects.erase(it);
    }
}

void Global::cleanup(Json* removedNodes, Json* removedLinks) {
    // Walks every entry, not just the current tag's, because set_tag leaves the node registered
    // under earlier ones. The entries and their values remain even when their last node goes.
    for (auto& [_, entry] : registry().entries) forgetNode(entry, this);
    LogicNode::cleanup(removedNodes, removedLinks);
}

// --- the registry ---

Global::Tuple Global::parseTuple(const std::string& tag) {
    Tuple out{tag, Port::NUMBER};
    std::optional<std::string> word;
    const size_t colon = tag.find(':');
    if (colon != std::string::npos) {
        out.name = tag.substr(0, colon);
        const size_t next = tag.find(':', colon + 1);
        // The type word ends at a second colon: "score:Text:x" gives the name "score" and the word
        // "Text". With no colon, as in "score", the whole tag is the name, the word stays unset
        // and matches nothing below, so the type is Number.
        word = tag.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
    if (word == "Text")
        out.type = Port::TEXT;
    else if (word == "Number")
        out.type = Port::NUMBER;
    else if (word == "NumberList")
        out.type = Port::NUMBER_LIST;
    else if (word == "TextList")
        out.type = Port::TEXT_LIST;
    else
        LOG("Warning: missing tag type '", word ? *word : std::string("null"), "' assigning Number...");
    return out;
}

std::optional<std::string> Global::tupleForTagName(const std::string& name) {
    // Tags that differ only in type, such as "hp:Number" and "hp:Text", are separate entries with
    // separate values; the one seen first wins here.
    for (const auto& tag : registry().order)
        if (parseTuple(tag).name == name) return tag;
    return std::nullopt;
}

void Global::allTags(std::vector<std::string>& list) {
    for (const auto& tag : registry().order)
        if (!tag.empty()) list.push_back(tag);
}

// Lists the object under each node whose class is the object's own or one it inherits from, so one
// object can listen through several nodes. The tag must already have an entry; this call does not
// create one.
void Global::registerEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag) {
    Entry* entry = entryFor(tag);
    if (!entry) {
        LOG("ERROR - entity tried to register for missing global");
        return;
    }
    if (!entity || !entity->entityClass) return;
    const auto& own = entity->entityClass;
    for (auto& [weakNode, objects] : entry->globalEntities) {
        auto node = weakNode.lock();
        if (!node || node->cleanedUp) continue;
        auto cls = node->entityClass.lock();
        if (!cls || (cls != own && !own->inheritsFrom(cls->get_id()))) continue;
        // Makes repeated registration harmless: an object listed twice would be signalled twice
        // for each change.
        auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& w) { return w.lock() == entity; });
        if (it == objects.end()) objects.push_back(entity);
    }
}

void Global::unregisterEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag) {
    Entry* entry = entryFor(tag);
    if (!entry) {
        LOG("ERROR - entity tried to unregister for missing global");
        return;
    }
    for (auto& [_, objects] : entry->globalEntities) {
        auto it = std::find_if(objects.begin(), objects.end(), [&](const auto& w) { return w.lock() == entity; });
        // One erase per list is enough, since registerEntity does not list an object twice under a
        // node.
        if (it != objects.end()) objects.erase(it);
    }
}

void Global::dumpGlobals() {
    LOG("======== GLOBAL ENVIRONMENT ========");
    for (const auto& tag : registry().order) {
        // `at` throws for a missing key, so it relies on entryMade adding each tag to both
        // containers.
        const Entry& entry = registry().entries.at(tag);
        LOG(" tag: '", tag, "'");
        Text t = textOf(entry.value);
        LOG(" val: '", t ? *t : std::string("null"), "'");
        for (const auto& [weakNode, objects] : entry.globalEntities) {
            auto node = weakNode.lock();
            LOG("    => global:", node ? node->toString() : std::string("null"));
            for (const auto& w : objects)
                if (auto o = w.lock()) LOG("        -> entity:", o->toString());
        }
    }
}

Global::Entry* Global::entryFor(const std::string& tag) {
    auto& entries = registry().entries;
    // Uses find, not the [] operator, so asking about an unknown tag does not create an entry for
    // it.
    auto it = entries.find(tag);
    return it == entries.end() ? nullptr : &it->second;
}

std::vector<std::shared_ptr<core::Entity>> Global::entitiesFor(const std::string& tag) {
    std::vector<std::shared_ptr<core::Entity>> out;
    Entry* entry = entryFor(tag);
    if (!entry) return out;
    for (const auto& [_, objects] : entry->globalEntities)
        for (const auto& w : objects)
            if (auto o = w.lock(); o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    return out;
}

void Global::resetForTests() {
    // Both containers are emptied together to keep them in step; pointers obtained from entryFor
    // are invalid afterwards.
    registry().entries.clear();
    registry().order.clear();
}

}  // namespace logic::logic
