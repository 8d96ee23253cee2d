/*
 * Keeps the scroll bar's value and the content's y in step, one being the negative of the other.
 * draw() works out thumb length, range and page size from contentHeight and the pane's height. The
 * wheel and the bar move the content straight away, without a redraw; a drag goes the other way,
 * from the content's position to the bar's value.
 */
#include "widgets/ScrollPane.h"

#include <algorithm>
#include <cmath>

#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "widgets/ScrollBar.h"

namespace widgets {

std::shared_ptr<ScrollPane> ScrollPane::create(const Parent& parent, double x, double y) {
    std::shared_ptr<ScrollPane> pane(new ScrollPane());
    pane->construct(parent, x, y);
    return pane;
}

ScrollPane::ScrollPane() : Panel(100, 100, nullptr, false) {}

void ScrollPane::addChildren() {
    Panel::addChildren();
    auto me = selfAs<ScrollPane>();
    // The pane owns the bar and the bar holds this handler, so a strong capture would form a cycle
    // and neither would be freed.
    _vScrollbar = VScrollBar::create(nullptr, _width - 18, 0, [weak = std::weak_ptr<ScrollPane>(me)](display::Event& e) {
        if (auto pane = weak.lock()) pane->onScroll(e);
    });
    _vScrollbar->set_autoHide(true);
    // A raw child stays in place above the content; addChild() would put the bar into the content
    // and scroll it away.
    addRawChild(_vScrollbar);
}

void ScrollPane::init() {
    Panel::init();
    auto me = selfAs<ScrollPane>();
    addEventListener(display::Event::RESIZE, me, &ScrollPane::onResize);
    _background->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &ScrollPane::onMouseGoDown);
    _background->set_useHandCursor(true);
    _background->set_buttonMode(true);
    setSize(100, 100);
    addEventListener(display::MouseEvent::MOUSE_WHEEL, me, &ScrollPane::onMouseWheel);
}

bool ScrollPane::get_autoHideScrollBar() const { return _vScrollbar->get_autoHide(); }

bool ScrollPane::set_autoHideScrollBar(bool v) { return _vScrollbar->set_autoHide(v); }

bool ScrollPane::set_dragContent(bool v) {
    _dragContent = v;
    auto me = selfAs<ScrollPane>();
    if (v) _background->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &ScrollPane::onMouseGoDown);
    else _background->removeEventListener(display::MouseEvent::MOUSE_DOWN, me, &ScrollPane::onMouseGoDown);
    _background->set_useHandCursor(v);
    _background->set_buttonMode(v);
    return v;
}

void ScrollPane::draw() {
    Panel::draw();
    // With height 100 and contentHeight 300 the thumb covers 90 / 300 = 0.3 of the track, the
    // maximum is 210 and a page is 90.
    double fraction = (_height - 10) / contentHeight;
    _vScrollbar->set_x(_width - 18);
    _vScrollbar->set_height(_height);
    // No content gives an infinite (or 0 / 0) fraction and a pane under 10 px a
    // negative one: the thumb then shows all or nothing rather than a broken length.
    if (std::isnan(fraction)) fraction = 1;
    _vScrollbar->setThumbPercent(std::clamp(fraction, 0.0, 1.0));
    _vScrollbar->set_maximum(std::max(0.0, contentHeight - _height + 10));
    double page = std::trunc(_height - 10);
    // The upper limit keeps the cast within int32_t, as converting a larger double is undefined. A
    // pane lower than 11 pixels still gets a page of 1.
    _vScrollbar->set_pageSize(page >= 1 ? static_cast<int32_t>(std::min(page, 2e9)) : 1);
    // Comes after the new range is set, so the content follows whatever value the bar now reports.
    content->set_y(-_vScrollbar->get_value());
}

void ScrollPane::onResize(display::Event&) { invalidate(); }

void ScrollPane::onScroll(display::Event&) { content->set_y(-_vScrollbar->get_value()); }

void ScrollPane::onMouseWheel(display::MouseEvent& e) {
    double v = _vScrollbar->get_value();
    // Only the sign of delta counts: from 50, a delta of -3 asks for 62, and a delta of 0 scrolls
    // back like a positive one. The value is read again below because the bar may have limited it.
    _vScrollbar->set_value(e.delta < 0 ? v + 12 : v - 12);
    content->set_y(-_vScrollbar->get_value());
}

void ScrollPane::onMouseGoDown(display::MouseEvent&) {
    // The drag limits are zero or negative because content moves left and up from 0. Height 100
    // and contentHeight 300 give -210, matching the bar's maximum of 210; content that fits gives
    // 0 and cannot move.
    double w = std::min(0.0, _width - content->get_width() - 10);
    double h = std::min(0.0, _height - contentHeight - 10);
    content->startDrag(false, display::Rectangle(0, 0, w, h));
    if (auto stage = appStage()) {
        auto me = selfAs<ScrollPane>();
        // Remembered so that the release removes both listeners from the stage that received them.
        _dragStage = stage;
        stage->addEventListener(display::MouseEvent::MOUSE_MOVE, me, &ScrollPane::onMouseMove);
        stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &ScrollPane::onMouseGoUp);
    }
}

void ScrollPane::onMouseMove(display::MouseEvent&) { _vScrollbar->set_value(-content->get_y()); }

void ScrollPane::onMouseGoUp(display::MouseEvent&) {
    // Outside the stage check, so the drag ends even if the stage no longer exists.
    content->stopDrag();
    if (auto stage = _dragStage.lock()) {
        auto me = selfAs<ScrollPane>();
        stage->removeEventListener(display::MouseEvent::MOUSE_MOVE, me, &ScrollPane::onMouseMove);
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, me, &ScrollPane::onMouseGoUp);
    }
    _dragStage.reset();
}

}  // namespace widgets
