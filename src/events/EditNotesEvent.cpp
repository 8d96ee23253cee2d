/*
 * Fixes the type to EDIT_NOTES; with no payload, a clone repeats just the two flags.
 */
#include "events/EditNotesEvent.h"

namespace events {

EditNotesEvent::EditNotesEvent(bool bubbles, bool cancelable)
    : display::Event(EDIT_NOTES, bubbles, cancelable) {}

std::shared_ptr<display::Event> EditNotesEvent::clone() const { return std::make_shared<EditNotesEvent>(get_bubbles(), get_cancelable()); }

}  // namespace events
