/*
 * Wraps an editable text field in a skinned component and keeps its own copy of the text. Setters
 * for text and masking store the value and queue draw(), which pushes it into the field; edits
 * come back the other way through onChange(). The length and character limits are held by the
 * field alone, so their accessors need addChildren() to have run.
 */
#include "widgets/InputText.h"

#include <algorithm>
#include <cmath>

#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/TextFormat.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<InputText> InputText::create(const Parent& parent, double x, double y, const std::string& text,
                                             Handler changeHandler) {
    std::shared_ptr<InputText> input(new InputText(text));
    input->construct(parent, x, y);
    if (changeHandler) input->addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
    return input;
}

InputText::InputText(const std::string& text) : _text(text) {
    // Set before construct(), because addChildren() builds the skin from nineSlices.
    if (!nineSlices) nineSlices = Style::medSlices;
}

const std::string& InputText::set_text(const std::string& v) {
    _text = v;
    invalidate();
    return _text;
}

bool InputText::set_password(bool v) {
    _password = v;
    invalidate();
    return v;
}

int32_t InputText::get_maxChars() const { return _tf->get_maxChars(); }

int32_t InputText::set_maxChars(int32_t v) {
    _tf->set_maxChars(v);
    return v;
}

std::string InputText::get_restrict() const { return _tf->get_restrict(); }

std::string InputText::set_restrict(const std::string& v) {
    _tf->set_restrict(v);
    return v;
}

void InputText::addChildren() {
    _back = std::make_shared<display::Sprite>();
    // The skin's sprite goes in first so that the text field is drawn above it.
    addChild(_back);
    if (!slicedRect) slicedRect = std::make_shared<SlicedRect>(nineSlices);
    slicedRect->addChildren(*_back);
    _tf = std::make_shared<display::TextField>();
    _tf->set_border(true);
    _tf->set_borderColor(static_cast<uint32_t>(Style::BUTTON_BACKGROUND) & 0xFFFFFF);
    _tf->set_embedFonts(Style::embedFonts);
    _tf->set_selectable(true);
    _tf->set_type(display::TextFieldType::INPUT);
    _tf->set_defaultTextFormat(display::TextFormat(Style::get_fontName(), std::trunc(Style::fontSize),
                                                   static_cast<uint32_t>(Style::INPUT_TEXT)));
    addChild(_tf);
    // The field takes keyboard focus only with a stage, which raw insertion does not give it.
    _tf->set_stage(appStage());
    _tf->addEventListener(display::Event::CHANGE, selfAs<InputText>(), &InputText::onChange);
}

void InputText::draw() {
    Component::draw();
    slicedRect->resize(_width, _height);
    _tf->set_displayAsPassword(_password);
    // After a user edit the two already match, because onChange() copied the text, so the field is
    // left alone.
    if (_tf->get_text() != _text) _tf->set_text(_text);
    // Leaves 2 pixels free on each side, together with x = 2 below.
    _tf->set_width(_width - 4);
    double lineHeight;
    if (_text.empty()) {
        // An empty field is as high as one line.
        _tf->set_text("X");
        lineHeight = _tf->get_textHeight();
        _tf->set_text("");
    } else {
        lineHeight = _tf->get_textHeight();
    }
    // The field is one line plus 4 pixels, but no higher than the control, and is centred on a
    // whole pixel. For a line of 16 in a control 30 high, h = 20 and y = floor(15 - 10 + 0.5) = 5.
    double h = std::min(lineHeight + 4, _height);
    _tf->set_height(h);
    _tf->set_x(2);
    _tf->set_y(std::floor(_height / 2 - h / 2 + 0.5));
}

void InputText::onChange(display::Event& e) {
    // Copied before the dispatch, so that listeners reading get_text() see the edit and the next
    // draw() does not put the old text back.
    _text = _tf->get_text();
    e.stopImmediatePropagation();
    dispatchEvent(e);
}

}  // namespace widgets
