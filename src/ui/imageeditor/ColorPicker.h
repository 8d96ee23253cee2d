#pragma once
// The colour picker pop-up (never flipped below its target): a ring of hues, a
// square of shades of the hue picked on the ring, the original and the new
// swatch, an optional alpha slider, "OK" and a row of the colours confirmed
// recently in any picker of the run.
//
// A click on the ring only recolours the square; a click in the square picks
// the new colour; "OK" (or a click on a recent colour) saves the colour among
// the recent ones, calls the callback once and closes; a click on the original
// swatch calls the callback with the opening colour and closes. Closing any
// other way calls nothing. With alpha enabled the result is 0xAARRGGBB with the
// slider's alpha; otherwise it is the colour as read from the picker's own
// bitmaps, which carry no alpha (0x00RRGGBB).
//
// The first picker shown builds the shared overlay (`buildGradients`);
// `hsvToRgb` and `rgbToHsv` are used by the asset model too.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "display/Matrix.h"
#include "display/Rectangle.h"
#include "ui/PopUp.h"

namespace display {
class Bitmap;
class BitmapData;
class DisplayObject;
class MouseEvent;
class Sprite;
}  // namespace display
namespace widgets {
class Panel;
class PushButton;
class VUISlider;
}  // namespace widgets

namespace ui::imageeditor {

class Palette;

class ColorPicker : public ui::PopUp {
public:
    using Callback = std::function<void(int32_t)>;

    // Side of the hue ring's bitmap; ring margin; ring thickness.
    static constexpr int32_t SIZE = 300;
    static constexpr int32_t PADDING = 20;
    static constexpr int32_t THICK = 40;
    static constexpr int32_t GAP = 10;
    // Width added to SIZE for the window and the recent colours.
    static constexpr int32_t PALETTE_W = 90;
    static constexpr int32_t SWATCH_SIZE = 40;
    // Side of the shade square and of the shared overlay.
    static constexpr int32_t RECT_SIZE = 130;
    static constexpr size_t MAX_SAVED_COLORS = 13;

    // The 130 x 130 white-to-clear (left to right) and clear-to-black (top to
    // bottom) overlay every picker lays over its hue; built by buildGradients,
    // which the first picker calls.
    static std::shared_ptr<display::BitmapData> overlay;
    // Colours confirmed with OK, oldest first, no duplicates, for the run.
    static std::vector<int32_t> savedColors;

    // x and y are not used: placement is the pop-up's (aim it with set_targetObject).
    static std::shared_ptr<ColorPicker> create(const Parent& parent, int32_t x, int32_t y, Callback callback,
                                               int32_t color, bool alphaEnabled);

    std::shared_ptr<widgets::Panel> window;
    std::shared_ptr<display::Sprite> circleHolder;
    std::shared_ptr<display::Bitmap> circleBitmap;
    std::shared_ptr<display::BitmapData> gradientMap;
    Callback callback;
    std::shared_ptr<display::Sprite> squareSprite;
    std::shared_ptr<display::Sprite> originalSwatch;
    std::shared_ptr<display::Sprite> newSwatch;
    int32_t original = 0;
    int32_t selected = 0;
    bool alphaEnabled = false;
    // 0 to 1.
    double selectedAlpha = 1;
    std::shared_ptr<widgets::VUISlider> alphaSlider;
    std::shared_ptr<widgets::PushButton> okButton;
    std::shared_ptr<Palette> palette;
    std::shared_ptr<display::BitmapData> bmd;
    display::Matrix mtx;
    display::Rectangle clipRect{0, 0, 1, 1};
    std::shared_ptr<display::Bitmap> gradient;

    const std::shared_ptr<widgets::PushButton>& get_okButton() const { return okButton; }

    void addChildren() override;
    void updateAlpha(display::Event& event);
    void updateOrigSwatch(int32_t color);
    void updateNewSwatch(int32_t color);
    void generateCircle();
    // The shade square for a hue: the overlay composited over it.
    void gradientRect(int32_t color);
    void autoLayout();
    void mouseDownCircle(display::MouseEvent& event);
    void mouseDownRect(display::MouseEvent& event);
    void mouseDownOrig(display::MouseEvent& event);
    void confirm(display::Event* event = nullptr);
    // A recent colour's click: picks it and confirms.
    void selectColor(int32_t color);
    // RGB of the object's pixel at (x, y), drawn into the 1 x 1 scratch bitmap
    // over what it held before.
    int32_t getColor(display::DisplayObject& source, double x, double y);

    static void buildGradients();
    // Hue (degrees), saturation, lightness and alpha (each 0..1) to ARGB.
    // Red and green are truncated; blue is added unrounded to the signed sum
    // of the other channels and the total truncated toward zero, so with an
    // alpha byte of 128 or more a fractional blue rounds up.
    static uint32_t hsvToRgb(double h = 0, double s = 0.5, double l = 1, double a = 1);
    // [hue in whole degrees, saturation, lightness]; alpha ignored.
    static std::array<double, 3> rgbToHsv(uint32_t color);
    // Appends the colour unless present, dropping the oldest beyond 13.
    static void saveColor(int32_t color);
    // Drops the recent colours and the overlay (between tests).
    static void resetStatics();

    std::string className() const override { return "ColorPicker"; }

private:
    ColorPicker();
    void fillSwatch(display::Sprite& swatch, int32_t color);
};

}  // namespace ui::imageeditor
