/*
 * Keeps typed values in a map on the placed object and reads or extends them as signals arrive.
 * set_tag does the setup: it parses the tag, types the ports, registers the tag with the class's
 * behaviour component and updates the title. evaluate then branches on the input and the type, and
 * remembers the objects it touched so that reset can empty their maps. The static helpers climb
 * from a class through its parents to turn a bare name back into a registered tag.
 */
#include "logic/properties/CustomProperty.h"

#include "appstate/BuilderState.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace logic::properties {

namespace {
const Node::Setting customPropertySettings[] = {
    {"tag",
     [](const Node& n) {
         const auto& tag = n.get_tag();
         return tag ? Node::Json(*tag) : Node::Json("");
     },
     [](Node& n, const Node::Json& v) { n.set_tag(util::loose::toText(v).value_or("")); }},
};

std::string valueText(const Value& value) { return value ? util::numberToText(*value) : "null"; }

std::string joined(const List& list) { return list ? logic::joinList(list, ",") : "null"; }
}  // namespace

std::shared_ptr<CustomProperty> CustomProperty::make(const std::weak_ptr<core::EntityClass>& cls,
                                                     const Json* record) {
    auto node = std::make_shared<CustomProperty>(cls);
    // The caller's record is const, so a missing or null tag is filled in on a copy. The copy is
    // declared out here because record points into it until serializable has run.
    std::optional<Json> fixed;
    if (record && record->is_object()) {
        auto it = record->find("tag");
        if (it == record->end() || it->is_null()) {
            fixed = *record;
            (*fixed)["tag"] = "";
            record = &*fixed;
        }
    }
    node->_tag = std::string();
    node->frame(PATH, "Object Value", "tag_green.png", {"set", "get", "+"}, {"out"}, record);
    resetOnToggleMode[node] = true;
    node->serializable(record, customPropertySettings);
    return node;
}

// A null tag is refused and the stored one kept; the static empty string is there because a
// reference must be returned. With "score:Number" the type becomes 2 and the whole tag joins the
// class's list once.
const std::optional<std::string>& CustomProperty::set_tag(const std::optional<std::string>& tag) {
    static const std::optional<std::string> empty = std::string();
    if (!tag) {
        LOG("ERROR - attempted to set null tag.");
        return empty;
    }
    _tag = tag;
    auto tuple = parseTuple(*tag);
    set_dataType(tuple.type);
    auto cls = entityClass.lock();
    if (!tag->empty() && cls && cls->behaviorComponent) {
        auto& tags = cls->behaviorComponent->customProps;
        if (std::find(tags.begin(), tags.end(), *tag) == tags.end()) tags.push_back(*tag);
    }
    showTitle();
    return _tag;
}

std::string CustomProperty::titleText() const { return tagNamePart(); }

void CustomProperty::onTilemapReady(display::Event& event) {
    Node::onTilemapReady(event);
    // A tag without its type word says so again when the node is drawn.
    parseTuple(_tag.value_or(""));
}

// Types other than 1, 3 and 4 become 2, so 7 is stored as 2. Inputs 0 and 2 and output 0 carry the
// value and take its type; input 1 only asks for it.
int32_t CustomProperty::set_dataType(int32_t type) {
    _dataType = type == 1 || type == 3 || type == 4 ? type : 2;
    for (auto* port : {inputs.size() > 0 ? inputs[0].get() : nullptr, inputs.size() > 2 ? inputs[2].get() : nullptr,
                       outputs.size() > 0 ? outputs[0].get() : nullptr})
        if (port) port->dataType = _dataType;
    recolorPins();
    return _dataType;
}

// Call this before set_dataType: the new type is compared with the current one, and an equal type
// keeps the links.
void CustomProperty::invalidateLinks(int32_t type) {
    if (type == _dataType) return;
    for (auto* port : {outputs.size() > 0 ? outputs[0].get() : nullptr, inputs.size() > 0 ? inputs[0].get() : nullptr,
                       inputs.size() > 2 ? inputs[2].get() : nullptr}) {
        if (!port) continue;
        auto links = port->links;
        for (const auto& link : links) link->cleanup();
    }
    portsChanged();
}

bool CustomProperty::watching(const EntityPtr&) {
    // No behaviour window follows one object in this build.
    return true;
}

void CustomProperty::setLiveStatus(const std::string& text, bool anyObject, const EntityPtr& entity) {
    if (!BuilderState::live) return;
    if (anyObject || watching(entity)) set_status(text);
}

void CustomProperty::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                              const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) return endProfile();
    // The map is made on first use. The object is noted before the index is checked, so reset
    // covers it in either case.
    if (!entity->customProps) entity->customProps.emplace();
    entities[entity] = true;
    if (index < 0 || index > 2) return endProfile();
    auto& values = *entity->customProps;
    static const std::string none;
    // The whole tag is the key, so "hp:Number" and "hp:Text" are two separate values on one
    // object.
    const std::string& key = _tag ? *_tag : none;
    auto found = values.find(key);
    ObjectValue* stored = found == values.end() ? nullptr : &found->second;

    if (index == 0) {
        if (_dataType == 1) {
            // A set without text stores the number's text, or the word "null" when there is no
            // number either.
            std::string t = text ? *text : valueText(value);
            values[key] = t;
            if (BuilderState::live) setLiveStatus(t, true, entity);
        } else if (_dataType == 2) {
            values[key] = value ? ObjectValue(*value) : ObjectValue();
            if (BuilderState::live) setLiveStatus(valueText(value), true, entity);
        } else {
            values[key] = list;
            if (BuilderState::live) setLiveStatus(joined(list), true, entity);
        }
        // A set fires nothing, so its timing ends here.
        endProfile();
        return;
    }

    // A get leaves the map unchanged. A missing value, or one of another type, is sent as empty
    // text, 0 or a new empty list, according to the node's type.
    if (index == 1) {
        if (_dataType == 1) {
            const auto* t = stored ? std::get_if<std::string>(stored) : nullptr;
            if (BuilderState::live) setLiveStatus(t ? *t : "empty", false, entity);
            evaluateOutputs(entity, 0, std::nullopt, t ? *t : std::string(), nullptr);
        } else if (_dataType == 2) {
            const auto* d = stored ? std::get_if<double>(stored) : nullptr;
            if (BuilderState::live) setLiveStatus(d ? util::numberToText(*d) : "0", false, entity);
            evaluateOutputs(entity, 0, d ? *d : 0.0, std::nullopt, nullptr);
        } else {
            const auto* l = stored ? std::get_if<List>(stored) : nullptr;
            List out = l && *l ? *l : std::make_shared<std::vector<ListItem>>();
            if (BuilderState::live) setLiveStatus(l ? joined(*l) : "null", false, entity);
            evaluateOutputs(entity, 0, std::nullopt, std::nullopt, out);
        }
        return;
    }

    // "+": add to what is stored and send the result.
    if (_dataType == 1) {
        std::string addend = text ? *text : valueText(value);
        const auto* t = stored ? std::get_if<std::string>(stored) : nullptr;
        // The new string is built before the write because t points at the stored one. Stored "ab"
        // plus "c" stores and sends "abc".
        std::string next = t ? *t + addend : addend;
        values[key] = next;
        if (BuilderState::live) setLiveStatus(next, true, entity);
        evaluateOutputs(entity, 0, std::nullopt, next, nullptr);
    } else if (_dataType == 2) {
        const auto* d = stored ? std::get_if<double>(stored) : nullptr;
        // Stored 5 and incoming 3 give 8. With no number stored, the incoming value is taken as it
        // is, so a null is stored as an empty value and sent as null.
        Value next = d ? Value(*d + number(value)) : value;
        values[key] = next ? ObjectValue(*next) : ObjectValue();
        if (BuilderState::live) setLiveStatus(valueText(next), false, entity);
        evaluateOutputs(entity, 0, next, std::nullopt, nullptr);
    } else {
        auto* l = stored ? std::get_if<List>(stored) : nullptr;
        // A stored list is extended in place, so other holders of it see the new item; otherwise a
        // new list is started. Type 3 adds a number, type 4 a text.
        List target = l && *l ? *l : std::make_shared<std::vector<ListItem>>();
        if (_dataType == 3)
            target->emplace_back(number(value));
        else
            target->emplace_back(text.value_or(""));
        values[key] = target;
        if (BuilderState::live) setLiveStatus(joined(target), true, entity);
        evaluateOutputs(entity, 0, std::nullopt, std::nullopt, target);
    }
}

// Empties the whole map of each remembered object, values under other tags included. Objects
// already gone are skipped.
void CustomProperty::reset(bool editing) {
    for (auto& [weak, _] : entities)
        if (auto e = weak.lock(); e && e->customProps) e->customProps->clear();
    entities.clear();
    Node::reset(editing);
    if (BuilderState::live) set_status("");
}

void CustomProperty::resetEntity(const EntityPtr& entity) {
    if (entity && entity->customProps) entity->customProps->clear();
    if (BuilderState::live && watching(entity)) set_status("");
}

// "score:Number" splits at position 5 and the next piece starts at 6. Pieces past the second are
// ignored, so "a:b:Text" has the name "a" and the unknown type "b", which falls back to Number. An
// empty tag gives an empty name, not a missing one.
CustomProperty::Tuple CustomProperty::parseTuple(const std::string& tag) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = tag.find(TAG_SEPARATOR, start);
        pieces.push_back(tag.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    Tuple tuple;
    if (!pieces.empty()) tuple.name = pieces[0];
    std::optional<std::string> type = pieces.size() > 1 ? std::optional<std::string>(pieces[1]) : std::nullopt;
    if (type == "Text")
        tuple.type = 1;
    else if (type == "Number")
        tuple.type = 2;
    else if (type == "NumberList")
        tuple.type = 3;
    else if (type == "TextList")
        tuple.type = 4;
    else
        LOG("Warning: missing tag type '", type ? *type : "null", "' assigning Number...");
    return tuple;
}

// Compares parsed names and returns the whole tag: "hp" finds "hp:Text" on the class before
// "hp:Number" on its parent.
std::optional<std::string> CustomProperty::tupleForTagName(const std::shared_ptr<core::EntityClass>& cls,
                                                           const std::string& name) {
    // Parents are linked only while the tree stays a tree, so the walk ends.
    for (auto c = cls; c; c = c->parent.lock()) {
        if (!c->behaviorComponent) continue;
        for (const auto& tag : c->behaviorComponent->customProps)
            if (parseTuple(tag).name == name) return tag;
    }
    return std::nullopt;
}

// Whole tags are compared, so "hp:Number" and "hp:Text" are both listed.
void CustomProperty::allTags(const std::shared_ptr<core::EntityClass>& cls, std::vector<std::string>& list) {
    // A class without behaviours between them hides none of its ancestors' names.
    for (auto c = cls; c; c = c->parent.lock()) {
        if (!c->behaviorComponent) continue;
        for (const auto& tag : c->behaviorComponent->customProps)
            if (std::find(list.begin(), list.end(), tag) == list.end()) list.push_back(tag);
    }
}

}  // namespace logic::properties
