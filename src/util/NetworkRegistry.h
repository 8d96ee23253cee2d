#pragma once
// Stand-in for the multiplayer registry of networked objects: which objects are
// registered, and which are player or shared objects. The multiplayer layer
// replaces it.

#include <cstdint>
#include <map>
#include <memory>

namespace core {
class Entity;
}

namespace util {

class NetworkRegistry {
public:
    enum class Role { Registered, Pawn, Shared };

    static std::shared_ptr<NetworkRegistry> get_instance();
    static void resetInstance();

    void registerEntity(const std::shared_ptr<core::Entity>& entity);
    void unregisterEntity(const std::shared_ptr<core::Entity>& entity);
    void setPawn(const std::shared_ptr<core::Entity>& entity);
    void setShared(const std::shared_ptr<core::Entity>& entity);

    std::map<std::shared_ptr<core::Entity>, Role> entities;

private:
    static std::shared_ptr<NetworkRegistry>& slot();
};

}  // namespace util
