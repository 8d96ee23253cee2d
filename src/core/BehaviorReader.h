#pragma once
// Where a behaviour reply enters an object class. The reply's behaviour record
// is found in any of its shapes ({"data": {"behavior": ...}} or the older
// {"behavior": ...}) and handed to the installed graph reader, which builds the
// nodes and links.

#include <functional>

#include <nlohmann/json.hpp>

namespace core {

class EntityClass;

class BehaviorReader {
public:
    using Json = nlohmann::ordered_json;
    // Builds the class's graph from the whole reply (installed by the
    // behaviour-graph engine).
    using Read = std::function<void(EntityClass& entityClass, const Json& reply)>;
    static Read graphReader;

    // The behaviour record of a reply, or null when it has none.
    static const Json* behaviorOf(const Json& reply);
    // False when the reply carries no behaviour; nothing is read then.
    static bool read(EntityClass& entityClass, const Json& reply);
};

}  // namespace core
