#pragma once
// The node panels' pickers of object classes, objects and fonts; the rest of
// the program-wide interface helpers are UIState's (ui/UIState.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/UIState.h"

namespace display {
class DisplayObjectContainer;
}
namespace widgets {
class ComboBox;
}

namespace util {

class UI : public UIState {
public:
    // --- pickers of the node panels (built with the program's shell) ---
    // Ids: 0 stands for any object or no class, -1 for an id not given.
    using Parent = std::shared_ptr<display::DisplayObjectContainer>;
    using Picker = std::shared_ptr<widgets::ComboBox>;

    // The library's game-layer classes (case-blind order), then its interface
    // classes; with `levelOnly` the classes of the current level's objects.
    // Selects `entityClassId`, or the class of object `entityId`.
    static Picker buildEntityClassPicker(const Parent& parent, int32_t entityId = -1, int32_t entityClassId = -1,
                                         const std::string& label = "Select Type", bool levelOnly = false);
    // The id of the chosen class, 0 for none or an unknown name.
    static int32_t extractSelectedClassId(const Picker& classPicker);
    // The objects of the class chosen in `classPicker`, refilled whenever
    // another class is chosen there.
    static Picker buildEntityPicker(bool any, const Picker& classPicker, int32_t entityId);
    static void populateEntityPicker(bool any, const Picker& classPicker, const Picker& entityPicker,
                                     int32_t entityId = -1);
    // The id of the chosen object (of class `entityClassId` when above 0), or 0.
    static int32_t extractSelectedEntityId(const Picker& entityPicker, int32_t entityClassId = 0);
    static Picker buildFontPicker(const Parent& parent, const std::optional<std::string>& fontName);
};

}  // namespace util
