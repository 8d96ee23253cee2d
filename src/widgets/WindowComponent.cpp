/*
 * Builds a window out of a title bar and a content panel and keeps both in step with the window's
 * size, colour and minimised state. set_color() only records the value and invalidates; draw() is
 * what hands colour and size on to the two panels. Because addChild() leads into the content
 * panel, the window's own parts go in through Component::addChildAt. Without a title the bar and
 * its label stay null and are checked before use. The content panel has to exist, so addChildren()
 * must run before addChild(), draw() or set_minimized().
 */
#include "widgets/WindowComponent.h"

#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "widgets/BitmapLabel.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"

namespace widgets {

std::shared_ptr<WindowComponent> WindowComponent::create(const Parent& parent, double x, double y,
                                                         std::optional<std::string> title, int32_t width,
                                                         int32_t height) {
    // The constructor is protected, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<WindowComponent> window(new WindowComponent(std::move(title), width, height));
    window->construct(parent, x, y);
    return window;
}

WindowComponent::WindowComponent(std::optional<std::string> title, int32_t width, int32_t height)
    : _title(std::move(title)), initialSize{double(width), double(height)} {}

void WindowComponent::init() {
    Component::init();
    setSize(initialSize.x, initialSize.y);
}

void WindowComponent::addChildren() {
    // A panel that is already in _panel is kept, so a subclass can supply its own before calling
    // this.
    if (!_panel) _panel = Panel::create(nullptr, 0, TITLE_HEIGHT);
    _panel->set_visible(!_minimized);
    Component::addChildAt(_panel, get_numChildren());
    if (!_title) return;
    _titleBar = Panel::create();
    _titleBar->set_filters({});
    _titleBar->set_buttonMode(true);
    _titleBar->set_useHandCursor(true);
    auto me = selfAs<WindowComponent>();
    _titleBar->addEventListener(display::MouseEvent::MOUSE_DOWN, me, &WindowComponent::onMouseGoDown);
    _titleBar->addEventListener(display::MouseEvent::MOUSE_OVER, me, &WindowComponent::onMouseGoOver);
    _titleBar->addEventListener(display::MouseEvent::MOUSE_OUT, me, &WindowComponent::onMouseGoOut);
    _titleBar->set_height(TITLE_HEIGHT);
    Component::addChildAt(_titleBar, get_numChildren());
    _titleLabel = ui::BitmapLabel::create(_titleBar->get_content(), *_title, nullptr, false, 5, 1);
}

WindowComponent::Child WindowComponent::addChild(const Child& child) {
    _panel->get_content()->addChild(child);
    return child;
}

WindowComponent::Child WindowComponent::addRawChild(const Child& child) {
    // A child already in this window leaves its old slot first, so the last index is one lower.
    // With three children, a new one goes in at 3, while one of the three moves to 2.
    int n = get_numChildren() - (child && child->get_parent().get() == this ? 1 : 0);
    return Component::addChildAt(child, n);
}

std::shared_ptr<display::Sprite> WindowComponent::get_content() const { return _panel->get_content(); }

double WindowComponent::get_height() const {
    // What counts is whether the panel is attached, not _minimized. _height keeps the full size
    // meanwhile, so restoring the window needs no saved copy.
    return _panel && _panel->get_parent().get() == this ? _height : TITLE_HEIGHT;
}

void WindowComponent::draw() {
    Component::draw();
    if (_titleBar) _titleBar->set_color(_color);
    _panel->set_color(_color);
    if (_titleBar) {
        _titleBar->set_width(_width);
        _titleBar->draw();
    }
    if (_titleLabel) _titleLabel->set_x(_hasMinimizeButton ? 20 : 5);
    // The title bar's 20 pixels come off the panel: a window 120 high gives it 100.
    _panel->setSize(_width, _height - TITLE_HEIGHT);
    _panel->draw();
}

void WindowComponent::onMouseGoDown(display::MouseEvent&) {
    auto me = selfAs<WindowComponent>();
    if (_draggable) {
        // A window hung in a widget by raw insertion has no stage of its own to drag on.
        if (!get_stage()) set_stage(appStage());
        startDrag();
        if (auto stage = appStage()) {
            // The stage is remembered weakly, so that the release handler unregisters from the
            // very stage used here without keeping it alive.
            _dragStage = stage;
            stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &WindowComponent::onMouseGoUp);
        }
        // Re-adding moves the window to the top of its parent.
        if (auto parent = get_parent()) parent->addChild(me);
    }
    display::Event e(display::Event::SELECT);
    dispatchEvent(e);
}

void WindowComponent::onMouseGoUp(display::MouseEvent&) {
    stopDrag();
    if (auto stage = _dragStage.lock())
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, selfAs<WindowComponent>(),
                                   &WindowComponent::onMouseGoUp);
    _dragStage.reset();
}

void WindowComponent::onClose(display::Event&) {
    display::Event e(display::Event::CLOSE);
    dispatchEvent(e);
}

void WindowComponent::onMinimize(display::Event&) { set_minimized(!_minimized); }

bool WindowComponent::set_minimized(bool v) {
    _minimized = v;
    // Checking the real parent makes repeated calls harmless: the panel is neither removed nor
    // added twice, though "resize" still goes out.
    bool attached = _panel->get_parent().get() == this;
    if (v && attached) removeChild(_panel);
    else if (!v && !attached) Component::addChildAt(_panel, get_numChildren());
    // addChildren() hides the panel if the window was already minimised at that point, so
    // attaching it is not enough to show it.
    if (!v) _panel->set_visible(true);
    display::Event e(display::Event::RESIZE);
    dispatchEvent(e);
    return v;
}

// Stores nothing: a subclass that builds a minimise button sets _hasMinimizeButton itself.
bool WindowComponent::set_hasMinimizeButton(bool v) { return v; }

bool WindowComponent::set_hasCloseButton(bool v) {
    if (!_titleBar) return v;
    _hasCloseButton = v;
    if (v && _closeButton) _titleBar->addChild(_closeButton);
    else if (!v && _closeButton && _titleBar->get_content()->contains(_closeButton))
        _closeButton->get_parent()->removeChild(_closeButton);
    invalidate();
    return v;
}

void WindowComponent::set_title(const std::string& v) {
    // On a window made without a title this changes what get_title() returns, but creates no title
    // bar or label.
    _title = v;
    if (_titleLabel) _titleLabel->set_text(v);
}

int32_t WindowComponent::set_color(int32_t v) {
    _color = v;
    invalidate();
    return v;
}

}  // namespace widgets
