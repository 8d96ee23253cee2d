#pragma once
// The registry of tags, messages and animation names of object classes. Only
// the animation names are here, which the sprite editor unregisters; the tag
// and message registry builds on this.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace util {

class TagRegistry {
public:
    static std::shared_ptr<TagRegistry> get_instance() {
        if (!slot()) slot() = std::make_shared<TagRegistry>();
        return slot();
    }
    static void resetInstance() { slot().reset(); }

    void registerAnimation(int32_t classId, const std::string& name) { _animations[classId].push_back(name); }
    // Removes the name from the class's animation names, when it has any.
    void unregisterAnimation(int32_t classId, const std::string& name) {
        auto it = _animations.find(classId);
        if (it == _animations.end()) return;
        auto& names = it->second;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
    }
    const std::vector<std::string>* animationsOf(int32_t classId) const {
        auto it = _animations.find(classId);
        return it == _animations.end() ? nullptr : &it->second;
    }

private:
    static std::shared_ptr<TagRegistry>& slot() {
        static std::shared_ptr<TagRegistry> instance;
        return instance;
    }
    std::map<int32_t, std::vector<std::string>> _animations;
};

}  // namespace util
