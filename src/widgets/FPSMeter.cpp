/*
 * Measures frame rate by counting ENTER_FRAME events against the application clock. start() and
 * stop() attach and detach the one frame listener, and create() calls start() itself only if the
 * meter already has a stage. Once a window of at least a second has passed, onEnterFrame() works
 * out the rate, opens a new window and redraws the label.
 */
#include "widgets/FPSMeter.h"

#include "display/Clock.h"
#include "display/Event.h"
#include "util/Numbers.h"
#include "widgets/Label.h"

namespace widgets {

std::shared_ptr<FPSMeter> FPSMeter::create(const Parent& parent, double x, double y, const std::string& prefix) {
    std::shared_ptr<FPSMeter> meter(new FPSMeter());
    meter->construct(parent, x, y);
    meter->_prefix = prefix;
    meter->_frames = 0;
    meter->_startTime = display::Clock::getTimer();
    meter->setSize(50, 20);
    if (meter->get_stage()) meter->start();
    meter->addEventListener(display::Event::REMOVED_FROM_STAGE, meter, &FPSMeter::onRemovedFromStage);
    return meter;
}

void FPSMeter::start() { addEventListener(display::Event::ENTER_FRAME, selfAs<FPSMeter>(), &FPSMeter::onEnterFrame); }

void FPSMeter::stop() {
    removeEventListener(display::Event::ENTER_FRAME, selfAs<FPSMeter>(), &FPSMeter::onEnterFrame);
}

void FPSMeter::addChildren() {
    Component::addChildren();
    _label = Label::create(selfAs<FPSMeter>(), 0, 0, "");
    _label->set_autoSize(true);
}

void FPSMeter::draw() {
    Component::draw();
    _label->set_text(_prefix + std::to_string(_fps));
}

void FPSMeter::onEnterFrame(display::Event&) {
    ++_frames;
    int64_t now = display::Clock::getTimer();
    int64_t elapsed = now - _startTime;
    if (elapsed < 1000) return;
    // Divides by the time that really passed, since a window rarely ends on exactly 1000 ms: 30
    // frames in 1200 ms give 30 * 1000 / 1200 = 25.
    _fps = util::roundToInt(double(_frames) * 1000 / double(elapsed));
    _frames = 0;
    _startTime = now;
    draw();
}

void FPSMeter::onRemovedFromStage(display::Event&) { stop(); }

}  // namespace widgets
