/*
 * Turns one signalling message into an event while it is constructed: type and sender are read as
 * optional text, then the type selects one parse step. The peers step fills users with the ids it
 * finds; the other steps only log the message.
 */
#include "model/SignalEvent.h"

#include "util/Log.h"
#include "util/LogText.h"

namespace model {

namespace {

// Another user's message as a log line shows it: escaped and cut.
std::string logged(const nlohmann::json& message) {
    // The replace handler matters: by default dump throws on invalid UTF-8, and a log line must
    // not stop the parsing.
    return util::log::shown(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace

// A string comes back without quotes and other values as JSON text, so the number 42 gives "42".
// Absent and null members both give nullopt.
std::optional<std::string> SignalEvent::text(const nlohmann::json& message, const char* member) {
    if (!message.is_object()) return std::nullopt;
    auto it = message.find(member);
    if (it == message.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

SignalEvent::SignalEvent(const nlohmann::json& message) {
    _type = text(message, "type");
    fromUsername = text(message, "from");
    LOG("New signal event created:", util::log::shown(_type.value_or("null")));
    // A missing type equals none of the constants and ends in the last branch.
    if (_type == JOIN)
        parseConnect(message);
    else if (_type == LEAVE)
        parseDisconnect(message);
    else if (_type == PEERS)
        parsePeers(message);
    else if (_type == MESSAGE)
        parseMessage(message);
    else
        LOG("ERROR - unknown message in:", util::log::shown(_type.value_or("null")));
}

void SignalEvent::parsePeers(const nlohmann::json& message) {
    LOG("Found peers message");
    auto it = message.find("peers");
    if (it == message.end() || !it->is_array()) return;
    for (const auto& peer : *it) {
        auto id = text(peer, "uuid");
        LOG("found user:", util::log::shown(id.value_or("null")));
        // A user without an id cannot be linked to.
        if (id) users.push_back(*id);
    }
}

void SignalEvent::parseConnect(const nlohmann::json& message) {
    LOG("Parse peer connect message:", logged(message));
}

void SignalEvent::parseDisconnect(const nlohmann::json& message) {
    LOG("Parse peer disconnect message:", logged(message));
}

void SignalEvent::parseMessage(const nlohmann::json& message) {
    LOG("Parse peer signaling message:", logged(message));
}

}  // namespace model
