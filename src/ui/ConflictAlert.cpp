/*
 * Builds the conflict message with two buttons and reports the choice as an event. create() works
 * out the position, puts the alert on the overlay and ties the buttons to onSave() and onCancel().
 * Each of those dispatches its event first and then calls close(), so listeners run before the
 * alert removes itself.
 */
#include "ui/ConflictAlert.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "display/Stage.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace ui {

namespace {
constexpr double CONFLICT_W = 360;
constexpr double CONFLICT_H = 155;
}  // namespace

std::shared_ptr<ConflictAlert> ConflictAlert::create(const std::string& message,
                                                     const std::vector<std::string>& captions) {
    // A density below 1 counts as 1, so the division below never enlarges the stage.
    double s = std::max(BuilderState::screenDensity, 1.0);
    // Used when there is no stage to measure.
    double stageW = BuilderState::WIDTH, stageH = BuilderState::HEIGHT;
    if (auto stage = appStage()) {
        stageW = stage->get_stageWidth();
        stageH = stage->get_stageHeight();
    }
    // For a 1280 by 720 stage at density 2, x0 is (640 - 360) / 2 = 140 and y0 is 102.5 cut to
    // 102, so build receives 92 and 54.
    double x0 = std::trunc((stageW / s - CONFLICT_W) * 0.5);
    double y0 = std::trunc((stageH / s - CONFLICT_H) * 0.5);
    std::shared_ptr<ConflictAlert> alert(new ConflictAlert());
    alert->build(MainState::overlay, x0 - 48, y0 - 48, -1);
    alert->set_width(CONFLICT_W);
    alert->set_height(CONFLICT_H);
    std::weak_ptr<ConflictAlert> weak = alert;
    auto box = widgets::VBox::create(alert);
    box->set_spacing(10);
    auto title = widgets::Label::create(box, 8, 0, "Conflict Found!");
    title->set_scaleX(2);
    title->set_scaleY(2);
    // Sized to its text: at the kit's 120-pixel default width every message would be cut short.
    widgets::Label::create(box, 8, 0, message, -1, true);
    auto buttons = widgets::HBox::create(box);
    // A missing caption becomes an empty string and extra ones are ignored. Capturing by reference
    // is enough because the lambda is used only inside create().
    auto caption = [&captions](size_t i) { return i < captions.size() ? captions[i] : std::string(); };
    alert->saveButton = widgets::PushButton::create(buttons, 0, 0, caption(0), [weak](display::Event& e) {
        if (auto me = weak.lock()) me->onSave(&e);
    }, 160, 32);
    alert->revertButton = widgets::PushButton::create(buttons, 0, 0, caption(1), [weak](display::Event& e) {
        if (auto me = weak.lock()) me->onCancel(&e);
    }, 160, 32);
    box->move(16, 16);
    return alert;
}

ConflictAlert::ConflictAlert() : PopUp("", 100, 100, false) {}

void ConflictAlert::onSave(display::Event*) {
    // Holds the alert through the dispatch and close(), whatever the listeners release.
    auto me = selfAs<ConflictAlert>();
    LOG("conflict resolved - save update");
    display::Event e(CONFLICT_OVERWRITE);
    dispatchEvent(e);
    close();
}

void ConflictAlert::onCancel(display::Event*) {
    auto me = selfAs<ConflictAlert>();
    LOG("conflict resolved - cancel update");
    display::Event e(CONFLICT_REVERT);
    dispatchEvent(e);
    close();
}

void ConflictAlert::close(display::Event*) {
    // Without a parent this does nothing, so a listener may close the alert before onSave() or
    // onCancel() does.
    if (auto parent = get_parent()) parent->removeChild(selfAs<ConflictAlert>());
}

}  // namespace ui
