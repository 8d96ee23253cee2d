/*
 * Builds a ring of arc buttons that pops up at a point, reports the chosen segment and closes on a
 * mouse release. show() raises the menu, clears the last selection and listens on the stage; the
 * release leads to hide(), which also drops those listeners. A segment's select event goes to
 * onSelect(), which stores the index before it dispatches the menu's own event, so handlers can
 * already read get_selectedItem(). Icon centring can be put off while the menu is unseen, so
 * centreIcons() runs before the menu is measured, drawn or its buttons handed out.
 */
#include "widgets/WheelMenu.h"

#include <cmath>
#include <numbers>

#include "display/DropShadowFilter.h"
#include "display/MouseEvent.h"
#include "display/Stage.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace widgets {

std::shared_ptr<WheelMenu> WheelMenu::create(const Parent& parent, int32_t numButtons, double outerRadius,
                                             double iconRadius, double innerRadius, Handler selectHandler) {
    std::shared_ptr<WheelMenu> menu(new WheelMenu(numButtons, outerRadius, iconRadius, innerRadius));
    // Must precede construct(): with a parent already on the stage, the menu is added during that
    // call, and this listener is what hides it at the start.
    menu->addEventListener(display::Event::ADDED_TO_STAGE, menu, &WheelMenu::onAddedToStage);
    menu->construct(parent, 0, 0);
    if (selectHandler) menu->addEventListener(display::Event::SELECT, display::Listener(std::move(selectHandler)));
    return menu;
}

WheelMenu::WheelMenu(int32_t numButtons, double outerRadius, double iconRadius, double innerRadius)
    : _borderColor(Style::BACKGROUND),
      _color(Style::LABEL_TEXT),
      _highlightColor(Style::HIGHLIGHT1),
      _iconRadius(iconRadius),
      _innerRadius(innerRadius),
      _numButtons(numButtons),
      _outerRadius(outerRadius) {}

void WheelMenu::init() {
    Component::init();
    _items.clear();
    makeButtons();
    set_filters({std::make_shared<display::DropShadowFilter>(4, 45, 0x000000, 1, 4, 4, 0.2, 4)});
}

void WheelMenu::makeButtons() {
    _buttons.clear();
    auto me = selfAs<WheelMenu>();
    for (int32_t i = 0; i < _numButtons; ++i) {
        // The arc is in radians but the rotation below is in degrees. With 8 buttons each spans
        // pi/4, and button 2 is turned by 90 plus _startingAngle.
        auto b = ArcButton::create(2 * std::numbers::pi / _numButtons, _outerRadius, _iconRadius, _innerRadius);
        // onSelect() reads this id back as the index into _items.
        b->id = i;
        b->set_rotation(360.0 / _numButtons * i + _startingAngle);
        b->addEventListener(display::Event::SELECT, me, &WheelMenu::onSelect);
        addChild(b);
        _buttons.push_back(b);
    }
}

// An index outside the ring is logged and changes nothing.
void WheelMenu::setItem(int32_t index, const ArcIcon& icon, const ListValue& data) {
    if (index < 0 || index >= static_cast<int32_t>(_buttons.size())) {
        LOG("ERROR - wheel menu has no segment ", index);
        return;
    }
    // A menu nobody sees yet measures its labels when it is first shown.
    _buttons[size_t(index)]->setIcon(icon, !get_visible() || !get_stage());
    // The list grows only as far as needed: setting index 3 first makes four entries, the earlier
    // three holding default values.
    if (size_t(index) >= _items.size()) _items.resize(size_t(index) + 1);
    _items[size_t(index)] = data;
}

void WheelMenu::show(std::optional<double> x, std::optional<double> y) {
    auto parent = get_parent();
    if (!parent) {
        LOG("ERROR - wheel menu shown without a parent");
        return;
    }
    auto me = selfAs<WheelMenu>();
    parent->addChild(me);  // on top of its siblings
    if (x && y) move(*x, *y);
    else move(parent->get_mouseX(), parent->get_mouseY());
    _selectedIndex = -1;
    // Has to follow addChild(): if that call puts the menu on a stage, onAddedToStage() hides it.
    set_visible(true);
    auto stage = appStage();
    if (!stage) return;
    // Remembered so that stopListening() reaches the stage that holds the listeners even after the
    // menu has left it. The weak pointer does not keep the stage alive.
    _listenStage = stage;
    // Capture: before any listener on the segment under the pointer.
    stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &WheelMenu::onStageMouseUp, true);
    // A release over the bare stage has no capture phase; this hears that one.
    stage->addEventListener(display::MouseEvent::MOUSE_UP, me, &WheelMenu::onStageMouseUp);
}

void WheelMenu::centreIcons() const {
    for (auto& b : _buttons) b->centreIcon();
}

const std::vector<std::shared_ptr<ArcButton>>& WheelMenu::get_buttons() const {
    centreIcons();
    return _buttons;
}

void WheelMenu::set_visible(bool v) {
    if (v) centreIcons();
    Component::set_visible(v);
}

display::Rectangle WheelMenu::localBounds() const {
    centreIcons();
    return Component::localBounds();
}

void WheelMenu::hashContent(display::RenderHash& h) const {
    centreIcons();
    Component::hashContent(h);
}

void WheelMenu::renderContent(display::Renderer& renderer) {
    centreIcons();
    Component::renderContent(renderer);
}

void WheelMenu::hide() {
    set_visible(false);
    stopListening();
}

// The capture and the plain listener are separate registrations, so each is removed with the flag
// it was added with. Calling this again, or before the first show(), does nothing, because
// _listenStage is then empty.
void WheelMenu::stopListening() {
    if (auto stage = _listenStage.lock()) {
        auto me = selfAs<WheelMenu>();
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, me, &WheelMenu::onStageMouseUp, true);
        stage->removeEventListener(display::MouseEvent::MOUSE_UP, me, &WheelMenu::onStageMouseUp);
    }
    _listenStage.reset();
}

void WheelMenu::onStageMouseUp(display::MouseEvent& e) {
    // A release over an object is the capture listener's. The one still
    // bubbling up from the release that showed the menu must not hide it.
    if (e.get_eventPhase() == display::EventPhase::BUBBLING_PHASE) return;
    hide();
}

// The menu is hidden whenever it joins a stage, and the removal listener added here takes itself
// off when it fires, so each stay on a stage has one.
void WheelMenu::onAddedToStage(display::Event&) {
    hide();
    addEventListener(display::Event::REMOVED_FROM_STAGE, selfAs<WheelMenu>(), &WheelMenu::onRemovedFromStage);
}

void WheelMenu::onRemovedFromStage(display::Event&) {
    // A menu taken off the stage while open never gets its closing release, so the stage listeners
    // are dropped here.
    stopListening();
    removeEventListener(display::Event::REMOVED_FROM_STAGE, selfAs<WheelMenu>(), &WheelMenu::onRemovedFromStage);
}

void WheelMenu::onSelect(display::Event& e) {
    auto me = selfAs<WheelMenu>();
    auto button = e.targetAs<ArcButton>();
    if (!button) return;
    _selectedIndex = button->id;
    display::Event select(display::Event::SELECT);
    dispatchEvent(select);
}

ListValue WheelMenu::get_selectedItem() const {
    // _items can be shorter than the ring: with 8 segments and only index 2 set, choosing segment
    // 5 falls through to the empty value, as does -1 when nothing is chosen.
    if (_selectedIndex >= 0 && size_t(_selectedIndex) < _items.size()) return _items[size_t(_selectedIndex)];
    return {};
}

// Like the two setters below, passes the colour straight on to the existing segments, so they need
// no rebuilding.
int32_t WheelMenu::set_borderColor(int32_t c) {
    _borderColor = c;
    for (auto& b : _buttons) b->set_borderColor(c);
    return c;
}

int32_t WheelMenu::set_color(int32_t c) {
    _color = c;
    for (auto& b : _buttons) b->set_color(c);
    return c;
}

int32_t WheelMenu::set_highlightColor(int32_t c) {
    _highlightColor = c;
    for (auto& b : _buttons) b->set_highlightColor(c);
    return c;
}

}  // namespace widgets
