/*
 * Keeps two indexes of message recipients, one by message name and object id, the other by message
 * name and class id. Registering and unregistering share one walk over the keys that an object's
 * class and its ancestors yield, so both touch the same entries as long as mailboxes, parent links
 * and ids do not change in between. Lookups only read the indexes and treat an unknown name or id
 * as no recipient. The indexes hold shared pointers, so a filed object stays alive at least until
 * it is taken out or cleanup() runs.
 */
#include "core/MessageRegistry.h"

#include <algorithm>

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "util/Log.h"
#include "core/MailboxList.h"

namespace util {

namespace {

// The message names of a class's mailboxes, in the list's key order.
void appendNames(const core::EntityClass& cls, std::vector<std::string>& names) {
    if (!cls.mailboxes) return;
    for (const auto& [name, _] : cls.mailboxes->boxMap) names.push_back(name);
}

}  // namespace

// Example: class 7 listens for "hit" and its parent, class 3, for "die". The calls are
// onName(hit), onClass(7, hit), onClass(3, hit) and onClass(3, die); "die" reaches neither onName
// nor class 7. The entity must not be null, which both callers check first.
template <class OnName, class OnClass>
void MessageRegistry::forEachMailboxKey(const EntityPtr& entity, OnName onName, OnClass onClass) const {
    auto cls = entity->entityClass;
    if (!cls) return;
    // The object's own class listens under its own names; ancestors under
    // every name the object answers to.
    std::vector<std::string> names;
    std::vector<int32_t> ids;
    appendNames(*cls, names);
    for (const auto& name : names) {
        onName(name);
        onClass(cls->get_id(), name);
    }
    collectAncestors(entity, names, ids);
    for (int32_t id : ids)
        for (const auto& name : names) onClass(id, name);
}

void MessageRegistry::registerAllMailboxes(const EntityPtr& entity) {
    if (!entity || entity->messagesRegistered) return;
    forEachMailboxKey(
        entity, [&](const std::string& name) { registerEntity(entity, name); },
        [&](int32_t id, const std::string& name) { registerClass(entity, id, name); });
    entity->messagesRegistered = true;
}

void MessageRegistry::unregisterAllMailboxes(const EntityPtr& entity) {
    if (!entity || !entity->messagesRegistered) return;
    forEachMailboxKey(
        entity, [&](const std::string& name) { unregisterEntity(entity, name); },
        [&](int32_t id, const std::string& name) { unregisterClass(entity, id, name); });
    entity->messagesRegistered = false;
}

void MessageRegistry::registerEntity(const EntityPtr& entity, const std::string& name) {
    // A second object with the same id replaces the first under this name.
    messageEntities[name].insert_or_assign(entity->get_id(), entity);
}

void MessageRegistry::registerClass(const EntityPtr& entity, int32_t classId, const std::string& name) {
    auto& list = messageClasses[name][classId];
    // A name shared by a class and its ancestor comes up twice in the walk; without this check the
    // object would be listed twice for one message.
    if (std::find(list.begin(), list.end(), entity) == list.end()) list.push_back(entity);
}

void MessageRegistry::collectAncestors(const EntityPtr& entity, std::vector<std::string>& names,
                                       std::vector<int32_t>& ids) const {
    if (!entity || !entity->entityClass) return;
    for (auto cls = entity->entityClass->parent.lock(); cls; cls = cls->parent.lock()) {
        appendNames(*cls, names);
        ids.push_back(cls->get_id());
    }
}

void MessageRegistry::unregisterEntity(const EntityPtr& entity, const std::string& name) {
    auto it = messageEntities.find(name);
    if (it != messageEntities.end()) it->second.erase(entity->get_id());
}

void MessageRegistry::unregisterClass(const EntityPtr& entity, int32_t classId, const std::string& name) {
    auto it = messageClasses.find(name);
    if (it != messageClasses.end()) removeFromClassRegistry(it->second, classId, entity);
}

void MessageRegistry::removeFromClassRegistry(ClassMap& classMap, int32_t classId, const EntityPtr& entity) {
    auto it = classMap.find(classId);
    if (it == classMap.end()) return;
    auto& list = it->second;
    auto hit = std::find(list.begin(), list.end(), entity);
    // For a repeated name the second removal finds nothing and changes nothing.
    if (hit != list.end()) list.erase(hit);
}

MessageRegistry::EntityPtr MessageRegistry::entityByIdForMsg(int32_t id, const std::string& name) const {
    auto it = messageEntities.find(name);
    if (it == messageEntities.end()) return nullptr;
    auto hit = it->second.find(id);
    return hit == it->second.end() ? nullptr : hit->second;
}

int32_t MessageRegistry::entitiesByClassIdForMsg(int32_t classId, const std::string& name,
                                                 std::vector<EntityPtr>& buffer) const {
    auto it = messageClasses.find(name);
    if (it == messageClasses.end()) return 0;
    auto hit = it->second.find(classId);
    if (hit == it->second.end()) return 0;
    const auto& list = hit->second;
    // The buffer only grows, so callers must go by the returned count: with 2 recipients and a
    // buffer of 5, the result is 2 and slots 2 to 4 still hold earlier pointers.
    if (buffer.size() < list.size()) buffer.resize(list.size());
    std::copy(list.begin(), list.end(), buffer.begin());
    return static_cast<int32_t>(list.size());
}

void MessageRegistry::cleanup() {
    // The objects' messagesRegistered marks are not touched here, so an object still marked has to
    // pass through unregisterAllMailboxes before it can be filed again.
    messageEntities = {};
    messageClasses = {};
}

void MessageRegistry::dump() const {
    LOG("*** ENTITIES ***");
    for (const auto& [name, byId] : messageEntities) {
        LOG("    MESSAGE: '", name, "'");
        for (const auto& [id, entity] : byId) LOG("     => [", id, "] ", entity->name);
    }
    LOG("***  CLASSES ***");
    for (const auto& [name, byClass] : messageClasses) {
        LOG("    MESSAGE:'", name, "'");
        for (const auto& [classId, list] : byClass) {
            std::string line = str("        [", classId, "]");
            for (const auto& entity : list) line += str(" <", entity->get_id(), " ", entity->name, ">");
            LOG(line);
        }
    }
}

}  // namespace util
