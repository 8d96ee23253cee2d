/*
 * Lays out the picker, paints its hue ring and shade square, and turns mouse presses into a colour
 * for the caller. A press on the ring samples the ring's bitmap and rebuilds the square; a press
 * in the square samples the square's bitmap and stores the result in `selected`, which confirm()
 * later reports. What is drawn is thus also the lookup table, and the bitmaps must stay aligned
 * with the sprites that take the mouse. The overlay and the recent colours are static and shared
 * by all pickers.
 */
#include "ui/imageeditor/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "ui/imageeditor/Palette.h"
#include "ui/imageeditor/Swatch.h"
#include "util/Log.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/UISlider.h"

namespace ui::imageeditor {

namespace {
// The shade square shows through to the invisible hit area under it: clicks
// inside the square reach squareSprite, not the picture.
class ClickThroughBitmap : public display::Bitmap {
public:
    using display::Bitmap::Bitmap;
    bool hitTestContent(double, double) const override { return false; }
};
}  // namespace

std::shared_ptr<display::BitmapData> ColorPicker::overlay;
std::vector<int32_t> ColorPicker::savedColors;

// The third component is lightness, so l = 1 gives white for any hue. For example, h = 120, s = 1,
// l = 0.5 gives e = 2, c = 1, m = 0 and x = 0, which lands in the third branch and returns
// 0xFF00FF00.
uint32_t ColorPicker::hsvToRgb(double h, double s, double l, double a) {
    s = std::clamp(s, 0.0, 1.0);
    l = std::clamp(l, 0.0, 1.0);
    a = std::clamp(a, 0.0, 1.0);
    // fmod keeps the sign of its first argument, so -30 stays -30 and is lifted to 330 below; 360
    // wraps to 0, and an infinite or NaN hue becomes 0.
    double hue = std::fmod(h, 360.0);
    if (!std::isfinite(hue)) hue = 0;
    if (hue < 0) hue += 360;
    double e = hue / 60.0;
    double c = (1 - std::fabs(2 * l - 1)) * s;
    double m = l - c / 2;
    double x = (1 - std::fabs(std::fmod(e, 2.0) - 1)) * c;
    double r, g, b;
    if (e < 1) { r = c + m; g = x + m; b = m; }
    else if (e < 2) { r = x + m; g = c + m; b = m; }
    else if (e < 3) { r = m; g = c + m; b = x + m; }
    else if (e < 4) { r = m; g = x + m; b = c + m; }
    else if (e < 5) { r = x + m; g = m; b = c + m; }
    else { r = c + m; g = m; b = x + m; }
    r *= 255;
    g *= 255;
    b *= 255;
    uint32_t alpha = static_cast<uint32_t>(std::floor(a * 255 + 0.5));
    // The colour's integer channels sum as a signed 32-bit value, then the
    // unrounded blue joins it and the total is truncated toward zero: with the
    // top bit set (alpha 128 and up) that rounds a fractional blue up.
    uint32_t bits = (alpha << 24) + (static_cast<uint32_t>(r) << 16) + (static_cast<uint32_t>(g) << 8);
    // With alpha 255, red and green 0 and blue 127.5, the sum is -16777216 + 127.5 = -16777088.5,
    // which truncates to -16777088, or 0xFF000080. With alpha 0 the same blue gives 127.
    double total = static_cast<double>(static_cast<int32_t>(bits)) + b;
    return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(total)));
}

std::array<double, 3> ColorPicker::rgbToHsv(uint32_t c) {
    double r = ((c >> 16) & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = (c & 0xFF) / 255.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2;
    // Greys have no hue, and leaving here keeps d above zero for the divisions below.
    if (mx == mn) return {0, 0, l};
    double d = mx - mn;
    double s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double h;
    // Adding 6 keeps the hue from going negative when blue exceeds green: 0xFF0080 gives about
    // -0.5 + 6 = 5.5, so 330 degrees. Rounding can yield 360 itself, as for 0xFF0001, which
    // hsvToRgb() wraps back to 0.
    if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (mx == g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    return {std::floor(h / 6 * 360 + 0.5), s, l};
}

// The white fade is drawn first and the black one over it, so the bottom edge goes to black even
// on the left, where the white is opaque. The bitmap starts transparent so that a hue laid beneath
// shows through. The angle 1.5705 is about a quarter turn, which makes the second fade run
// downwards.
void ColorPicker::buildGradients() {
    overlay = std::make_shared<display::BitmapData>(RECT_SIZE, RECT_SIZE, true, 0);
    display::Shape shape;
    auto& g = shape.get_graphics();
    display::Matrix box;
    box.createGradientBox(RECT_SIZE, RECT_SIZE, 0);
    g.beginGradientFill("linear", {0xFFFFFF, 0xFFFFFF}, {1, 0}, {0, 255}, box);
    g.drawRect(0, 0, RECT_SIZE, RECT_SIZE);
    g.endFill();
    display::Matrix down;
    down.createGradientBox(RECT_SIZE, RECT_SIZE, 1.5705);
    g.beginGradientFill("linear", {0x000000, 0x000000}, {0, 1}, {0, 255}, down);
    g.drawRect(0, 0, RECT_SIZE, RECT_SIZE);
    g.endFill();
    overlay->draw(shape, nullptr, nullptr, "normal", nullptr, true);
}

// A colour already in the list keeps its old place and does not become the newest. At 13 entries
// the front one goes before the new one is added, so the list never grows past the limit.
void ColorPicker::saveColor(int32_t color) {
    if (std::find(savedColors.begin(), savedColors.end(), color) != savedColors.end()) return;
    if (savedColors.size() >= MAX_SAVED_COLORS) savedColors.erase(savedColors.begin());
    savedColors.push_back(color);
}

// Dropping the overlay is enough, since gradientRect() builds another when it finds none.
void ColorPicker::resetStatics() {
    savedColors.clear();
    overlay.reset();
}

ColorPicker::ColorPicker() : PopUp("", 100, 100, true) {}

std::shared_ptr<ColorPicker> ColorPicker::create(const Parent& parent, int32_t, int32_t, Callback callback,
                                                 int32_t color, bool alphaEnabled) {
    std::shared_ptr<ColorPicker> picker(new ColorPicker());
    picker->bmd = std::make_shared<display::BitmapData>(1, 1, true, 0xFFFFFFFF);
    picker->circleHolder = std::make_shared<display::Sprite>();
    picker->squareSprite = std::make_shared<display::Sprite>();
    picker->originalSwatch = std::make_shared<display::Sprite>();
    picker->newSwatch = std::make_shared<display::Sprite>();
    picker->build(parent, 0, 0, -1);

    auto& me = *picker;
    me.window = widgets::Panel::create(picker, 10, 10, 100, 100, nullptr, false);
    me.window->set_width(PALETTE_W + SIZE);
    me.window->set_height(SIZE + 40);
    me.set_width(me.window->get_width() + 20);
    me.set_height(me.window->get_height() + 40);
    me.alphaEnabled = alphaEnabled;

    // Needs `window` and `circleHolder`, because the finished ring is attached to both.
    me.generateCircle();
    me.circleHolder->addEventListener(display::MouseEvent::MOUSE_DOWN, picker, &ColorPicker::mouseDownCircle);
    me.circleHolder->set_x(PADDING / 2);
    me.circleHolder->set_y(PADDING / 2);

    // This is 87, which puts the square's centre at 87 + 65 = 152. The ring's centre is there too:
    // 140 in its own drawing, 2 from the shift in generateCircle() and 10 from the holder's
    // position. The square's half diagonal, about 92, fits inside the ring's inner radius of 100.
    const double squareAt = SIZE / 2 - 65 + 2;
    me.squareSprite->set_x(squareAt);
    me.squareSprite->set_y(squareAt);
    me.squareSprite->set_alpha(0);
    me.window->addChild(me.squareSprite);
    me.squareSprite->addEventListener(display::MouseEvent::MOUSE_DOWN, picker, &ColorPicker::mouseDownRect);

    // The white bitmap is a placeholder that gradientRect() replaces and disposes of just below.
    me.gradient = std::make_shared<ClickThroughBitmap>(
        std::make_shared<display::BitmapData>(RECT_SIZE, RECT_SIZE, true, 0xFFFFFFFF));
    me.gradient->set_x(squareAt);
    me.gradient->set_y(squareAt);
    me.window->addChild(me.gradient);
    me.gradientRect(color);

    me.window->addChild(me.originalSwatch);
    me.window->addChild(me.newSwatch);
    me.originalSwatch->addEventListener(display::MouseEvent::MOUSE_DOWN, picker, &ColorPicker::mouseDownOrig);
    me.originalSwatch->set_x(SIZE + PALETTE_W - SWATCH_SIZE - 60);
    me.newSwatch->set_x(SIZE + PALETTE_W - 60);
    me.originalSwatch->set_y(25);
    me.newSwatch->set_y(25);

    // The callbacks are given to the picker's own children, so a shared pointer captured in them
    // could keep the picker alive through a cycle.
    std::weak_ptr<ColorPicker> weak = picker;
    if (alphaEnabled) {
        me.alphaSlider = widgets::VUISlider::create(me.window, SIZE + 14, 87, "alpha", [weak](display::Event& e) {
            if (auto p = weak.lock()) p->updateAlpha(e);
        });
        me.alphaSlider->set_tick(1);
        me.alphaSlider->set_labelPrecision(0);
        me.alphaSlider->set_value(100);
    }
    me.okButton = widgets::PushButton::create(
        me.window, SIZE + PALETTE_W - SWATCH_SIZE - 60, SIZE - SWATCH_SIZE - 5, "OK",
        [weak](display::Event& e) {
            if (auto p = weak.lock()) p->confirm(&e);
        },
        SWATCH_SIZE * 2, SWATCH_SIZE);

    me.updateOrigSwatch(color);
    me.updateNewSwatch(color);
    me.selected = me.original = color;

    // These sizes belong to the Swatch class, not to one palette, so they are set before the
    // palette is created.
    Swatch::WIDTH = 30;
    Swatch::HEIGHT = 22;
    me.palette = Palette::create(savedColors, PALETTE_W + SIZE, [weak](int32_t c) {
        if (auto p = weak.lock()) p->selectColor(c);
    });
    me.palette->set_y(SIZE + 20);
    me.window->addChild(me.palette);
    // Stored last, so nothing that happens during set-up can reach the caller.
    me.callback = std::move(callback);
    return picker;
}

void ColorPicker::addChildren() {
    PopUp::addChildren();
    enableSouth = false;
}

void ColorPicker::generateCircle() {
    display::Shape ring;
    auto& g = ring.get_graphics();
    const double c = (SIZE - PADDING) / 2.0;
    // One spoke per degree, from radius 100 to 140. At the outer edge a degree spans about 2.4
    // pixels, so strokes 3 wide overlap and leave no gaps.
    for (int i = 0; i < 360; ++i) {
        g.lineStyle(3, hsvToRgb(i, 1, 0.5) & 0xFFFFFF);
        double theta = 2 * M_PI * i / 360;
        g.moveTo(c + std::cos(theta) * (c - THICK), c + std::sin(theta) * (c - THICK));
        g.lineTo(c + std::cos(theta) * c, c + std::sin(theta) * c);
    }
    gradientMap = std::make_shared<display::BitmapData>(SIZE, SIZE, true, 0);
    display::Matrix shift;
    // The spokes reach coordinate 0 on the left and top; the shift leaves room for their stroke
    // width inside the bitmap.
    shift.translate(2, 2);
    gradientMap->draw(ring, &shift, nullptr, "", nullptr, false);
    circleBitmap = std::make_shared<display::Bitmap>(gradientMap);
    circleHolder->addChild(circleBitmap);
    window->addChild(circleHolder);
}

void ColorPicker::gradientRect(int32_t color) {
    auto& g = squareSprite->get_graphics();
    g.clear();
    // The fill is never seen, as the sprite has alpha 0, but it gives the sprite an area that the
    // mouse can hit.
    g.beginFill(0, 1);
    g.drawRect(0, 0, RECT_SIZE, RECT_SIZE);
    g.endFill();
    auto shade = std::make_shared<display::BitmapData>(RECT_SIZE, RECT_SIZE, false,
                                                       0xFF000000u | (static_cast<uint32_t>(color) & 0xFFFFFF));
    // Built by the first picker shown, not at start-up: most runs never show one.
    if (!overlay) buildGradients();
    shade->copyPixels(*overlay, overlay->get_rect(), display::Point(0, 0), nullptr, nullptr, true);
    auto previous = gradient->get_bitmapData();
    gradient->set_bitmapData(shade);
    // Disposed only after the new bitmap is in place, so the display object never holds a disposed
    // one.
    if (previous) previous->dispose();
}

void ColorPicker::fillSwatch(display::Sprite& swatch, int32_t color) {
    auto& g = swatch.get_graphics();
    g.clear();
    g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF, 1);
    g.drawRect(0, 0, SWATCH_SIZE, SWATCH_SIZE);
    g.endFill();
}

void ColorPicker::updateOrigSwatch(int32_t color) { fillSwatch(*originalSwatch, color); }

// Also sets `selected`, the value confirm() saves and returns, so the swatch and the result stay
// in step.
void ColorPicker::updateNewSwatch(int32_t color) {
    selected = color;
    fillSwatch(*newSwatch, color);
}

void ColorPicker::updateAlpha(display::Event&) {
    // The slider runs in percent: 40 becomes 0.4.
    selectedAlpha = alphaSlider->get_value() / 100;
    newSwatch->set_alpha(selectedAlpha);
}

void ColorPicker::autoLayout() {
    window->move(8, 8);
    set_width(window->get_width() + 16);
    set_height(window->get_height() + 16 + 20);
}

void ColorPicker::mouseDownCircle(display::MouseEvent& event) {
    auto me = selfAs<ColorPicker>();
    double x = event.localX - PADDING / 2, y = event.localY - PADDING / 2;
    uint32_t raw = gradientMap->getPixel32(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    // Fully transparent pixels count as 0, and the test below ignores 0, so a press off the ring
    // leaves the square as it is.
    int32_t sample = (raw >> 24) == 0 ? 0 : static_cast<int32_t>(raw & 0xFFFFFF);
    LOG("DOWN - x:", x, " y:", y, " color:", sample, " HUE:", rgbToHsv(static_cast<uint32_t>(sample))[0]);
    if (sample > 0) gradientRect(sample);
    event.stopImmediatePropagation();
}

void ColorPicker::mouseDownRect(display::MouseEvent& event) {
    // The square's sprite and bitmap share position and size, so the sprite's local coordinates
    // index the bitmap directly.
    const auto& shade = gradient->get_bitmapData();
    uint32_t sample = shade ? shade->getPixel(static_cast<int>(std::trunc(event.localX)),
                                              static_cast<int>(std::trunc(event.localY)))
                            : 0;
    updateNewSwatch(static_cast<int32_t>(sample));
}

void ColorPicker::mouseDownOrig(display::MouseEvent&) {
    // Holds a reference until close() has returned, since the callback may drop the owner's last
    // one.
    auto me = selfAs<ColorPicker>();
    // The opening colour goes back exactly as create() received it, without the slider's alpha,
    // and is not added to the recent colours.
    if (callback) callback(original);
    close();
}

void ColorPicker::confirm(display::Event*) {
    auto me = selfAs<ColorPicker>();
    // The colour is saved before alpha is merged in, so the slider's value does not enter the
    // recent list.
    saveColor(selected);
    int32_t result = selected;
    if (alphaEnabled) {
        // An alpha of 0.5 gives 127.5, cut to 0x7F, so 0x336699 is returned as 0x7F336699.
        uint32_t alpha = static_cast<uint32_t>(std::trunc(selectedAlpha * 255)) & 0xFF;
        result = static_cast<int32_t>((alpha << 24) | (static_cast<uint32_t>(selected) & 0xFFFFFF));
    }
    if (callback) callback(result);
    close();
}

void ColorPicker::selectColor(int32_t color) {
    selected = color;
    confirm();
}

int32_t ColorPicker::getColor(display::DisplayObject& source, double x, double y) {
    // Starts from a fresh matrix, or the offsets of successive calls would add up. Translating by
    // (-x, -y) brings the wanted pixel to (0, 0), the one pixel the clip rectangle lets through.
    mtx = display::Matrix();
    mtx.translate(-x, -y);
    bmd->draw(source, &mtx, nullptr, "", &clipRect, false);
    return static_cast<int32_t>(bmd->getPixel(0, 0));
}

}  // namespace ui::imageeditor
