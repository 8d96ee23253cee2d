/*
 * Changes the global BuilderState::FPS from a signal's value and passes on the value it used. The
 * setting is shared by the whole game, so with several such nodes the latest signal counts.
 */
#include "logic/gameflow/FrameRate.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "util/Log.h"

namespace logic::gameflow {

std::shared_ptr<FrameRate> FrameRate::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<FrameRate>(cls);
    n->name = "FrameRate";
    n->inputNames = {"fps"};
    n->outputNames = {"out"};
    n->passIndices = {true};
    n->iconName = "hourglass.png";
    n->behaviorType = PATH;
    n->setup(record, 1, 1);
    resetOnToggleMode[n] = true;
    return n;
}

void FrameRate::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Without a number the rate would become infinite and the physics stop.
    if (!value || std::isnan(*value)) {
        LOG("Error: framerate signal without a value ignored");
        return;
    }
    double v = *value;
    // Values outside the range are pulled to its nearest end, not refused; the output carries the
    // corrected number.
    if (v < 1) {
        LOG("Error: framerate cannot be less than 1");
        v = 1;
    }
    if (v > 60) {
        LOG("Error: framerate cannot be greater than 60");
        v = 60;
    }
    LOG("New FPS:", v);
    // The result is the inverse, 900 / v: 60 gives 15, 30 gives 30 and 15 gives 60.
    BuilderState::FPS = 30 / (v / 30);
    evaluateOutputs(entity, 0, v, text, list);
}

void FrameRate::reset(bool) { BuilderState::FPS = 30; }

}  // namespace logic::gameflow
