#pragma once
// Stand-in for the Global node's registry of served objects: which placed
// objects each global-value tag serves. The logic-node library replaces it.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace core {
class Entity;
}

namespace logic::logic {

class Global {
public:
    static void registerEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag);
    static void unregisterEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag);
    // The objects served under the tag, in registration order.
    static std::vector<std::shared_ptr<core::Entity>> entitiesFor(const std::string& tag);
    static void resetForTests();

private:
    static std::map<std::string, std::vector<std::weak_ptr<core::Entity>>>& served();
};

}  // namespace logic::logic
