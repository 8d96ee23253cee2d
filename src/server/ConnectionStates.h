#pragma once
// The states of the multiplayer controller's connection machine. Owner:
// MultiplayerController. Connecting fetches the connection info from the
// back end (the reply holds secrets and is never logged), builds new peer
// links and waits for the first open link; Connected installs the receiver,
// replays queued messages and announces the level; Disconnected shuts the
// peer links down.

#include <memory>

#include "model/FSM.h"

namespace display {
class Event;
}
namespace events {
class RtcEvent;
}
namespace server {

class MultiplayerController;
class RESTClient;
class RESTClientEvent;
struct RtcConnectionInfo;

struct MPStateEvents {
    static constexpr const char* CONNECT = "stateConnect";
    static constexpr const char* CONNECTED = "stateConnected";
    static constexpr const char* DISCONNECT = "stateDisconnect";
};

struct ConnectionStateClasses {
    static const model::StateClass& Disconnected();
    static const model::StateClass& Connecting();
    static const model::StateClass& Connected();
};

class DisconnectedState : public model::FSMState {
public:
    void enter(model::FSMOwner owner) override;
};

class ConnectingState : public model::FSMState, public std::enable_shared_from_this<ConnectingState> {
public:
    static constexpr int32_t MAX_ICE = 6;
    void enter(model::FSMOwner owner) override;
    void exit(model::FSMOwner owner) override;
    void loadConnectionInfo();
    void onConnectionInfo(RESTClientEvent& event);
    void handleConnectionComplete(display::Event& event);

    bool abort = false;
    std::weak_ptr<MultiplayerController> mpc;
    std::shared_ptr<RtcConnectionInfo> rtcConnectionInfo;
    std::shared_ptr<RESTClient> client;
};

class ConnectedState : public model::FSMState, public std::enable_shared_from_this<ConnectedState> {
public:
    void enter(model::FSMOwner owner) override;
    void exit(model::FSMOwner owner) override;
    void handleP2pConnect(events::RtcEvent& event);
    void handleP2pDisconnect(events::RtcEvent& event);

    std::weak_ptr<MultiplayerController> mpc;
};

}  // namespace server
