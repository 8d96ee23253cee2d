/*
 * Files entity classes into three maps by layer and finds them again by id or name. insert picks
 * one map per class; byId, byName and remove walk the maps in the same order, game, background,
 * interface, and stop at the first hit. The sorted lists are built anew per call, so changing one
 * leaves the maps alone.
 */
#include "game/Library.h"

#include <algorithm>

#include "core/EntityClass.h"
#include "util/Log.h"

namespace game {

namespace {

// Changes A to Z only; other bytes pass through, so the order does not hang on a locale.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::vector<Library::ClassPtr> sortedByName(const Library::ClassMap& map, bool ignoreCase) {
    std::vector<Library::ClassPtr> list;
    list.reserve(map.size());
    for (const auto& [id, cls] : map) list.push_back(cls);
    auto key = [ignoreCase](const Library::ClassPtr& cls) {
        std::string name = cls->get_name().value_or("");
        return ignoreCase ? lowerAscii(std::move(name)) : name;
    };
    // Classes with equal keys keep the map's order, ascending id: "Box" (7) and "box" (3) come out
    // as 3, 7 when case is ignored. A class without a name sorts as empty text, ahead of the named
    // ones.
    std::stable_sort(list.begin(), list.end(),
                     [&](const Library::ClassPtr& a, const Library::ClassPtr& b) { return key(a) < key(b); });
    return list;
}

}  // namespace

void Library::insert(const ClassPtr& entityClass) {
    if (!entityClass) return;
    int32_t id = entityClass->get_id();
    if (id <= 0) {
        LOG("refusing to insert library element with zero id:", entityClass->toString());
        return;
    }
    LOG("insert into library [", id, "] => :", entityClass->toString());
    // The background flag wins when both are set. An id already in the chosen map gets the new
    // class.
    ClassMap& map = entityClass->bgGlobalLayer ? bgObjects : entityClass->uiGlobalLayer ? uiObjects : objects;
    map[id] = entityClass;
}

Library::ClassPtr Library::byId(int32_t id) const {
    for (const ClassMap* map : {&objects, &bgObjects, &uiObjects}) {
        auto it = map->find(id);
        if (it != map->end()) return it->second;
    }
    LOG("Entity class not found in library - id:", id);
    return nullptr;
}

// Passing no name finds the first class that has no name either, since two empty optionals compare
// equal.
Library::ClassPtr Library::byName(const std::optional<std::string>& name) const {
    for (const ClassMap* map : {&objects, &bgObjects, &uiObjects})
        for (const auto& [id, cls] : *map)
            if (cls->get_name() == name) return cls;
    LOG("Entity class not found in library - name:", name ? *name : std::string("null"));
    return nullptr;
}

void Library::remove(int32_t id) {
    for (ClassMap* map : {&objects, &bgObjects, &uiObjects})
        if (map->erase(id) > 0) return;
    LOG("Entity class not found in library for DELETE:", id);
}

// cleanup runs before the maps drop their shares; a class still held elsewhere lives on, cleaned
// up.
void Library::removeAll() {
    for (ClassMap* map : {&objects, &bgObjects, &uiObjects})
        for (const auto& [id, cls] : *map) cls->cleanup();
    objects = ClassMap();
    bgObjects = ClassMap();
    uiObjects = ClassMap();
}

std::vector<Library::ClassPtr> Library::get_allFG() const { return sortedByName(objects, true); }
std::vector<Library::ClassPtr> Library::get_allBG() const { return sortedByName(bgObjects, true); }
std::vector<Library::ClassPtr> Library::get_allUI() const { return sortedByName(uiObjects, false); }

}  // namespace game
