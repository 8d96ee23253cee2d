#pragma once
// Turns a saved behaviour into the behaviour graph of one object class: one
// node per record, ports registered under their ids, links joined again, all
// kept in the class's behaviour set. Reads the current shape
// {"data": {"behavior": ...}}, the older {"behavior": ...} and legacy schemas
// (numeric ids, explicit port ids), which get fresh ids as they are read.

#include <nlohmann/json.hpp>

namespace core {

class EntityClass;

class BehaviorReader {
public:
    using Json = nlohmann::ordered_json;

    // Most nodes one class's behaviour may hold. A larger one (with the nodes
    // already there, when pasting) is refused whole, with one log line.
    static constexpr size_t MAX_NODES = 5000;

    // The behaviour record of a reply, or null when it has none.
    static const Json* behaviorOf(const Json& reply);
    // Reads a loaded reply into the class. False (logged) when the reply
    // carries neither "data" nor "behavior"; nothing is read then.
    static bool read(EntityClass& entityClass, const Json& reply);
    // `append` adds pasted content under fresh ids and records one undo entry;
    // otherwise the class is being loaded and keeps the saved ids.
    static void addBehaviorsFromJSON(EntityClass& entityClass, const Json& json, bool append = false);
};

}  // namespace core
