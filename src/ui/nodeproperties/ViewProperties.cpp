/*
 * Edits a camera's autoscroll, scroll bounds, parallax and background repeat while the editor
 * displays the bounds. The controls share one handler, update, which runs commit to store the
 * touched settings, then enables the matching steppers and shows the bounds again. Both commit and
 * cleanup end the display, so it does not outlast the panel.
 */
#include "ui/nodeproperties/ViewProperties.h"

#include <algorithm>

#include "game/Level.h"
#include "game/World.h"
#include "render/IRenderSurface.h"
#include "appstate/Grid.h"
#include "ui/GridPreviews.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/RadioButton.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui::nodeproperties {

std::shared_ptr<ViewProperties> ViewProperties::create(const std::shared_ptr<logic::components::View>& node) {
    auto panel = make<ViewProperties>(node, "Camera");
    panel->autoCenter = false;
    panel->fadeBG = true;
    return panel;
}

namespace {
// Both ends are inclusive, hence the + 1: minLeft -2 and maxRight 19 span 19 + 2 + 1 = 22 columns.
void showBounds(const logic::components::View& view) {
    GridPreviews::set_scrollArea(GridPreviews::CellRect{view.minLeft, view.top, view.maxRight - view.minLeft + 1,
                                                        view.bottom - view.top + 1});
}

// Does nothing while there is no current level or it has no surface; the node keeps the setting
// either way.
void applyRepeat(bool repeatBG) {
    auto level = game::World::get_instance()->currentLevel;
    if (level && level->renderSurface) level->renderSurface->repeatBG = repeatBG;
}
}  // namespace

void ViewProperties::populate() {
    auto click = on(&ViewProperties::update);
    auto autoRow = addRow();
    scrollX = addCheckBox("Autoscroll X", node->scrollX, click, autoRow);
    scrollY = addCheckBox("Autoscroll Y", node->scrollY, click, autoRow);
    scrollX->setSize(120, 32);
    scrollY->setSize(120, 32);
    auto xCaptions = addRow(20);
    leftLabel = addLabel("left", 100, 16, xCaptions);
    rightLabel = addLabel("right", 100, 16, xCaptions);
    auto xSteppers = addRow(20);
    auto world = game::World::get_instance();
    // Keeps the divisions below from dividing by zero when the grid size is 0.
    int32_t cell = std::max(Grid::get_size(), 1);
    minLeft = addStepper(node->minLeft, std::nullopt, 0, click, xSteppers);
    // The right bound goes no lower than the last column of one view: a width of 640 with cells of
    // 32 gives (640 - 32) / 32 = 19, so columns 0 to 19 stay inside. The bottom bound works the
    // same way with the height.
    maxRight = addStepper(node->maxRight, (world->get_viewWidth() - cell) / cell, std::nullopt, click, xSteppers);
    auto yCaptions = addRow(20);
    btmLabel = addLabel("bottom", 100, 16, yCaptions);
    topLabel = addLabel("top", 100, 16, yCaptions);
    auto ySteppers = addRow(20);
    bottom = addStepper(node->bottom, (world->get_viewHeight() - cell) / cell, std::nullopt, click, ySteppers);
    top = addStepper(node->top, std::nullopt, 0, click, ySteppers);
    parallaxSlider = widgets::HUISlider::create(vBox, 0, 0, "Parallax", click);
    parallaxSlider->setSliderParams(0, 100, node->parallax);
    parallaxSlider->set_tick(10);
    parallaxSlider->set_labelPrecision(0);
    parallaxSlider->get_captionLabel()->setSize(50, 32);
    parallaxSlider->get_captionLabel()->set_y(12);
    parallaxSlider->get_valueLabel()->set_y(12);
    watch(parallaxSlider, display::Event::CHANGE);
    repeat = addCheckBox("Background repeats", node->repeatBG, click);
    // Runs once all steppers and captions exist, since it dereferences each of them.
    enableBounds();
    parallaxSlider->setSize(250, 40);
    showBounds(*node);
}

void ViewProperties::enableBounds() {
    bool x = scrollX->get_selected(), y = scrollY->get_selected();
    for (const auto& w : {minLeft, maxRight}) w->set_enabled(x);
    for (const auto& w : {leftLabel, rightLabel}) w->set_enabled(x);
    for (const auto& w : {top, bottom}) w->set_enabled(y);
    for (const auto& w : {topLabel, btmLabel}) w->set_enabled(y);
}

// commit comes first because it clears the shown area and updates the node that showBounds reads;
// the other way round the bounds would vanish after each change.
void ViewProperties::update() {
    commit();
    enableBounds();
    showBounds(*node);
}

void ViewProperties::commit() {
    GridPreviews::set_scrollArea(std::nullopt);
    if (touched(parallaxSlider)) node->parallax = util::toInt32(parallaxSlider->get_value());
    if (touched(scrollY)) node->scrollY = scrollY->get_selected();
    if (touched(scrollX)) node->scrollX = scrollX->get_selected();
    // Each stepper is paired with the address of its node field, so one loop writes just the
    // touched bounds.
    for (auto [stepper, bound] : {std::pair{minLeft, &node->minLeft}, std::pair{maxRight, &node->maxRight},
                                  std::pair{top, &node->top}, std::pair{bottom, &node->bottom}})
        if (touched(stepper)) *bound = util::toInt32(stepper->get_value());
    // Stays last: the early return skips all that follows, and the running level is changed only
    // when this box was.
    if (!touched(repeat)) return;
    node->repeatBG = repeat->get_selected();
    applyRepeat(node->repeatBG);
}

void ViewProperties::cleanup() { GridPreviews::set_scrollArea(std::nullopt); }

}  // namespace ui::nodeproperties
