/*
 * Draws a line of text through a text field, with a transparent rectangle of the same size above
 * it. A fixed-size label gets its size in draw(). An auto-sized one only marks its size as pending
 * there, and settleSize() measures the field when something first needs the size. The size
 * accessors, bounds and hit test therefore call settleSize() before they go on to Component.
 */
#include "widgets/Label.h"

#include <cmath>

#include "display/Sprite.h"
#include "display/TextField.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<Label> Label::create(const Parent& parent, double x, double y, const std::string& text,
                                     int32_t fontSize, bool autoSize) {
    std::shared_ptr<Label> label(new Label(text, fontSize, autoSize));
    label->construct(parent, x, y);
    return label;
}

Label::Label(const std::string& text, int32_t fontSize, bool autoSize)
    : Component(120, 0), fontSize(fontSize), _autoSize(autoSize), _text(text) {
    // Made here rather than in addChildren(), so it exists before any code that draws or sizes the
    // label.
    _clickableArea = std::make_shared<display::Sprite>();
}

// The next label to build its children makes a new format from its own fontSize and the Style
// values of that moment.
void Label::resetFormat() { format.reset(); }

const std::string& Label::set_text(const std::string& text) {
    if (text != _text) {
        _text = text;
        invalidate();
    }
    return _text;
}

void Label::init() {
    Component::init();
    set_mouseEnabled(false);
    set_mouseChildren(false);
}

void Label::addChildren() {
    set_height(18);
    _tf = std::make_shared<display::TextField>();
    _tf->set_height(18);
    _tf->set_embedFonts(Style::embedFonts);
    _tf->set_selectable(false);
    _tf->set_mouseEnabled(false);
    if (!format) {
        // Made once: the first label's size and the colour of the theme current then hold for every label.
        LOG("Generate new TextFormat");
        // A size of zero or less, such as the default -1, selects the kit's size cut to a whole
        // number: 10.6 becomes 10.
        double size = fontSize > 0 ? fontSize : std::trunc(Style::fontSize);
        format = display::TextFormat(Style::get_fontName(), size, static_cast<uint32_t>(Style::LABEL_TEXT));
    }
    _tf->set_defaultTextFormat(*format);
    _tf->set_text(_text);
    _tf->setTextFormat(*format);
    addChild(_tf);
    invalidate();
    addChild(_clickableArea);
    _clickableArea->set_alpha(0);
}

void Label::setSize(double w, double h) {
    // A pending measurement has to be taken first. Left pending, it would overwrite w and h with
    // the text's size at the next read. set_width() and set_height() settle first for the same
    // reason.
    settleSize();
    _autoSize = false;
    Component::setSize(w, h);
}

void Label::draw() {
    Component::draw();
    _tf->set_text(_text);
    // Sizes are written to the fields: the setters would queue this label again.
    if (_autoSize) {
        _tf->set_autoSize(display::TextFieldAutoSize::LEFT);
        _sizePending = true;
        return;
    }
    // Drops a measurement left from an earlier auto-sized draw, which would otherwise replace the
    // fixed size set below.
    _sizePending = false;
    _tf->set_autoSize(display::TextFieldAutoSize::NONE);
    _tf->set_width(_width);
    _tf->set_height(18);
    _height = 18;
    drawClickableArea();
}

// Const because the const getters call it. It does nothing unless draw() has left a measurement
// pending, so it can be called before _tf exists.
void Label::settleSize() const {
    if (!_sizePending) return;
    // Labels are only ever made non-const (create); readers settle them on the way.
    auto* self = const_cast<Label*>(this);
    self->_sizePending = false;
    self->_width = _tf->get_width();
    self->_height = _tf->get_height();
    self->drawClickableArea();
}

void Label::drawClickableArea() {
    auto& g = _clickableArea->get_graphics();
    g.clear();
    // Filled opaque; it is the sprite's alpha of 0, set in addChildren(), that hides it.
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, _width, _height);
    g.endFill();
}

double Label::get_width() const {
    settleSize();
    return Component::get_width();
}

double Label::get_height() const {
    settleSize();
    return Component::get_height();
}

void Label::set_width(double v) {
    settleSize();
    Component::set_width(v);
}

void Label::set_height(double v) {
    settleSize();
    Component::set_height(v);
}

display::Rectangle Label::localBounds() const {
    settleSize();
    return Component::localBounds();
}

std::shared_ptr<display::DisplayObject> Label::hitTestDeepest(double stageX, double stageY,
                                                              const display::Matrix& parentToStage) {
    // The clickable rectangle is redrawn only when the size settles, so without this the test
    // could use the previous text's area.
    settleSize();
    return Component::hitTestDeepest(stageX, stageY, parentToStage);
}

}  // namespace widgets
