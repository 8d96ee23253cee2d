/*
 * Carries a reply to listeners; clone rebuilds the full type, so a copied event keeps its response
 * and flags.
 */
#include "server/RESTClientEvent.h"

namespace server {

RESTClientEvent::RESTClientEvent(std::string type, Json response, bool bubbles, bool cancelable)
    : display::Event(std::move(type), bubbles, cancelable), response(std::move(response)) {}

std::shared_ptr<display::Event> RESTClientEvent::clone() const {
    return std::make_shared<RESTClientEvent>(get_type(), response, get_bubbles(), get_cancelable());
}

}  // namespace server
