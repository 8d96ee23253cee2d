/*
 * Turns signals on three inputs into calls of one shared switch function, which has to be
 * installed from outside before it can do anything. The node's creation reads the scale mode index
 * from the record and makes it a whole number; evaluation looks it up and chooses the arguments by
 * input index.
 */
#include "logic/components/FullScreen.h"

#include <cmath>

#include "logic/components/Rows.h"
#include "logic/triggers/KeyHandler.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {
const Node::Setting fullScreenSettings[] = {realRow<FullScreen, &FullScreen::smIdx>("smIdx")};
}  // namespace

const std::map<int32_t, ScaleMode> FullScreen::scaleModes = {{0, ScaleMode::None_},
                                                              {1, ScaleMode::Zoom},
                                                              {2, ScaleMode::Letterbox},
                                                              {3, ScaleMode::Stretch},
                                                              {4, ScaleMode::ExpandView}};

// Empty until Kinds::registerAll assigns it. Calling an empty std::function throws, so evaluate
// tests it first.
FullScreen::Toggle FullScreen::toggleFullscreen;

std::shared_ptr<FullScreen> FullScreen::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<FullScreen>(cls);
    n->name = "Full Screen";
    n->iconName = "lcd_tv_image.png";
    n->behaviorType = PATH;
    n->inputNames = {"on", "off", "toggle"};
    n->outputNames = {"out", "out", "out"};
    n->setup(record, 3, 3);
    n->serializable(record, fullScreenSettings);
    LOG("smIdx decoded:", util::numberToText(n->smIdx));
    n->smIdx = util::toInt32Checked(n->smIdx);
    LOG("smIdx validated:", util::numberToText(n->smIdx));
    return n;
}

void FullScreen::evaluate(const EntityPtr&, int32_t index, Value, const Text&, const List&) {
    LOG("Full screen called");
    ui::KeyHandler::clearLocalKeyStates();
    std::optional<ScaleMode> mode;
    // smIdx is a public double that may change after creation, so it is converted again to match
    // the integer keys. An index such as 7 is not found and leaves mode empty.
    auto it = scaleModes.find(util::toInt32Checked(smIdx));
    if (it != scaleModes.end()) mode = it->second;
    if (index < 0 || index > 2) {
        LOG("ERROR: invalid index when entering FullScreen");
        return;
    }
    if (!toggleFullscreen) {
        LOG("full screen not available");
        return;
    }
    switch (index) {
        case 0: toggleFullscreen(mode, true); break;
        // Leaving full screen passes no scale mode, whatever smIdx says.
        case 1: toggleFullscreen(std::nullopt, false); break;
        default: toggleFullscreen(mode, std::nullopt); break;
    }
}

}  // namespace logic::components
