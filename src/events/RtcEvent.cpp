/*
 * Moves the peer string into the event beside the caller's type; clone() copies the peer, type and
 * both flags.
 */
#include "events/RtcEvent.h"

namespace events {

RtcEvent::RtcEvent(std::string type, std::string peer, bool bubbles, bool cancelable)
    : display::Event(std::move(type), bubbles, cancelable), peer(std::move(peer)) {}

std::shared_ptr<display::Event> RtcEvent::clone() const { return std::make_shared<RtcEvent>(get_type(), peer, get_bubbles(), get_cancelable()); }

}  // namespace events
