#include "logic/logic/Global.h"

#include <algorithm>

namespace logic::logic {

std::map<std::string, std::vector<std::weak_ptr<core::Entity>>>& Global::served() {
    static std::map<std::string, std::vector<std::weak_ptr<core::Entity>>> map;
    return map;
}

void Global::registerEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag) {
    auto& list = served()[tag];
    for (const auto& w : list)
        if (w.lock() == entity) return;
    list.push_back(entity);
}

void Global::unregisterEntity(const std::shared_ptr<core::Entity>& entity, const std::string& tag) {
    auto it = served().find(tag);
    if (it == served().end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<core::Entity>& w) { return w.expired() || w.lock() == entity; }),
               list.end());
}

std::vector<std::shared_ptr<core::Entity>> Global::entitiesFor(const std::string& tag) {
    std::vector<std::shared_ptr<core::Entity>> out;
    auto it = served().find(tag);
    if (it == served().end()) return out;
    for (const auto& w : it->second)
        if (auto e = w.lock()) out.push_back(e);
    return out;
}

void Global::resetForTests() { served().clear(); }

}  // namespace logic::logic
