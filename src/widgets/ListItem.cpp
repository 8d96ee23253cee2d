/*
 * Turns a row's item, colours and two state flags into a filled rectangle and a label text.
 * Setters and pointer handlers store their value and call invalidate(), leaving the painting to
 * draw(). addChildren() must have run before draw(), which writes into the label made there.
 * Selection and pointer state are kept apart, so a row deselected under the pointer falls back to
 * its rollover colour.
 */
#include "widgets/ListItem.h"

#include "display/MouseEvent.h"
#include "widgets/Label.h"

namespace widgets {

std::shared_ptr<ListItem> ListItem::create(const Parent& parent, double x, double y, const ListValue& data,
                                           int32_t width, int32_t height) {
    // A shared_ptr owns the row before build() runs, because addChildren() and init() need a
    // shared handle to it.
    std::shared_ptr<ListItem> item(new ListItem(data, width, height));
    item->build(parent, x, y);
    return item;
}

ListItem::ListItem(const ListValue& data, int32_t width, int32_t height) : Component(width, height), _data(data) {}

void ListItem::build(const Parent& parent, double x, double y) { construct(parent, x, y); }

const ListValue& ListItem::set_data(const ListValue& v) {
    _data = v;
    invalidate();
    return _data;
}

bool ListItem::set_selected(bool v) {
    _selected = v;
    invalidate();
    return v;
}

int32_t ListItem::set_defaultColor(int32_t v) {
    _defaultColor = v;
    invalidate();
    return v;
}

int32_t ListItem::set_selectedColor(int32_t v) {
    _selectedColor = v;
    invalidate();
    return v;
}

int32_t ListItem::set_rolloverColor(int32_t v) {
    _rolloverColor = v;
    invalidate();
    return v;
}

void ListItem::addChildren() {
    Component::addChildren();
    _label = Label::create(selfAs<ListItem>(), 8, 8, "");
    _label->setSize(_width, _height);
    _label->draw();
}

void ListItem::init() {
    Component::init();
    addEventListener(display::MouseEvent::MOUSE_OVER, selfAs<ListItem>(), &ListItem::onMouseOver);
    setSize(_width, _height);
}

void ListItem::draw() {
    Component::draw();
    auto& g = get_graphics();
    g.clear();
    // Selection wins over the pointer: a selected row does not change colour when hovered.
    int32_t color = _selected ? _selectedColor : _mouseOver ? _rolloverColor : _defaultColor;
    // Keeps the low 24 bits, so a colour of -1 paints as 0xFFFFFF.
    g.beginFill(static_cast<uint32_t>(color) & 0xFFFFFF, 1);
    g.drawRect(0, 0, _width, _height);
    g.endFill();
    if (!_data.isNone()) _label->set_text(_data.displayText());
}

void ListItem::onMouseOver(display::MouseEvent&) {
    // Registered on entry and dropped in onMouseOut(), so the listener exists while the pointer is
    // inside.
    addEventListener(display::MouseEvent::MOUSE_OUT, selfAs<ListItem>(), &ListItem::onMouseOut);
    _mouseOver = true;
    invalidate();
}

void ListItem::onMouseOut(display::MouseEvent&) {
    removeEventListener(display::MouseEvent::MOUSE_OUT, selfAs<ListItem>(), &ListItem::onMouseOut);
    _mouseOver = false;
    invalidate();
}

}  // namespace widgets
