#pragma once
// Program-wide helpers of the editors' node panels: the bitmap-font names
// offered for text, the "Any Object" item of object pickers, and the one
// switch that shows or hides the system mouse pointer over the window (the
// editor shows it when it opens; the Cursor node hides and shows it in play).
//
// All members are static and live for the whole run. toggleCursor remembers
// the state it set, so repeated requests for the same state cost nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class DisplayObjectContainer;
}
namespace widgets {
class ComboBox;
}

namespace util {

class UI {
public:
    // The item of an object picker that stands for any object of the class.
    static const std::string ANY;
    // Bitmap fonts offered for text, in the pickers' source order.
    static const std::vector<std::string> FONTS;
    static const std::vector<std::string> PIXEL_FONTS;
    // Whether the pointer is shown; true at start, changed only by toggleCursor.
    static bool cursorVisible;

    // Shows (true) or hides the pointer; nothing on a platform without one or
    // when the state is already the requested one.
    static void toggleCursor(bool visible);
    // The font picker's items: FONTS then PIXEL_FONTS, the whole run reversed.
    static std::vector<std::string> fontPickerItems();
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

    // Back to the start state (between tests); does not touch the pointer.
    static void reset() { cursorVisible = true; }
};

}  // namespace util
