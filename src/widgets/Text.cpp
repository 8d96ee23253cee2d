/*
 * Shows a text field over a background panel and keeps the widget's string and the field's in
 * step. The setters store a value and invalidate, so the field sees a new string or mode when
 * draw() next pushes the whole state into it. User edits travel the other way: the field's change
 * event reaches onChange(), which copies the text back before owners are told.
 */
#include "widgets/Text.h"

#include <cmath>

#include "display/TextField.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<Text> Text::create(const Parent& parent, double x, double y, const std::string& text) {
    std::shared_ptr<Text> t(new Text(text));
    t->build(parent, x, y);
    return t;
}

Text::Text(const std::string& text) : _text(text) {}

void Text::build(const Parent& parent, double x, double y) {
    construct(parent, x, y);
    setSize(200, 100);
}

const std::string& Text::set_text(const std::string& v) {
    _text = v;
    invalidate();
    return _text;
}

bool Text::set_editable(bool v) {
    _editable = v;
    invalidate();
    return v;
}

bool Text::set_selectable(bool v) {
    _selectable = v;
    invalidate();
    return v;
}

bool Text::set_html(bool v) {
    _html = v;
    invalidate();
    return v;
}

void Text::addChildren() {
    _panel = Panel::create(selfAs<Text>());
    _panel->set_color(Style::TEXT_BACKGROUND);
    // Read from Style once, here, and reused by each draw(), so a later theme change does not
    // restyle this widget's text. A fractional size is cut, not rounded: 8.9 gives 8.
    _format = display::TextFormat(Style::get_fontName(), std::trunc(Style::fontSize),
                                  static_cast<uint32_t>(Style::LABEL_TEXT));
    _tf = std::make_shared<display::TextField>();
    _tf->set_x(2);
    _tf->set_y(2);
    _tf->set_height(_height);
    _tf->set_embedFonts(Style::embedFonts);
    _tf->set_multiline(true);
    _tf->set_wordWrap(true);
    _tf->set_selectable(true);
    _tf->set_type(display::TextFieldType::INPUT);
    _tf->set_defaultTextFormat(_format);
    _tf->addEventListener(display::Event::CHANGE, selfAs<Text>(), &Text::onFieldChange);
    addChild(_tf);
    // The field takes keyboard focus only with a stage, which raw insertion does not give it.
    _tf->set_stage(appStage());
}

void Text::draw() {
    Component::draw();
    _panel->setSize(_width, _height);
    _panel->draw();
    _tf->set_width(_width - 4);
    _tf->set_height(_height - 4);
    if (_html) _tf->set_htmlText(_text);
    else _tf->set_text(_text);
    if (_editable) {
        _tf->set_mouseEnabled(true);
        _tf->set_selectable(true);
        _tf->set_type(display::TextFieldType::INPUT);
    } else {
        // Read-only text takes the mouse only while it is selectable.
        _tf->set_mouseEnabled(_selectable);
        _tf->set_selectable(_selectable);
        _tf->set_type(display::TextFieldType::DYNAMIC);
    }
    // Comes after the text is assigned, so that the format covers the characters just set.
    _tf->setTextFormat(_format);
}

void Text::onChange(display::Event& e) {
    _text = _tf->get_text();
    // The field's event would otherwise bubble through this widget as well: owners hear one "change".
    e.stopImmediatePropagation();
    dispatchEvent(e);
}

}  // namespace widgets
