/*
 * Builds a window around a single-colour nine-slice skin that is created first, handed to the
 * content panel in addChildren() and replaced as a whole when the colour changes.
 */
#include "ui/hud/HUDWindow.h"

#include "widgets/NineSlice.h"
#include "widgets/Panel.h"
#include "widgets/SlicedRect.h"

namespace ui::hud {

namespace {
constexpr int32_t HUD_SKIN_TILE = 8;
constexpr int32_t HUD_SKIN_RADIUS = 8;
}  // namespace

std::shared_ptr<HUDWindow> HUDWindow::create(const Parent& parent, double x, double y, const std::string& title,
                                             int32_t bgColor) {
    std::shared_ptr<HUDWindow> window(new HUDWindow(title));
    window->build(parent, x, y, bgColor);
    return window;
}

HUDWindow::HUDWindow(const std::string& title) : WindowComponent(title, 10, 10) {}

void HUDWindow::build(const Parent& parent, double x, double y, int32_t bgColor) {
    // The skin has to exist before addChildren() runs, because the panel receives it there.
    _nineSlice = widgets::NineSlice::create(bgColor, HUD_SKIN_TILE, HUD_SKIN_RADIUS);
    construct(parent, x, y);
    if (_titleBar) _titleBar->set_visible(false);
}

void HUDWindow::addChildren() {
    _panel = widgets::Panel::create(nullptr, 0, TITLE_HEIGHT, 100, 100, _nineSlice, true);
    WindowComponent::addChildren();
}

// A new skin is made with the same tile and radius, so only the colour differs. With no panel yet,
// the colour and skin are just stored.
int32_t HUDWindow::set_bgColor(int32_t color) {
    if (_panel) _panel->set_color(color);
    _color = color;
    _nineSlice = widgets::NineSlice::create(color, HUD_SKIN_TILE, HUD_SKIN_RADIUS);
    if (_panel && _panel->get_slicedRect()) _panel->get_slicedRect()->set_slices(_nineSlice);
    return color;
}

}  // namespace ui::hud
