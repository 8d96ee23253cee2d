#pragma once
// One signalling message: its kind, the user a "join" or "leave" is about, and
// the users of a "peers" message in message order.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace model {

class SignalEvent {
public:
    static constexpr const char* PEERS = "peers";
    static constexpr const char* JOIN = "join";
    static constexpr const char* LEAVE = "leave";
    static constexpr const char* MESSAGE = "message";

    explicit SignalEvent(const nlohmann::json& message);

    std::optional<std::string> _type;
    std::optional<std::string> fromUsername;
    std::optional<std::string> toUsername;
    std::vector<std::string> users;

    const std::optional<std::string>& get_type() const { return _type; }

    // A member as text: absent or null gives none, other kinds their JSON text.
    static std::optional<std::string> text(const nlohmann::json& message, const char* member);

private:
    void parsePeers(const nlohmann::json& message);
    void parseConnect(const nlohmann::json& message);
    void parseDisconnect(const nlohmann::json& message);
    void parseMessage(const nlohmann::json& message);
};

}  // namespace model
