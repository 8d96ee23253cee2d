#include "widgets/Component.h"

#include <algorithm>
#include <cmath>

#include "display/DropShadowFilter.h"
#include "platform/Application.h"
#include "widgets/NineSlice.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace widgets {

std::vector<Component::Ptr> Component::needsDraw;

Component::Component(double width, double height) : _width(width), _height(height) {}

Component::~Component() = default;

void Component::construct(const Parent& parent, double x, double y) {
    set_x(std::floor(x + 0.5));
    set_y(std::floor(y + 0.5));
    init();
    if (parent) parent->addChild(std::static_pointer_cast<display::DisplayObject>(self()));
}

void Component::init() {
    addChildren();
    invalidate();
}

void Component::setSize(double w, double h) {
    if (w == _width && h == _height) return;
    _width = w;
    _height = h;
    invalidate();
}

void Component::draw() { drawDirty = false; }

bool Component::set_enabled(bool v) {
    _enabled = v;
    set_mouseEnabled(v);
    set_mouseChildren(v);
    set_alpha(v ? 1.0 : 0.5);
    return v;
}

void Component::set_width(double v) {
    _width = v;
    invalidate();
}

void Component::set_height(double v) {
    _height = v;
    invalidate();
}

void Component::set_x(double v) { ui::SimpleSprite::set_x(std::floor(v + 0.5)); }

void Component::set_y(double v) { ui::SimpleSprite::set_y(std::floor(v + 0.5)); }

void Component::move(double x, double y) {
    set_x(x);
    set_y(y);
}

void Component::invalidate() {
    if (drawDirty) return;
    drawDirty = true;
    // A widget drawn directly while queued stays queued once.
    if (_queued) return;
    _queued = true;
    needsDraw.push_back(std::static_pointer_cast<Component>(self()));
}

void Component::withdrawDraw() {
    if (!_queued) return;
    // Widgets made just before are the likeliest: looked for from the back.
    auto it = std::find_if(needsDraw.rbegin(), needsDraw.rend(), [this](const Ptr& c) { return c.get() == this; });
    // Queued means not reached by a running pass yet: the entry lies past the
    // pass's index, which keeps to its widget.
    if (it != needsDraw.rend()) needsDraw.erase(std::next(it).base());
    _queued = false;
    drawDirty = false;
}

std::shared_ptr<display::BitmapFilter> Component::getShadow(double distance, bool inner) const {
    return std::make_shared<display::DropShadowFilter>(distance, 45, Style::DROPSHADOW, 1, distance, distance, 0.3,
                                                       1, inner);
}

void Component::drawAll() {
    // By index, re-reading the size: draws may queue more widgets, drawn in this pass.
    for (size_t i = 0; i < needsDraw.size(); ++i) {
        Ptr c = needsDraw[i];
        c->_queued = false;
        c->draw();
        c->drawDirty = false;
    }
    needsDraw.clear();
}

void Component::resetQueue() {
    for (auto& c : needsDraw) {
        c->_queued = false;
        c->drawDirty = false;
    }
    needsDraw.clear();
}

std::shared_ptr<display::Stage> Component::appStage() {
    auto* app = platform::Application::current();
    return app ? app->get_stage() : nullptr;
}

}  // namespace widgets
