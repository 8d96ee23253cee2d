/*
 * Reads one property of a target object and sends it through an output typed to match. set_prop
 * turns the chosen name into a reading number and, for a custom property, a full tag; evaluate
 * finds the target, calls extract and converts the result. A target id below 1 means the
 * evaluating object. Other ids are looked up in the current level and cached in states as weak
 * references.
 */
#include "logic/properties/Extractor.h"

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/properties/CustomProperty.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "util/Numbers.h"

namespace logic::properties {

// A name's position is its reading number, the one extract switches on, so the entries and the
// cases must keep the same order. The last, "name", is typed as text and the others as numbers.
const std::array<const char*, Extractor::MAX_PROPS + 1> Extractor::availableProps = {
    "x", "y", "alpha", "rotation", "x velocity", "y velocity", "x scale", "y scale", "starting value", "id", "name"};

namespace {
// set_prop uses targetId to pick the class whose tags it searches, so the id has to be in place
// before prop is set.
const Node::Setting extractorSettings[] = {
    {"targetId", [](const Node& n) { return Node::Json(static_cast<const Extractor&>(n).targetId); },
     [](Node& n, const Node::Json& v) { static_cast<Extractor&>(n).targetId = util::loose::toInt(v); }},
    {"prop",
     [](const Node& n) {
         const auto& p = static_cast<const Extractor&>(n).get_prop();
         return p ? Node::Json(*p) : Node::Json();
     },
     [](Node& n, const Node::Json& v) { static_cast<Extractor&>(n).set_prop(util::loose::toText(v)); }},
};
}  // namespace

std::shared_ptr<Extractor> Extractor::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Extractor>(cls);
    node->frame(PATH, "Extractor", "external.png", {"extract"}, {"value"}, record);
    node->serializable(record, extractorSettings);
    node->updateStatus();
    resetOnToggleMode[node] = true;
    return node;
}

// Built-in names are tried first, so a custom property called "x" reads the position. A custom
// "hp" registered as "hp:Text" gives output type 1, and the whole tag becomes the key that extract
// uses.
const std::optional<std::string>& Extractor::set_prop(const std::optional<std::string>& prop) {
    _prop = prop;
    set_dataType(2);
    if (!prop) return _prop;
    for (int32_t i = 0; i <= MAX_PROPS; ++i) {
        if (*prop != availableProps[i]) continue;
        extractFunc = i;
        if (i == MAX_PROPS) set_dataType(1);
        return _prop;
    }
    LOG("Selected custom prop:", *prop);
    auto cls = entityClass.lock();
    // With a target id, tags are searched from the target's class; if the target is not found, the
    // node's own class is used.
    if (targetId >= 1) {
        LOG("find target class");
        if (auto target = cacheTargetEntity(); target && target->entityClass) {
            cls = target->entityClass;
            LOG("target class found:", cls->get_name() ? *cls->get_name() : std::string("null"));
        }
    }
    auto tag = cls ? CustomProperty::tupleForTagName(cls, *prop) : std::nullopt;
    if (!tag) {
        LOG("ERROR - no type found for custom prop:", *prop);
        return _prop;
    }
    set_dataType(CustomProperty::parseTuple(*tag).type);
    extractFunc = CUSTOM_READING;
    customPropTuple = tag;
    return _prop;
}

// An unchanged type returns at once and keeps the links. A changed one removes the output's links,
// which were made for the old type.
int32_t Extractor::set_dataType(int32_t type) {
    if (type == _dataType) return _dataType;
    _dataType = type == 1 || type == 3 || type == 4 ? type : 2;
    if (!outputs.empty()) {
        outputs[0]->dataType = _dataType;
        auto links = outputs[0]->links;
        for (const auto& link : links) link->cleanup();
    }
    portsChanged();
    return _dataType;
}

void Extractor::invalidateLinks() {
    if (outputs.empty()) return;
    auto links = outputs[0]->links;
    for (const auto& link : links) link->cleanup();
    portsChanged();
}

void Extractor::updateStatus() {
    LOG("UPDATE EXTRACTOR STATUS ID:", targetId);
    if (!_prop)
        set_status("");
    else
        set_status((targetId != 0 ? "other " : "this ") + *_prop);
}

// Tries the cache, then scans the level's objects by id. Only hits are cached, so an id that is
// not found is searched for again on the next call.
Node::EntityPtr Extractor::cacheTargetEntity() {
    auto cached = states.find(targetId);
    if (cached != states.end()) {
        if (auto alive = cached->second.lock()) return alive;
        // A gone object is not found; look in the level again.
        states.erase(cached);
    }
    const auto& level = game::World::get_instance()->get_currentLevel();
    if (!level) return nullptr;
    for (const auto& [key, e] : level->entities) {
        if (e && e->get_id() == targetId) {
            states[targetId] = e;
            return e;
        }
    }
    return nullptr;
}

ObjectValue Extractor::extract(core::Entity& target) {
    auto origin = [&]() {
        if (target.physics || !target.runTimePos) return target.get_fastOrigin();
        return *target.runTimePos;
    };
    // The pointer leads to velocityCache, which the next velocity reading overwrites. Without
    // physics both velocities read as 0.
    auto velocity = [&]() -> const math::Vector2D* {
        if (!target.physics) {
            LOG("ERROR: missing physics, cannot extract velocity");
            return nullptr;
        }
        target.physics->getLinearVelocity(velocityCache);
        return &velocityCache;
    };
    // Alpha and scale are read as whole percentages: an alpha of 0.5 gives 50 and a scale of 1.5
    // gives 150.
    switch (extractFunc) {
        case 0: return double(whole(origin().x));
        case 1: return double(whole(origin().y));
        case 2: {
            // A target without a sprite reads as invisible.
            const auto& image = target.get_image();
            return double(image ? whole(image->get_alpha() * 100) : 0);
        }
        case 3: return double(target.get_rot());
        case 4: {
            const auto* vel = velocity();
            return vel ? vel->x : 0.0;
        }
        case 5: {
            const auto* vel = velocity();
            return vel ? vel->y : 0.0;
        }
        case 6: return double(whole(target.currentScale.x * 100));
        case 7: return double(whole(target.currentScale.y * 100));
        case 8: return target.startValue;
        case 9: return double(target.get_id());
        case 10: return target.name;
        default: break;
    }
    // The custom reading looks under the whole tag. No map, no entry or an empty entry ends in the
    // default for the output type: empty text, a new empty list or 0.
    const ObjectValue* found = nullptr;
    if (target.customProps && customPropTuple) {
        auto it = target.customProps->find(*customPropTuple);
        if (it != target.customProps->end()) found = &it->second;
    }
    if (found && !std::holds_alternative<std::monostate>(*found)) return *found;
    LOG("Extracted null custom prop");
    if (_dataType == 1) return std::string();
    if (_dataType == 3 || _dataType == 4) return std::make_shared<std::vector<ListItem>>();
    return 0.0;
}

void Extractor::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    EntityPtr target = targetId < 1 ? entity : cacheTargetEntity();
    if (!target) {
        LOG("ERROR! unable to locate target ", targetId);
        endProfile();
        return;
    }
    // No property has been resolved yet. Nothing is sent, so the timing is ended before returning.
    if (extractFunc == NO_READING) {
        LOG("ERROR - no extractor function defined");
        endProfile();
        return;
    }
    ObjectValue r = extract(*target);
    // The value held may differ from the output type, so it is checked first. For a text output a
    // number is turned into its text, and other kinds give empty text.
    switch (_dataType) {
        case 1: {
            std::string t;
            if (const auto* s = std::get_if<std::string>(&r))
                t = *s;
            else if (const auto* d = std::get_if<double>(&r))
                t = util::numberToText(*d);
            fire(entity, index, std::nullopt, t, list);
            break;
        }
        case 2: {
            const auto* d = std::get_if<double>(&r);
            fire(entity, index, d ? Value(*d) : Value(0.0), text, list);
            break;
        }
        case 3:
        case 4: {
            // The list goes out by pointer, so a receiver gets the object's own stored list and
            // not a copy.
            const auto* l = std::get_if<List>(&r);
            fire(entity, index, std::nullopt, std::nullopt, l ? *l : nullptr);
            break;
        }
        default:
            LOG("ERROR - cannot extract data type:", _dataType);
    }
}

// Drops the cached targets, so the next signal looks them up in the level again.
void Extractor::reset(bool editing) {
    states.clear();
    Node::reset(editing);
}

void Extractor::resetEntity(const EntityPtr& entity) {
    if (entity) states.erase(entity->get_id());
}

}  // namespace logic::properties
