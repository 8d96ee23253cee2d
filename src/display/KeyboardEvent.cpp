/*
 * Fills in the two codes of a key event and copies it for further dispatch. The modifier flags,
 * keyLocation and repeat are not constructor arguments: the sender sets them afterwards, and clone
 * carries them along with the rest.
 */
#include "display/KeyboardEvent.h"

#include "util/Numbers.h"

namespace display {

KeyboardEvent::KeyboardEvent(std::string type, bool bubbles, bool cancelable, uint32_t charCode, uint32_t keyCode)
    : Event(std::move(type), bubbles, cancelable) {
    this->charCode = charCode;
    this->keyCode = keyCode;
}

std::shared_ptr<Event> KeyboardEvent::clone() const {
    auto e = std::make_shared<KeyboardEvent>(*this);
    e->resetDispatchState();
    return e;
}

std::string KeyboardEvent::toString() const { return formatToString("KeyboardEvent", util::str("charCode=", charCode, " keyCode=", keyCode, " keyLocation=", keyLocation, " ctrlKey=", ctrlKey, " altKey=", altKey, " shiftKey=", shiftKey, " repeat=", repeat)); }

}  // namespace display
