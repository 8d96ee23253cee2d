/*
 * An event that carries a string next to its type. clone copies the whole event and then calls
 * resetDispatchState on the copy, leaving the original untouched.
 */
#include "display/TextEvent.h"

#include "util/Numbers.h"

namespace display {

TextEvent::TextEvent(std::string type, bool bubbles, bool cancelable, std::string text)
    : Event(std::move(type), bubbles, cancelable) {
    this->text = std::move(text);
}

std::shared_ptr<Event> TextEvent::clone() const {
    auto e = std::make_shared<TextEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string TextEvent::toString() const { return formatToString("TextEvent", util::str("text=", text)); }

}  // namespace display
