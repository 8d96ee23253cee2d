#pragma once
// Stand-in for the behaviour set of one object class: only the fields and
// calls that object classes and placed objects use. The behaviour-graph
// engine replaces it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace core {
class EntityClass;
}
namespace logic {
class Node;
}

namespace model {

class BehaviorComponent {
public:
    explicit BehaviorComponent(std::weak_ptr<core::EntityClass> entityClass) : entityClass(std::move(entityClass)) {}

    std::weak_ptr<core::EntityClass> entityClass;
    int32_t id = 0;
    int32_t version = 0;
    std::map<std::shared_ptr<logic::Node>, bool> nodes;
    // The class's behaviour keeps running while the world is paused.
    bool runWhenPaused = false;
    // "name:type" of each global value the behaviour uses.
    std::vector<std::string> globalTags;
    // Counts calls of save, so callers can be checked without a back end.
    int32_t saveCount = 0;

    // Trigger order (editor x, then y) for the class's triggers and mailboxes.
    void sortTriggers(core::EntityClass& entityClass);
    void save(int32_t classId);
    void cleanup();
};

}  // namespace model
