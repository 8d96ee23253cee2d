#pragma once
// The editors' colour field: the kit's colour chooser whose swatch opens the
// sprite editor's colour picker in a pop-up on the overlay, aimed at the
// chooser. At most one picker is open in the whole program (`get_current`);
// the lock is released when a colour is picked, by cancelPopup(), and whenever
// the picker leaves the display list by any other way.
//
// A picked colour is shown, remembered in `lastColor` (the starting colour of
// every chooser made later, and of the sprite editor's pen) and announced with
// a "color" BuilderEvent whose data is the colour (an int32_t; 0xAARRGGBB with
// alpha enabled, else 0xRRGGBB). With alpha enabled the value keeps its alpha
// although the input shows RGB only; without, `lastColor` takes the colour
// opaque. Typing six hexadecimal digits into the input picks that colour
// opaque (after a plain "change"); anything else typed is only logged.

#include <cstdint>
#include <memory>

#include "widgets/ColorChooser.h"

namespace widgets {
class WindowComponent;
}

namespace ui {

namespace imageeditor {
class ColorPicker;
}

class ColorChooserEnhanced : public widgets::ColorChooser {
public:
    static constexpr const char* COLOR = "color";
    static constexpr int32_t INITIAL_LAST_COLOR = static_cast<int32_t>(0xFF639BFFu);

    static std::shared_ptr<ColorChooserEnhanced> create(const Parent& parent, bool alphaEnabled = false);
    ~ColorChooserEnhanced() override;

    // The chooser whose picker is open (null when none).
    static std::shared_ptr<ColorChooserEnhanced> get_current() { return current.lock(); }
    // The last colour picked anywhere.
    static int32_t lastColor;

    bool alphaEnabled = false;
    // The picker while it is open from this chooser.
    std::shared_ptr<imageeditor::ColorPicker> popUp;
    // The editor grid's window when the picker opened, restored when it closes.
    std::weak_ptr<widgets::WindowComponent> previousWin;

    // Opens the picker for this chooser unless one is open anywhere.
    void showColorPicker();
    // The picker's callback.
    void colorSelected(int32_t color);
    // Applies the colour, closes the picker, remembers and announces the colour.
    void pickColor(int32_t color);
    // pickColor with the chooser's own value.
    void closePopup();
    // Closes the open picker without applying anything.
    static void cancelPopup();

    void displayColors() override;
    int32_t set_value(int32_t v) override;
    void onChange(display::Event& e) override;

    // Forgets the lock and lastColor (between tests).
    static void resetStatics();

    std::string className() const override { return "ColorChooserEnhanced"; }

private:
    ColorChooserEnhanced();
    void onPickerRemoved(display::Event& e);
    // Closes the picker and writes the previous window back into the grid.
    void closePicker(const char* logPrefix);

    static std::weak_ptr<ColorChooserEnhanced> current;
};

}  // namespace ui
