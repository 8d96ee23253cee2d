#pragma once
// This program's end of the signalling channel: the local user id for the
// connection, opening the channel through the host page, and turning each
// message the page delivers into a model::SignalEvent for one handler.
// Messages that are not JSON objects are logged and dropped.

#include <functional>
#include <memory>
#include <string>

namespace model {
class SignalEvent;
}

namespace server {

class SignalServer : public std::enable_shared_from_this<SignalServer> {
public:
    using Handler = std::function<void(const model::SignalEvent&)>;

    // Makes the local id and registers "shardInfo".
    static std::shared_ptr<SignalServer> create();
    SignalServer();

    Handler eventHandler;

    const std::string& get_localUser() const { return _localUser; }
    void shardInfo(const std::string& channel);
    void connectWebsocket(const std::string& signalHost, const std::string& signalToken, Handler handler);
    void onWebsocketMsg(const std::string& message);
    void sendWebsocketMsg(const std::string& messageJson);

private:
    std::string _localUser;
};

}  // namespace server
