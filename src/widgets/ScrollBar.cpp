/*
 * Lays out one ScrollSlider inside the bar and passes its change events on. Value, range, page
 * size and thumb length live in the slider. draw() sizes and draws the slider, then decides
 * whether the bar is visible.
 */
#include "widgets/ScrollBar.h"

#include "display/Event.h"

namespace widgets {

std::shared_ptr<ScrollBar> ScrollBar::create(SliderOrientation orientation, const Parent& parent, double x, double y,
                                             Handler changeHandler) {
    std::shared_ptr<ScrollBar> bar(new ScrollBar(orientation));
    bar->build(parent, x, y, std::move(changeHandler));
    return bar;
}

void ScrollBar::build(const Parent& parent, double x, double y, Handler changeHandler) {
    construct(parent, x, y);
    // Listens on the bar, not on the slider, so the handler receives the event that onChange()
    // sends on.
    if (changeHandler) addEventListener(display::Event::CHANGE, display::Listener(std::move(changeHandler)));
}

bool ScrollBar::set_autoHide(bool v) {
    _autoHide = v;
    invalidate();
    return v;
}

int32_t ScrollBar::set_pageSize(int32_t v) {
    _scrollSlider->set_pageSize(v);
    invalidate();
    return v;
}

void ScrollBar::addChildren() {
    _scrollSlider = ScrollSlider::create(_orientation, selfAs<ScrollBar>(), 0, 10);
    _scrollSlider->addEventListener(display::Event::CHANGE, selfAs<ScrollBar>(), &ScrollBar::onChange);
}

void ScrollBar::init() {
    Component::init();
    if (_orientation == SliderOrientation::HORIZONTAL) setSize(100, 10);
    else setSize(10, 100);
}

void ScrollBar::draw() {
    Component::draw();
    if (_orientation == SliderOrientation::VERTICAL) {
        _scrollSlider->move(0, 0);
        // Vertically the slider takes the bar's full height and ignores its width. Horizontally it
        // leaves 10 pixels at each end: a bar 100 wide holds a slider 80 long.
        _scrollSlider->setSize(18, _height);
    } else {
        _scrollSlider->move(10, 0);
        _scrollSlider->setSize(_width - 20, 10);
    }
    _scrollSlider->draw();
    // The thumb share is capped at 1, so 1 means that everything fits.
    set_visible(!_autoHide || _scrollSlider->get_thumbPercent() < 1);
}

void ScrollBar::onChange(display::Event& e) {
    // The slider's event, sent on from the bar (a dispatched event goes out as a copy).
    dispatchEvent(e);
}

}  // namespace widgets
