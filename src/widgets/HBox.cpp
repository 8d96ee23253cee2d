/*
 * Lays children out in a row by rewriting their x, then its own width and height, in draw(). The
 * add and remove methods keep a RESIZE listener on the children and call draw() directly, while a
 * child's resize and the property setters only queue a redraw. draw() ends by dispatching the
 * box's own RESIZE, which carries a size change outward through nested boxes.
 */
#include "widgets/HBox.h"

#include <algorithm>

#include "display/Event.h"

namespace widgets {

std::shared_ptr<HBox> HBox::create(const Parent& parent, double x, double y) {
    std::shared_ptr<HBox> box(new HBox());
    box->construct(parent, x, y);
    return box;
}

HBox::Child HBox::addChildAt(const Child& child, int index) {
    Component::addChildAt(child, index);
    if (child) child->addEventListener(display::Event::RESIZE, selfAs<HBox>(), &HBox::onResize);
    draw();
    return child;
}

HBox::Child HBox::addChild(const Child& child) {
    DisplayObjectContainer::addChild(child);
    if (child) child->addEventListener(display::Event::RESIZE, selfAs<HBox>(), &HBox::onResize);
    draw();
    return child;
}

HBox::Child HBox::removeChild(const Child& childRef) {
    // Holds its own reference: childRef may refer to the container's own entry, which the removal
    // erases, and the child is still needed below.
    Child child = childRef;
    DisplayObjectContainer::removeChild(child);
    if (child) child->removeEventListener(display::Event::RESIZE, selfAs<HBox>(), &HBox::onResize);
    draw();
    return child;
}

HBox::Child HBox::removeChildAt(int index) {
    Child child = getChildAt(index);
    if (!child) return nullptr;
    DisplayObjectContainer::removeChildAt(index);
    child->removeEventListener(display::Event::RESIZE, selfAs<HBox>(), &HBox::onResize);
    draw();
    return child;
}

double HBox::set_spacing(double v) {
    _spacing = v;
    invalidate();
    return v;
}

const std::string& HBox::set_alignment(const std::string& v) {
    _alignment = v;
    invalidate();
    return _alignment;
}

void HBox::onResize(display::Event&) { invalidate(); }

// Needs the final _height, so draw() calls it after measuring the children. In a box 30 high, a
// child 10 high gets y = 20 for BOTTOM and y = 10 for MIDDLE.
void HBox::doAlignment() {
    if (_alignment == NONE) return;
    for (auto& child : children()) {
        if (_alignment == TOP) child->set_y(0);
        else if (_alignment == BOTTOM) child->set_y(_height - child->get_height());
        else if (_alignment == MIDDLE) child->set_y((_height - child->get_height()) * 0.5);
    }
}

void HBox::draw() {
    Component::draw();
    _width = 0;
    _height = 0;
    if (debug) {
        get_graphics().clear();
        get_graphics().lineStyle(1, 0x00FF00);
    }
    double p = 0;
    // A copy: a child's setter may reach back into this box.
    auto kids = children();
    for (auto& child : kids) {
        if (!child->get_visible()) continue;
        // With spacing 5, children 20 and 30 wide land at x = 0 and x = 25; the widths sum to 50
        // and the one gap added below makes _width 55.
        child->set_x(p);
        double w = child->get_width();
        p += w + _spacing;
        _width += w;
        _height = std::max(_height, child->get_height());
        if (debug) get_graphics().drawRect(child->get_x(), child->get_y(), w, child->get_height());
    }
    doAlignment();
    _width += _spacing * (static_cast<double>(kids.size()) - 1);
    display::Event e(display::Event::RESIZE);
    dispatchEvent(e);
}

}  // namespace widgets
