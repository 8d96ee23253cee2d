/*
 * Edits one colour in two ways, by hex digits typed into a field or by pointing at a picture that
 * pops up on the stage. Both end in _value, which the swatch shows at the next draw. Hovering over
 * the picture only previews: it changes _value, while _oldColorChoice keeps the colour to return
 * to when the mouse leaves. Typing or clicking commits, which updates both and dispatches CHANGE.
 * The popup container is never a child of the chooser, so its position, its removal and the click
 * that closes it are all managed here.
 */
#include "widgets/ColorChooser.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Matrix.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/InputText.h"

namespace widgets {

namespace {
// Upper-case hex digits of the value taken as unsigned, at least six.
std::string colorHexText(int32_t v) {
    static const char* digits = "0123456789ABCDEF";
    uint32_t u = static_cast<uint32_t>(v);
    std::string text;
    // The test comes last so that 0 still yields a digit. 0xFF00 gives "FF00", then "00FF00" after
    // padding; -1 gives eight digits, "FFFFFFFF".
    do {
        text.insert(text.begin(), digits[u & 0xF]);
        u >>= 4;
    } while (u);
    while (text.size() < 6) text.insert(text.begin(), '0');
    return text;
}

// The leading hex digits after any blanks, kept to 32 bits; none gives 0.
int32_t leadingHexValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    uint32_t v = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        char c = text[i];
        uint32_t d = std::isdigit(static_cast<unsigned char>(c)) ? uint32_t(c - '0')
                                                                 : uint32_t(std::toupper(c) - 'A' + 10);
        // Unsigned, so digits beyond the eighth push the oldest ones out: "123456789" gives
        // 0x23456789.
        v = (v << 4) | d;
    }
    return static_cast<int32_t>(v);
}

std::string upperCased(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::shared_ptr<ColorChooser> ColorChooser::create(const Parent& parent, double x, double y, int32_t value,
                                                   Handler changeHandler) {
    std::shared_ptr<ColorChooser> chooser(new ColorChooser(value));
    chooser->build(parent, x, y, std::move(changeHandler));
    return chooser;
}

ColorChooser::ColorChooser(int32_t value)
    : _defaultModelColors{0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFFFF, 0x000000},
      _oldColorChoice(value),
      _tmpColorChoice(value),
      _value(value) {}

// An open container belongs to the stage and would stay on screen after the chooser is gone, so it
// is detached here. It is null if addChildren() never ran.
ColorChooser::~ColorChooser() {
    if (!_colorsContainer) return;
    if (auto parent = _colorsContainer->get_parent()) parent->removeChild(_colorsContainer);
}

void ColorChooser::build(const Parent& parent, double x, double y, Handler changeHandler) {
    construct(parent, x, y);
    if (changeHandler) addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
}

void ColorChooser::addChildren() {
    auto me = selfAs<ColorChooser>();
    _input = InputText::create(nullptr, 0, 0, "");
    _input->set_restrict("0123456789ABCDEFabcdef");
    _input->set_maxChars(6);
    addChild(_input);
    // Through a forwarding listener, so that a subclass's onChange receives the event.
    _input->addEventListener(display::Event::CHANGE,
                             display::Listener(me, "colorInputChange", [weak = std::weak_ptr<ColorChooser>(me)](
                                                                           display::Event& e) {
                                 // The chooser owns _input, which owns this listener; capturing
                                 // the chooser strongly would close a cycle and keep both alive.
                                 if (auto c = weak.lock()) c->onChange(e);
                             }));
    _input->setSize(50, 32);
    _swatch = std::make_shared<display::Sprite>();
    _swatch->set_x(52);
    addChild(_swatch);
    // Deliberately not passed to addChild(): displayColors() puts it on the stage, and these two
    // events add and remove the stage's click listener along with it.
    _colorsContainer = std::make_shared<display::Sprite>();
    _colorsContainer->addEventListener(display::Event::ADDED_TO_STAGE, me, &ColorChooser::onColorsAddedToStage);
    _colorsContainer->addEventListener(display::Event::REMOVED_FROM_STAGE, me,
                                       &ColorChooser::onColorsRemovedFromStage);
}

void ColorChooser::init() {
    Component::init();
    _width = 81;
    _height = 32;
    // Writes to _input, so addChildren() must have run by this point.
    set_value(_value);
}

void ColorChooser::draw() {
    Component::draw();
    auto& g = _swatch->get_graphics();
    g.clear();
    // _value may hold 32 bits; the fill takes the low 24, with opacity given separately.
    g.beginFill(static_cast<uint32_t>(_value) & 0xFFFFFF, 1);
    g.drawRoundRect(4, 4, 24, 24, 6);
    g.endFill();
}

// Sets field and value from the same text, so they agree: 255 becomes "0000FF" and is read back as
// 255. It leaves _oldColorChoice alone and dispatches no CHANGE itself, which is what lets the
// hover handlers use it for previews.
int32_t ColorChooser::set_value(int32_t v) {
    std::string text = colorHexText(v);
    _input->set_text(text);
    _value = leadingHexValue(text);
    invalidate();
    return v;
}

// A picture turns the popup on; null installs the default gradient but turns the popup off. The
// argument is returned, so null comes back even though _model is then set. The guard on _usePopup
// avoids registering the mouse listeners again for each new picture.
std::shared_ptr<display::DisplayObject> ColorChooser::set_model(std::shared_ptr<display::DisplayObject> m) {
    _model = m;
    if (m) {
        drawColors(m);
        if (!_usePopup) set_usePopup(true);
    } else {
        _model = getDefaultModel();
        drawColors(_model);
        set_usePopup(false);
    }
    return m;
}

// Each removal names the same event, owner and method as its registration, so the two branches
// must be changed together. The hex field works in either mode.
bool ColorChooser::set_usePopup(bool b) {
    _usePopup = b;
    auto me = selfAs<ColorChooser>();
    _swatch->set_buttonMode(b);
    _colorsContainer->set_buttonMode(b);
    if (b) {
        _colorsContainer->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &ColorChooser::browseColorChoice);
        _colorsContainer->addEventListener(display::MouseEvent::MOUSE_OUT, me, &ColorChooser::backToColorChoice);
        _colorsContainer->addEventListener(display::MouseEvent::CLICK, me, &ColorChooser::setColorChoice);
        _swatch->addEventListener(display::MouseEvent::CLICK, me, &ColorChooser::onSwatchClick);
    } else {
        _colorsContainer->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &ColorChooser::browseColorChoice);
        _colorsContainer->removeEventListener(display::MouseEvent::MOUSE_OUT, me, &ColorChooser::backToColorChoice);
        _colorsContainer->removeEventListener(display::MouseEvent::CLICK, me, &ColorChooser::setColorChoice);
        _swatch->removeEventListener(display::MouseEvent::CLICK, me, &ColorChooser::onSwatchClick);
    }
    return b;
}

ColorChooserAlign ColorChooser::set_popupAlign(ColorChooserAlign a) {
    _popupAlign = a;
    placeColors();
    return a;
}

// Replaces the field's own event with one sent by the chooser, after all state is updated, so
// listeners read the new colour. The text is upper-cased but not padded: typing "ff" shows "FF"
// and gives 255, leaving room for more digits.
void ColorChooser::onChange(display::Event& e) {
    e.stopImmediatePropagation();
    const std::string& text = _input->get_text();
    _value = leadingHexValue(text);
    _input->set_text(upperCased(text));
    _oldColorChoice = _value;
    invalidate();
    display::Event change(display::Event::CHANGE);
    dispatchEvent(change);
}

// Opening the popup adds onStageClick to the stage during this very click; were the click to
// travel on to the stage, it could close the popup again.
void ColorChooser::onSwatchClick(display::MouseEvent& e) {
    e.stopImmediatePropagation();
    displayColors();
}

// A toggle: a container that has a parent is closed, otherwise it is opened. Placing it first lets
// it follow a chooser that has moved since the last time.
void ColorChooser::displayColors() {
    placeColors();
    if (auto parent = _colorsContainer->get_parent()) {
        parent->removeChild(_colorsContainer);
        return;
    }
    auto stage = get_stage();
    if (!stage) {
        LOG("ERROR - colour chooser has no stage to show its colours on");
        return;
    }
    stage->addChild(_colorsContainer);
}

// The chooser's position is relative to its parent, while the container sits on the stage, hence
// the conversion. At a global y of 200, BOTTOM gives 222; otherwise a picture 100 high goes to 96.
void ColorChooser::placeColors() {
    display::Point p(get_x(), get_y());
    if (auto parent = get_parent()) p = parent->localToGlobal(p);
    _colorsContainer->set_x(p.x);
    if (_popupAlign == ColorChooserAlign::BOTTOM) _colorsContainer->set_y(p.y + 22);
    else _colorsContainer->set_y(p.y - _colorsContainer->get_height() - 4);
}

// Takes a snapshot that serves both as the popup's image and as the source of picked colours, so
// later changes to the picture show only after another call. Placement is redone because the
// position above the chooser depends on the new height.
std::shared_ptr<display::DisplayObject> ColorChooser::drawColors(
    const std::shared_ptr<display::DisplayObject>& picture) {
    _colors = std::make_shared<display::BitmapData>(util::toInt32(picture->get_width()),
                                                    util::toInt32(picture->get_height()));
    _colors->draw(*picture);
    _colorsContainer->removeChildren();
    _colorsContainer->addChild(std::make_shared<display::Bitmap>(_colors));
    placeColors();
    return picture;
}

// The bitmap lies at the container's origin, so the container's mouse coordinates serve directly
// as pixel coordinates.
int32_t ColorChooser::colorUnderMouse() const {
    if (!_colors) return 0;
    return static_cast<int32_t>(_colors->getPixel(util::toInt32(_colorsContainer->get_mouseX()),
                                                  util::toInt32(_colorsContainer->get_mouseY())));
}

void ColorChooser::browseColorChoice(display::MouseEvent&) {
    _tmpColorChoice = colorUnderMouse();
    set_value(_tmpColorChoice);
}

void ColorChooser::backToColorChoice(display::MouseEvent&) { set_value(_oldColorChoice); }

void ColorChooser::setColorChoice(display::MouseEvent&) {
    auto me = selfAs<ColorChooser>();
    set_value(colorUnderMouse());
    // Committed before CHANGE goes out, so a later mouse-out returns to this colour and not the
    // previous one.
    _oldColorChoice = _value;
    display::Event change(display::Event::CHANGE);
    dispatchEvent(change);
    displayColors();
}

void ColorChooser::onColorsAddedToStage(display::Event&) {
    auto stage = appStage();
    if (!stage) stage = _colorsContainer->get_stage();
    // Remembered, weakly, so that removal addresses the same stage that received the listener,
    // even if it was not the container's own.
    _stage = stage;
    if (stage) stage->addEventListener(display::MouseEvent::CLICK, selfAs<ColorChooser>(), &ColorChooser::onStageClick);
}

void ColorChooser::onColorsRemovedFromStage(display::Event&) {
    if (auto stage = _stage.lock())
        stage->removeEventListener(display::MouseEvent::CLICK, selfAs<ColorChooser>(), &ColorChooser::onStageClick);
    _stage.reset();
}

// Registered only while the container is on the stage, so the toggle acts as a close.
void ColorChooser::onStageClick(display::MouseEvent&) { displayColors(); }

std::shared_ptr<display::Sprite> ColorChooser::getGradientSprite(double width, double height,
                                                                 const std::vector<uint32_t>& colors) {
    auto sprite = std::make_shared<display::Sprite>();
    size_t n = colors.size();
    std::vector<double> alphas(n, 1.0), ratios(n, 0.0);
    // Spreads the stops evenly over 0 to 255: seven colours land 42.5 apart, the fourth at 127.5.
    // A single colour gets 0, avoiding a division by zero.
    for (size_t i = 0; i < n; ++i) ratios[i] = n > 1 ? double(i) * 255 / double(n - 1) : 0;
    display::Matrix box;
    box.createGradientBox(width, height, 0, 0, 0);
    auto& g = sprite->get_graphics();
    g.beginGradientFill("linear", colors, alphas, ratios, box);
    g.drawRect(0, 0, width, height);
    g.endFill();
    return sprite;
}

std::shared_ptr<display::DisplayObject> ColorChooser::getDefaultModel() {
    auto picture = std::make_shared<display::BitmapData>(100, 100);
    // The hue row only: the last two default colours (white, black) are the shades below.
    std::vector<uint32_t> hues(_defaultModelColors.begin(), _defaultModelColors.begin() + 7);
    picture->draw(*getGradientSprite(100, 100, hues));
    // White fading out over the top half, black fading in over the bottom half.
    auto shades = std::make_shared<display::Sprite>();
    auto& g = shades->get_graphics();
    display::Matrix top;
    // The quarter turn makes the gradient run downwards. Each box matches the rectangle it fills,
    // so the pure hue shows at the middle, y = 50, where both shades are fully transparent.
    top.createGradientBox(100, 50, std::numbers::pi / 2, 0, 0);
    g.beginGradientFill("linear", {0xFFFFFF, 0xFFFFFF}, {1, 0}, {0, 255}, top);
    g.drawRect(0, 0, 100, 50);
    display::Matrix bottom;
    bottom.createGradientBox(100, 50, std::numbers::pi / 2, 0, 50);
    g.beginGradientFill("linear", {0x000000, 0x000000}, {0, 1}, {0, 255}, bottom);
    g.drawRect(0, 50, 100, 50);
    g.endFill();
    // Drawn over the hues already in the bitmap; the varying alpha blends the two into one
    // picture.
    picture->draw(*shades);
    auto holder = std::make_shared<display::Sprite>();
    holder->addChild(std::make_shared<display::Bitmap>(picture));
    return holder;
}

}  // namespace widgets
