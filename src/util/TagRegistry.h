#pragma once
// Names that must be unique within a game: object-class names, and for each
// class the names of its animations. A taken name is made free by appending
// "-2" or by counting up its dash number ("Box" -> "Box-2" -> "Box-3").
// Header-only, so every layer that touches names can use it without a link
// dependency.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "util/Log.h"

namespace util {

class TagRegistry {
public:
    using Names = std::map<std::string, bool>;

    Names eClasses;
    std::map<int32_t, Names> animations;

    // The process-wide instance, created on first use.
    static std::shared_ptr<TagRegistry> get_instance();
    // Forgets every name (between tests; the program itself never empties it).
    static void resetInstance();

    void registerClass(const std::string& name);
    void unregisterClass(const std::string& name);
    bool isClassRegistered(const std::string& name) const;

    void registerAnimation(int32_t classId, const std::string& name);
    void unregisterAnimation(int32_t classId, const std::string& name);
    bool isAnimationRegistered(int32_t classId, const std::string& name) const;

    // The first variant of the name that the map does not hold. The dash
    // number is counted as decimal text, so a number of any length stays free
    // of overflow and the search always ends.
    std::string findNewName(std::string name, const Names& names) const;

    void dumpTags(const Names& names) const;

private:
    static std::shared_ptr<TagRegistry>& slot();
};

namespace tagregistry_detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Adds one to a string of decimal digits without leading zeros.
inline std::string incrementDecimal(std::string digits) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) return "1" + digits;
    ++digits[i];
    return digits;
}

inline void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    text = std::move(out);
}

}  // namespace tagregistry_detail

inline std::shared_ptr<TagRegistry>& TagRegistry::slot() {
    static std::shared_ptr<TagRegistry> instance;
    return instance;
}

inline std::shared_ptr<TagRegistry> TagRegistry::get_instance() {
    auto& s = slot();
    if (!s) s = std::make_shared<TagRegistry>();
    return s;
}

inline void TagRegistry::resetInstance() { slot().reset(); }

inline void TagRegistry::registerClass(const std::string& name) { eClasses[name] = true; }

inline void TagRegistry::unregisterClass(const std::string& name) { eClasses.erase(name); }

inline bool TagRegistry::isClassRegistered(const std::string& name) const { return eClasses.count(name) > 0; }

inline void TagRegistry::registerAnimation(int32_t classId, const std::string& name) { animations[classId][name] = true; }

inline void TagRegistry::unregisterAnimation(int32_t classId, const std::string& name) {
    auto it = animations.find(classId);
    if (it != animations.end()) it->second.erase(name);
}

inline bool TagRegistry::isAnimationRegistered(int32_t classId, const std::string& name) const {
    auto it = animations.find(classId);
    return it != animations.end() && it->second.count(name) > 0;
}

inline std::string TagRegistry::findNewName(std::string name, const Names& names) const {
    while (names.count(name) > 0) {
        LOG("Duplicate name '", name, "' found, fixing..");
        // The leftmost "-" followed by digits; the digits run as far as they go.
        size_t start = std::string::npos;
        for (size_t i = 0; i + 1 < name.size(); ++i) {
            if (name[i] == '-' && tagregistry_detail::isDigit(name[i + 1])) {
                start = i + 1;
                break;
            }
        }
        if (start != std::string::npos) {
            size_t end = start;
            while (end < name.size() && tagregistry_detail::isDigit(name[end])) ++end;
            std::string digits = name.substr(start, end - start);
            size_t firstNonZero = digits.find_first_not_of('0');
            std::string n = firstNonZero == std::string::npos ? "0" : digits.substr(firstNonZero);
            std::string next = tagregistry_detail::incrementDecimal(n);
            LOG(n);
            LOG(name);
            LOG("old:", n, " new:", next);
            tagregistry_detail::replaceAll(name, n, next);
            LOG(name);
        } else {
            name += "-2";
            LOG("no match found, new name:", name);
        }
        LOG("Trying:", name);
    }
    return name;
}

inline void TagRegistry::dumpTags(const Names& names) const {
    LOG("-- DUMP TAGS --");
    for (const auto& [tag, _] : names) LOG("tag:", tag);
}

}  // namespace util
