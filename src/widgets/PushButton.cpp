/*
 * Builds a button from a sliced face and a bitmap caption and tracks the pointer over it. Rolling
 * over sets the highlight directly, while rolling out and selection changes go through
 * applyFace(), which derives the look from the selection. A press adds a release listener to the
 * stage, and the release toggles the selection and removes that listener. The caption and face
 * exist only after addChildren(), so set_selected() and set_textColor() must not run earlier.
 */
#include "widgets/PushButton.h"

#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "display/Tilemap.h"
#include "widgets/BitmapLabel.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<PushButton> PushButton::create(const Parent& parent, double x, double y, const std::string& label,
                                               Handler clickHandler, int32_t width, int32_t height) {
    std::shared_ptr<PushButton> button(new PushButton(label, width, height));
    button->build(parent, x, y, std::move(clickHandler));
    return button;
}

PushButton::PushButton(const std::string& label, int32_t width, int32_t height)
    : highlightTextColor(static_cast<uint32_t>(Style::TEXT_HIGHLIGHT)),
      initialSize{double(width), double(height)},
      _textColor(static_cast<uint32_t>(Style::LABEL_TEXT)) {
    if (!nineSlices) nineSlices = Style::medSlices;
    if (!nineSlicesFace) nineSlicesFace = Style::lightSlices;
    _labelText = label;
}

void PushButton::build(const Parent& parent, double x, double y, Handler clickHandler) {
    construct(parent, x, y);
    if (clickHandler) addEventListener(display::MouseEvent::CLICK, display::Listener(std::move(clickHandler)));
}

const std::string& PushButton::set_label(const std::string& v) {
    _labelText = v;
    // The caption itself gets the new text in draw(), so until the redraw get_label() can be ahead
    // of what is shown.
    invalidate();
    return _labelText;
}

void PushButton::init() {
    Component::init();
    set_buttonMode(true);
    set_useHandCursor(true);
    setSize(initialSize.x, initialSize.y);
}

void PushButton::addChildren() {
    // A slicedRect that is already set is kept, and is then not added to the display list here.
    // Index 0 puts the face behind the other children.
    if (!slicedRect) {
        slicedRect = std::make_shared<SlicedRect>(nineSlices);
        Component::addChildAt(std::static_pointer_cast<display::DisplayObject>(slicedRect->tilemap), 0);
    }
    _label = ui::BitmapLabel::create(selfAs<PushButton>(), _labelText, nullptr, false, 0, 0);
    _label->set_textAlign("center");
    auto me = selfAs<PushButton>();
    // Only these two listeners are permanent. ROLL_OUT and the stage's MOUSE_UP are added when a
    // rollover or press begins and removed when it ends.
    addEventListener(display::MouseEvent::MOUSE_DOWN, me, &PushButton::onMouseGoDown);
    addEventListener(display::MouseEvent::ROLL_OVER, me, &PushButton::onMouseOver);
}

void PushButton::draw() {
    Component::draw();
    slicedRect->resize(_width, _height);
    _label->set_text(_labelText);
    // The text is centred on x, so x is the middle of the button; y is 8 above the middle, which
    // gives 2 for a height of 20.
    _label->move(_width / 2, _height / 2 - 8);
}

void PushButton::applyFace() {
    _label->set_color(_textColor);
    slicedRect->set_slices(_selected && !suppressToggleHighlight ? Style::buttonSlices : nineSlices);
}

void PushButton::onMouseOver(display::MouseEvent&) {
    // Recorded even when highlightOnRollover is off, because onMouseGoUp() needs it to decide
    // whether a release counts.
    _over = true;
    addEventListener(display::MouseEvent::ROLL_OUT, selfAs<PushButton>(), &PushButton::onMouseOut);
    if (highlightOnRollover) {
        _label->set_color(highlightTextColor);
        slicedRect->set_slices(nineSlicesFace);
    }
}

void PushButton::onMouseOut(display::MouseEvent&) {
    _over = false;
    removeEventListener(display::MouseEvent::ROLL_OUT, selfAs<PushButton>(), &PushButton::onMouseOut);
    applyFace();
}

void PushButton::onMouseGoDown(display::MouseEvent&) {
    _down = true;
    drawFace();
    if (auto stage = appStage()) {
        _pressStage = stage;
        stage->addEventListener(display::MouseEvent::MOUSE_UP, selfAs<PushButton>(), &PushButton::onMouseGoUp);
    }
}

void PushButton::onMouseGoUp(display::MouseEvent&) {
    auto me = selfAs<PushButton>();
    // A release outside the button toggles nothing, since onMouseOut() has cleared _over by then.
    if (_toggle && _over) set_selected(!_selected);
    // A selected toggle stays down after the release; an unselected button comes up. When the
    // release toggles, drawFace() has already run inside set_selected() and runs again below, so
    // overrides must bear repeated calls.
    _down = _selected;
    drawFace();
    // Uses the stage remembered at the press rather than asking appStage() again, so the listener
    // is removed from where it was added. If that stage is gone there is nothing to remove.
    if (auto stage = _pressStage.lock())
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, me, &PushButton::onMouseGoUp);
    _pressStage.reset();
}

bool PushButton::set_selected(bool v) {
    _selected = _toggle ? v : false;
    _down = _selected;
    drawFace();
    // Follows the assignment of _selected, which applyFace() reads; the look comes from the
    // selection alone, even with the pointer over the button.
    applyFace();
    return _selected;
}

uint32_t PushButton::set_textColor(uint32_t v) {
    _textColor = v;
    _label->set_color(v);
    return v;
}

}  // namespace widgets
