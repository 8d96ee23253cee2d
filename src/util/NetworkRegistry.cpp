#include "util/NetworkRegistry.h"

namespace util {

std::shared_ptr<NetworkRegistry>& NetworkRegistry::slot() {
    static std::shared_ptr<NetworkRegistry> instance;
    return instance;
}

std::shared_ptr<NetworkRegistry> NetworkRegistry::get_instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<NetworkRegistry>();
    return s;
}

void NetworkRegistry::resetInstance() { slot().reset(); }

void NetworkRegistry::registerEntity(const std::shared_ptr<core::Entity>& entity) {
    entities.insert_or_assign(entity, Role::Registered);
}

void NetworkRegistry::unregisterEntity(const std::shared_ptr<core::Entity>& entity) { entities.erase(entity); }

void NetworkRegistry::setPawn(const std::shared_ptr<core::Entity>& entity) { entities.insert_or_assign(entity, Role::Pawn); }

void NetworkRegistry::setShared(const std::shared_ptr<core::Entity>& entity) {
    entities.insert_or_assign(entity, Role::Shared);
}

}  // namespace util
