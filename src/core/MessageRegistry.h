#pragma once
// A level's directory of message recipients: which object with a given id
// listens for a message name, and which objects of a given class (or of a class
// descending from it) do. Objects are filed when they join the level and taken
// out when they leave; an object's `messagesRegistered` mark guards against
// filing it twice.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace core {
class Entity;
}

namespace util {

class MessageRegistry {
public:
    using EntityPtr = std::shared_ptr<core::Entity>;
    using ClassMap = std::map<int32_t, std::vector<EntityPtr>>;

    std::map<std::string, std::map<int32_t, EntityPtr>> messageEntities;
    std::map<std::string, ClassMap> messageClasses;

    void registerAllMailboxes(const EntityPtr& entity);
    void unregisterAllMailboxes(const EntityPtr& entity);

    void registerEntity(const EntityPtr& entity, const std::string& name);
    void registerClass(const EntityPtr& entity, int32_t classId, const std::string& name);
    // Appends the message names and then the id of each ancestor of the
    // object's class, nearest first.
    template <class OnName, class OnClass>
    void forEachMailboxKey(const EntityPtr& entity, OnName onName, OnClass onClass) const;
    void collectAncestors(const EntityPtr& entity, std::vector<std::string>& names, std::vector<int32_t>& ids) const;
    void unregisterEntity(const EntityPtr& entity, const std::string& name);
    void unregisterClass(const EntityPtr& entity, int32_t classId, const std::string& name);
    static void removeFromClassRegistry(ClassMap& classMap, int32_t classId, const EntityPtr& entity);

    // Null when nothing is filed under the id for the name.
    EntityPtr entityByIdForMsg(int32_t id, const std::string& name) const;
    // Writes the recipients into the first n slots of the buffer and returns n;
    // later slots keep what they held. Senders iterate their own copy, so
    // deliveries that re-file objects do not disturb them.
    int32_t entitiesByClassIdForMsg(int32_t classId, const std::string& name, std::vector<EntityPtr>& buffer) const;

    void cleanup();
    void dump() const;
};

}  // namespace util
