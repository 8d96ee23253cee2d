/*
 * Keeps one list of deferred functions and one listener for frame events. The first call to
 * ensureInstalled() or defer() creates the listener; after that each frame event runs step(),
 * which works off the list and then polls network, sound and assets.
 */
#include "display/FrameServices.h"

#include <memory>
#include <vector>

#include "display/Assets.h"
#include "display/Event.h"
#include "display/EventDispatcher.h"
#include "display/NetEngine.h"
#include "display/SoundChannel.h"

namespace display {
namespace {

std::vector<std::function<void()>>& deferred() {
    static std::vector<std::function<void()>> list;
    return list;
}

class Pump : public EventDispatcher {
public:
    void onFrame(Event&) { FrameServices::step(); }
    std::string className() const override { return "FrameServices"; }
};

}  // namespace

void FrameServices::ensureInstalled() {
    static std::shared_ptr<Pump> pump;
    if (pump) return;
    pump = std::make_shared<Pump>();
    pump->addEventListener(Event::ENTER_FRAME, pump, &Pump::onFrame);
}

void FrameServices::defer(std::function<void()> fn) {
    ensureInstalled();
    deferred().push_back(std::move(fn));
}

void FrameServices::step() {
    // The list is taken out before it runs, so a function that calls defer() adds to the next
    // step, not to this loop.
    auto now = std::move(deferred());
    deferred().clear();
    for (auto& fn : now) fn();
    NetEngine::instance().poll();
    SoundChannel::pollCompletions();
    Assets::poll();
}

}  // namespace display
