/*
 * Keeps a vector of section windows in step with the children of a vertical box and shares the
 * height out between them. The size setters turn the outer height into _winHeight, the height of
 * one open section, and draw passes it to the windows. A window's select event comes back to
 * onWindowSelect, which changes the open section and lays the box out again.
 */
#include "widgets/Accordion.h"

#include <algorithm>
#include <cmath>

#include "display/Event.h"
#include "widgets/VBox.h"
#include "widgets/WindowComponent.h"

namespace widgets {

namespace {
constexpr double TITLE = 20;
}

std::shared_ptr<Accordion> Accordion::create(const Parent& parent, double x, double y) {
    std::shared_ptr<Accordion> a(new Accordion());
    a->construct(parent, x, y);
    return a;
}

void Accordion::listenTo(const std::shared_ptr<WindowComponent>& window) {
    window->addEventListener(display::Event::SELECT, selfAs<Accordion>(), &Accordion::onWindowSelect);
}

void Accordion::addChildren() {
    _vbox = VBox::create(selfAs<Accordion>(), 0, 0);
    _vbox->set_spacing(0);
    _windows.clear();
    for (int i = 1; i <= 2; ++i) {
        auto window = WindowComponent::create(_vbox, 0, 0, "Section " + std::to_string(i));
        window->set_draggable(false);
        listenTo(window);
        // Section 1 stays open, so the accordion starts with exactly one open section.
        if (i == 2) window->set_minimized(true);
        _windows.push_back(window);
    }
}

void Accordion::init() {
    Component::init();
    setSize(100, 120);
}

void Accordion::addWindow(const std::string& title) { addWindowAt(title, getWindowCount()); }

void Accordion::addWindowAt(const std::string& title, int index) {
    // The clamp comes first because the same index is used for the box and for the vector
    // iterator, which must not pass end().
    index = std::max(std::min(index, getWindowCount()), 0);
    // Made without a parent, so that addChildAt alone decides its place in the box.
    auto window = WindowComponent::create(nullptr, 0, 0, title);
    _vbox->addChildAt(window, index);
    window->set_minimized(true);
    window->set_draggable(false);
    listenTo(window);
    _windows.insert(_windows.begin() + index, window);
    double n = getWindowCount();
    _winHeight = _height - (n - 1) * TITLE;
    setSize(_winWidth, _winHeight);
}

std::shared_ptr<WindowComponent> Accordion::getWindowAt(int index) const {
    if (index < 0 || index >= getWindowCount()) return nullptr;
    return _windows[size_t(index)];
}

int Accordion::getWindowHeight() const {
    double t = std::trunc(_winHeight);
    // NaN and infinity give 0, and the clamp keeps the cast within the range of int.
    return std::isfinite(t) ? static_cast<int>(std::clamp(t, -2e9, 2e9)) : 0;
}

void Accordion::setSize(double w, double h) {
    Component::setSize(w, h);
    _winWidth = w;
    // The other sections need room for their title bars: height 120 with two sections leaves 120 -
    // 20 = 100 for the open one.
    _winHeight = h - (getWindowCount() - 1) * TITLE;
    draw();
}

void Accordion::set_width(double w) {
    _winWidth = w;
    Component::set_width(w);
}

void Accordion::set_height(double h) {
    _winHeight = h - (getWindowCount() - 1) * TITLE;
    Component::set_height(h);
}

void Accordion::draw() {
    Component::draw();
    // std::max(40.0, NaN) would return 40, so the test lets a NaN height stay NaN.
    if (!std::isnan(_winHeight)) _winHeight = std::max(40.0, _winHeight);
    for (auto& window : _windows) {
        window->setSize(_winWidth, _winHeight);
        _vbox->draw();
    }
}

void Accordion::onWindowSelect(display::Event& e) {
    auto window = e.currentTargetAs<WindowComponent>();
    if (window && window->get_minimized()) {
        // Closing every section before opening the pressed one keeps a single section open. A
        // press on the section already open skips this block and leaves it open.
        for (auto& w : _windows) w->set_minimized(true);
        window->set_minimized(false);
    }
    _vbox->draw();
}

}  // namespace widgets
