/*
 * Keeps added children in an inner sprite, draws a resizable skin behind them and clips everything
 * to the panel's size. addChild() is redirected to that sprite, while addRawChild() attaches to
 * the panel itself, above it. Since the skin also goes in through addChild(), the sprite must
 * exist before the skin is added.
 */
#include "widgets/Panel.h"

#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<Panel> Panel::create(const Parent& parent, double x, double y, int32_t width, int32_t height,
                                     std::shared_ptr<NineSlice> skin, bool render) {
    std::shared_ptr<Panel> panel(new Panel(width, height, std::move(skin), render));
    panel->construct(parent, x, y);
    return panel;
}

Panel::Panel(int32_t width, int32_t height, std::shared_ptr<NineSlice> skin, bool render)
    : Component(width, height), initialSize{double(width), double(height)}, render(render) {
    // A skin already set is kept; otherwise the argument is used, and the shared style skin when
    // that is null.
    if (!nineSlices) nineSlices = skin ? std::move(skin) : Style::medSlices;
}

Panel::Child Panel::addChild(const Child& child) {
    content->addChild(child);
    return child;
}

// Places the child on top. One already in this panel leaves its old slot first, so with four
// children its last valid index is 3, not 4.
Panel::Child Panel::addRawChild(const Child& child) { return Component::addChildAt(child, get_numChildren() - (child && child->get_parent().get() == this ? 1 : 0)); }

void Panel::addChildren() {
    content = std::make_shared<display::Sprite>();
    _background = std::make_shared<display::Sprite>();
    if (render) {
        if (!slicedRect) slicedRect = std::make_shared<SlicedRect>(nineSlices);
        // Through this panel's addChild: the skin becomes content's first child.
        slicedRect->addChildren(*this);
    }
    // Goes to the base class, because this panel's addChild() would put content into itself.
    Component::addChildAt(content, get_numChildren());
}

void Panel::init() {
    Component::init();
    setSize(initialSize.x, initialSize.y);
}

void Panel::draw() {
    Component::draw();
    if (render && slicedRect) slicedRect->resize(_width, _height);
    // Cuts off whatever reaches past the panel's edges, raw children included.
    set_scrollRect(display::Rectangle(0, 0, _width, _height));
}

int32_t Panel::set_color(int32_t v) {
    _color = v;
    invalidate();
    return v;
}

int32_t Panel::set_gridSize(int32_t v) {
    _gridSize = v;
    invalidate();
    return v;
}

bool Panel::set_showGrid(bool v) {
    _showGrid = v;
    invalidate();
    return v;
}

int32_t Panel::set_gridColor(int32_t v) {
    _gridColor = v;
    invalidate();
    return v;
}

}  // namespace widgets
