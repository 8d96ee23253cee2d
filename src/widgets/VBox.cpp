/*
 * Stacks its children from top to bottom and takes its own size from them. Adding or removing a
 * child lays the box out at once, while a new spacing or alignment, or a child's resize event,
 * only invalidates it. The add and remove methods also attach and detach the resize listener, so
 * that a child which has left no longer triggers a layout.
 */
#include "widgets/VBox.h"

#include <algorithm>

#include "display/Event.h"

namespace widgets {

std::shared_ptr<VBox> VBox::create(const Parent& parent, double x, double y) {
    std::shared_ptr<VBox> box(new VBox());
    box->construct(parent, x, y);
    return box;
}

VBox::Child VBox::addChildAt(const Child& child, int index) {
    Component::addChildAt(child, index);
    if (child) child->addEventListener(display::Event::RESIZE, selfAs<VBox>(), &VBox::onResize);
    draw();
    return child;
}

VBox::Child VBox::addChild(const Child& child) {
    DisplayObjectContainer::addChild(child);
    if (child) child->addEventListener(display::Event::RESIZE, selfAs<VBox>(), &VBox::onResize);
    draw();
    return child;
}

VBox::Child VBox::removeChild(const Child& childRef) {
    // A copy, because the reference may point into the child list that the removal changes, and
    // the child is still needed afterwards.
    Child child = childRef;
    DisplayObjectContainer::removeChild(child);
    if (child) child->removeEventListener(display::Event::RESIZE, selfAs<VBox>(), &VBox::onResize);
    draw();
    return child;
}

VBox::Child VBox::removeChildAt(int index) {
    Child child = getChildAt(index);
    if (!child) return nullptr;
    DisplayObjectContainer::removeChildAt(index);
    child->removeEventListener(display::Event::RESIZE, selfAs<VBox>(), &VBox::onResize);
    draw();
    return child;
}

double VBox::set_spacing(double v) {
    _spacing = v;
    invalidate();
    return v;
}

const std::string& VBox::set_alignment(const std::string& v) {
    _alignment = v;
    invalidate();
    return _alignment;
}

void VBox::onResize(display::Event&) { invalidate(); }

// Relies on the _width that draw() has just computed. In a box 100 wide, a child 40 wide gets x =
// 60 for RIGHT and 30 for CENTER.
void VBox::doAlignment() {
    if (_alignment == NONE) return;
    for (auto& child : children()) {
        if (_alignment == LEFT) child->set_x(0);
        else if (_alignment == RIGHT) child->set_x(_width - child->get_width());
        else if (_alignment == CENTER) child->set_x((_width - child->get_width()) * 0.5);
    }
}

void VBox::draw() {
    Component::draw();
    if (debug) {
        get_graphics().clear();
        get_graphics().lineStyle(1, 0xFF0000);
    }
    // Both start from 0 on each pass, so the box can shrink as well as grow.
    _height = 0;
    _width = 0;
    double p = 0;
    auto kids = children();
    for (auto& child : kids) {
        child->set_y(p);
        double w = child->get_width();
        // A hidden child does not advance p, so the next one gets the same y, but its width still
        // counts below.
        if (child->get_visible()) {
            double h = child->get_height();
            p += h + _spacing;
            _height += h;
            _width = std::max(_width, w);
        }
        if (debug) get_graphics().drawRect(child->get_x(), child->get_y(), w, child->get_height());
        _width = std::max(_width, w);
    }
    doAlignment();
    // Spacing lies between children: three visible ones 20 high with a spacing of 5 give 60 + 10 =
    // 70.
    _height += _spacing * (static_cast<double>(kids.size()) - 1);
}

}  // namespace widgets
