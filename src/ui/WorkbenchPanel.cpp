/*
 * Puts a nine-slice skin behind a panel and steers the opacity and visibility of that skin's
 * tilemap alone, so children are unaffected; while there is no tilemap the setters do nothing and
 * the getters report 0 or false.
 */
#include "ui/WorkbenchPanel.h"

#include <algorithm>

#include "display/Tilemap.h"
#include "tween/DisplayTween.h"
#include "tween/Ease.h"
#include "widgets/NineSlice.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace ui {

WorkbenchPanel::WorkbenchPanel()
    : widgets::Panel(100, 100, widgets::NineSlice::create(widgets::Style::WORKBENCH, 10, 10), true) {}

std::shared_ptr<WorkbenchPanel> WorkbenchPanel::create(const Parent& parent, double x, double y, double alpha) {
    std::shared_ptr<WorkbenchPanel> panel(new WorkbenchPanel());
    panel->construct(parent, x, y);
    // Set directly rather than through setAlpha, so a new panel starts at its opacity instead of
    // fading to it.
    if (panel->slicedRect && panel->slicedRect->tilemap)
        panel->slicedRect->tilemap->set_alpha(std::clamp(alpha, 0.0, 1.0));
    return panel;
}

void WorkbenchPanel::setAlpha(double alpha) {
    if (!slicedRect || !slicedRect->tilemap) return;
    tween::TweenOptions options;
    options.ease = tween::Ease::QuadOut;
    // Without this stop, an earlier fade and the new one would both write alpha.
    tween::DisplayTween::stop(slicedRect->tilemap, "alpha");
    tween::DisplayTween::to(slicedRect->tilemap, "alpha", std::clamp(alpha, 0.0, 1.0), FADE_SECONDS, options);
}

double WorkbenchPanel::backgroundAlpha() const {
    return slicedRect && slicedRect->tilemap ? slicedRect->tilemap->get_alpha() : 0;
}

void WorkbenchPanel::set_backgroundVisible(bool visible) {
    if (slicedRect && slicedRect->tilemap) slicedRect->tilemap->set_visible(visible);
}

bool WorkbenchPanel::get_backgroundVisible() const {
    return slicedRect && slicedRect->tilemap && slicedRect->tilemap->get_visible();
}

}  // namespace ui
