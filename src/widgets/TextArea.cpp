/*
 * Keeps a text field and a vertical scroll bar in step, in both directions. Bar movement and wheel
 * turns set the field's first visible line, while redraws and edits read the field's line counts
 * back into the bar through updateScrollbar().
 */
#include "widgets/TextArea.h"

#include "display/MouseEvent.h"
#include "display/TextField.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/ScrollBar.h"

namespace widgets {

std::shared_ptr<TextArea> TextArea::create(const Parent& parent, double x, double y, const std::string& text) {
    std::shared_ptr<TextArea> area(new TextArea(text));
    area->build(parent, x, y);
    return area;
}

bool TextArea::get_autoHideScrollBar() const { return _scrollbar->get_autoHide(); }

bool TextArea::set_autoHideScrollBar(bool v) { return _scrollbar->set_autoHide(v); }

void TextArea::addChildren() {
    Text::addChildren();
    // The area owns the bar and the bar keeps this handler, so a strong capture would form a cycle
    // that never frees either.
    std::weak_ptr<TextArea> weak = selfAs<TextArea>();
    _scrollbar = VScrollBar::create(selfAs<TextArea>(), 0, 0, [weak](display::Event& e) {
        if (auto area = weak.lock()) area->onScrollbarScroll(e);
    });
}

void TextArea::init() {
    Text::init();
    addEventListener(display::MouseEvent::MOUSE_WHEEL, selfAs<TextArea>(), &TextArea::onMouseWheel);
}

void TextArea::draw() {
    Text::draw();
    // Narrows the field that Text::draw() has just widened, so it must follow that call.
    _tf->set_width(_width - _scrollbar->get_width() - 4);
    _scrollbar->set_x(_width - 18);
    _scrollbar->set_height(_height);
    _scrollbar->draw();
    LOG("scrollbar w:", _scrollbar->get_width(), " tfw:", _tf->get_width(), " x:", _scrollbar->get_x());
    addEventListener(display::Event::ENTER_FRAME, selfAs<TextArea>(), &TextArea::onTextScrollDelay);
}

void TextArea::onTextScrollDelay(display::Event&) {
    // Runs once per registration; the next draw() adds it again.
    removeEventListener(display::Event::ENTER_FRAME, selfAs<TextArea>(), &TextArea::onTextScrollDelay);
    updateScrollbar();
}

void TextArea::updateScrollbar() {
    int lines = _tf->get_numLines();
    int maxScroll = _tf->get_maxScrollV();
    // The highest scroll position still shows a full page below it: 20 lines with a maximum of 16
    // leave 5 visible, and the thumb fills 0.25 of the bar.
    int visible = lines - maxScroll + 1;
    // A field reporting no lines shows everything.
    double fraction = lines > 0 ? double(visible) / lines : 1.0;
    _scrollbar->setSliderParams(1, maxScroll, _tf->get_scrollV());
    _scrollbar->setThumbPercent(fraction);
    _scrollbar->set_pageSize(visible);
}

void TextArea::onChange(display::Event& e) {
    Text::onChange(e);
    updateScrollbar();
    int line = _tf->getLineIndexOfChar(_tf->get_caretIndex());
    // The field ignores a first line below 1.
    if (line >= 1) _tf->set_scrollV(line);
    // Read back from the field, because a line of 0 leaves its position as it was.
    _scrollbar->set_value(_tf->get_scrollV());
    updateScrollbar();
}

void TextArea::onScrollbarScroll(display::Event&) { _tf->set_scrollV(util::roundToInt(_scrollbar->get_value())); }

void TextArea::onMouseWheel(display::MouseEvent& e) {
    // A positive delta moves towards the first line: at 10, a delta of 3 asks for 7.
    _scrollbar->set_value(_scrollbar->get_value() - e.delta);
    _tf->set_scrollV(util::roundToInt(_scrollbar->get_value()));
}

}  // namespace widgets
