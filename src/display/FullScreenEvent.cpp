/*
 * Sets two flags on top of the base event and carries them through copying and printing.
 */
#include "display/FullScreenEvent.h"

#include "util/Numbers.h"

namespace display {

FullScreenEvent::FullScreenEvent(std::string type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
    : Event(std::move(type), bubbles, cancelable) {
    this->fullScreen = fullScreen;
    this->interactive = interactive;
}

std::shared_ptr<Event> FullScreenEvent::clone() const {
    auto e = std::make_shared<FullScreenEvent>(*this);
    // The copy also takes over what the base event holds, so the dispatch state is reset before it
    // is handed out.
    e->resetDispatchState();
    return e;
}

std::string FullScreenEvent::toString() const { return formatToString("FullScreenEvent", util::str("fullScreen=", fullScreen, " interactive=", interactive)); }

}  // namespace display
