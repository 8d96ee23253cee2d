/*
 * Creates the pop-up body with a skin fixed at construction, so changing the darkness later needs
 * a new panel.
 */
#include "ui/PopUpPanel.h"

#include "widgets/Style.h"

namespace ui {

std::shared_ptr<PopUpPanel> PopUpPanel::create(const Parent& parent, double x, double y, int32_t width,
                                               int32_t height, bool dark) {
    std::shared_ptr<PopUpPanel> panel(new PopUpPanel(width, height, dark));
    panel->construct(parent, x, y);
    // The shadow is switched off after construct(), when the panel is set up.
    panel->set_shadow(false);
    return panel;
}

PopUpPanel::PopUpPanel(int32_t width, int32_t height, bool dark)
    : Panel(width, height, dark ? widgets::Style::veryDarkSlices : widgets::Style::darkSlices, true) {}

}  // namespace ui
