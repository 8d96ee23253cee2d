#pragma once
// The object-class and placed-object pickers of the settings panels. Items are
// records {label, id}: the label is what the list shows (a class or object
// name, "no name" for an unnamed object), the id what is read back, so an
// unnamed object or the second of two objects with the same name can be
// chosen and is written as itself, never as "any object" or as its namesake.
//
// Ids: 0 is "Any Type" / "Any Object"; -1 an id not given.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class EntityClass;
}
namespace display {
class DisplayObjectContainer;
}
namespace widgets {
class ComboBox;
}

namespace ui::nodeproperties {

class Pickers {
public:
    using Parent = std::shared_ptr<display::DisplayObjectContainer>;
    using Picker = std::shared_ptr<widgets::ComboBox>;
    static constexpr const char* ANY_TYPE = "Any Type";
    static constexpr const char* ANY_OBJECT = "Any Object";

    // The library's game-layer classes (case-blind order), then its interface
    // classes; "Any Type" first when that is the label. Selects `classId`, or
    // the class of object `entityId`.
    // With `levelOnly`, only the classes of the current level's objects.
    static Picker classPicker(const Parent& parent, int32_t entityId, int32_t classId,
                              const std::string& label = "Select Type", bool levelOnly = false);
    // A plain list of the given classes under `caption`, selecting `classId`.
    static Picker classList(const Parent& parent, const std::string& caption,
                            const std::vector<std::shared_ptr<core::EntityClass>>& classes, int32_t classId);
    // The chosen class's id (0 for "Any Type"); none when nothing is chosen.
    static std::optional<int32_t> selectedClassId(const Picker& picker);
    // The current level's objects of the class chosen in `classes` (case-blind
    // order by name), after "Any Object" when `any`; refilled whenever another
    // class is chosen there. Selects `entityId`.
    static Picker objectPicker(bool any, const Picker& classes, int32_t entityId);
    // The chosen object's id (0 for "Any Object"); none when nothing is chosen.
    static std::optional<int32_t> selectedObjectId(const Picker& picker);

private:
    static void fillObjects(bool any, const Picker& classes, const Picker& objects, int32_t entityId);
};

}  // namespace ui::nodeproperties
