#pragma once
// The object classes of the loaded game, filed by display layer and looked up
// by id or name. The world fills it while a game loads and empties it when
// the game unloads; everything else refers to classes without owning them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class EntityClass;
}

namespace game {

class Library {
public:
    using ClassPtr = std::shared_ptr<core::EntityClass>;
    using ClassMap = std::map<int32_t, ClassPtr>;

    // Game-layer classes, by id.
    ClassMap objects;
    // Background classes, by id.
    ClassMap bgObjects;
    // User-interface classes (not also background), by id.
    ClassMap uiObjects;

    // Files the class by the layer flags it has now; a class never saved (id 0
    // or less) is refused.
    void insert(const ClassPtr& entityClass);
    ClassPtr byId(int32_t id) const;
    // Exact name, letter case counting.
    ClassPtr byName(const std::optional<std::string>& name) const;
    // Removes the id from the first map that holds it; the class is not cleaned up.
    void remove(int32_t id);
    // Cleans every class up and empties the library.
    void removeAll();

    // New lists sorted by name: game and background layers ignoring letter
    // case, the user-interface layer with it.
    std::vector<ClassPtr> get_allFG() const;
    std::vector<ClassPtr> get_allBG() const;
    std::vector<ClassPtr> get_allUI() const;
};

}  // namespace game
