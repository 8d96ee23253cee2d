#pragma once
// The Global node and the registry of global values. A global value is one
// value shared by the whole game for the whole run, named by a tag
// "name:Type" (Type one of Text, Number, NumberList, TextList; anything else
// is a Number). "set" replaces it, "+" adds to it, "get" sends it on; after a
// change every Global node of the tag sends the new value out for every object
// listening through it, the changing pair excepted.
//
// The registry lives for the run: a tag, once seen, keeps its entry, and a node
// stays registered under every tag it was given. Nodes and objects are held
// weakly and skipped once cleaned up, so a deleted node or a destroyed object
// is never signalled; a node leaves every tag's list when it is cleaned up,
// and a list drops nodes already gone when another registers, so nodes read
// and discarded over a long session leave nothing behind. Placed objects register through their class's
// `globalTags` (core::Entity); every call comes from the frame loop or the
// editor, and a broadcast walks a snapshot, so a listener's graph may change
// the registry.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "logic/Port.h"
#include "logic/logic/LogicNode.h"

namespace logic::logic {

class Global : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Global";

    // A tag split: its name and the data type its type word gives.
    struct Tuple {
        std::string name;
        int32_t type;
    };
    // A global value: nothing yet, a number, a text or a shared list.
    using Held = std::variant<std::monostate, ::logic::Value, std::string, List>;
    // One tag's registry entry: its nodes in the order they registered, each
    // with the objects listening through it, and the value.
    struct Entry {
        std::vector<std::pair<std::weak_ptr<Global>, std::vector<std::weak_ptr<core::Entity>>>> globalEntities;
        Held value;
    };

    using LogicNode::LogicNode;
    static std::shared_ptr<Global> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Reset rule: 2 keeps the value on a reset while playing; any other
    // version puts the integer 0 in it on every reset.
    int32_t version = 1;

    int32_t get_dataType() const { return _dataType; }
    // Keeps 1, 3 and 4, makes anything else 2; retypes "set", "+" and "out".
    int32_t set_dataType(int32_t type);
    // Before a change of type: deletes the links of "set", "+" and "out".
    void invalidateLinks(int32_t type);
    // Registers the node under the tag (null is refused, the tag kept).
    const std::optional<std::string>& set_tag(const std::optional<std::string>& tag) override;
    // The tag's name part, or the node's name when that is empty.
    std::string titleText() const override;

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    // Every other (node, object) pair of the tag hears a "get".
    void evalOtherGlobals(const EntityPtr& entity);
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
    // Leaves the lists of every tag, then the base clean-up.
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

    // --- the registry ---
    static Tuple parseTuple(const std::string& tag);
    // The first tag (in registry order) whose name is `name`.
    static std::optional<std::string> tupleForTagName(const std::string& name);
    // Appends every non-empty tag.
    static void allTags(std::vector<std::string>& list);
    static void registerEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag);
    static void unregisterEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag);
    static void dumpGlobals();
    // The tag's entry, or null.
    static Entry* entryFor(const std::string& tag);
    // The live objects listed under any node of the tag, each once, in order.
    static std::vector<std::shared_ptr<core::Entity>> entitiesFor(const std::string& tag);
    // Forgets every tag (between tests; a run never empties it).
    static void resetForTests();

private:
    int32_t _dataType = Port::NUMBER;
};

}  // namespace logic::logic
