#include "ui/ClearPanel.h"

#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "display/Tilemap.h"
#include "widgets/SlicedRect.h"

namespace ui {

std::shared_ptr<ClearPanel> ClearPanel::create(const Parent& parent, double x, double y, double a) {
    std::shared_ptr<ClearPanel> panel(new ClearPanel());
    panel->construct(parent, x, y);
    panel->set_shadow(false);
    panel->a = a;
    return panel;
}

ClearPanel::ClearPanel() : widgets::Panel(100, 100, nullptr, true) {}

void ClearPanel::draw() {
    Component::draw();
    if (_background) _background->set_visible(false);
    // The skin the panel base made stays unsized and hidden, whatever colour is set.
    if (slicedRect && slicedRect->tilemap) slicedRect->tilemap->set_visible(false);
    set_scrollRect(display::Rectangle(0, 0, _width, _height));
}

}  // namespace ui
