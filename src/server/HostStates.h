#pragma once
// The states of the host controller's machine. Each is built afresh on every
// transition, so its timers start at 0 on every visit. Owner: HostController.

#include <memory>

#include "model/FSM.h"

namespace server {

class HostController;
class MultiplayerController;
class PeerMsg;

struct HostStateClasses {
    static const model::StateClass& Init();
    static const model::StateClass& Host();
    static const model::StateClass& Peer();
    static const model::StateClass& Electing();
    static const model::StateClass& Awaiting();
    static const model::StateClass& Dead();
};

class InitState : public model::FSMState {};
class DeadState : public model::FSMState {};

class HostState : public model::FSMState {
public:
    HostState();
    void enter(model::FSMOwner owner) override;
    void think(double dt, model::FSMOwner owner) override;
    void sendPing();
    void sendState();
    void syncAllShared();

    // Weak: the controller owns this state through its peer links.
    std::weak_ptr<MultiplayerController> mpc;
    double pingAccumulator = 0;
    double stateAccumulator = 0;
    double sharedAccumulator = 0;
};

class PeerState : public model::FSMState {
public:
    static constexpr int32_t MAX_FAILED_PINGS = 3;
    void enter(model::FSMOwner owner) override;
    void think(double dt, model::FSMOwner owner) override;
    void sendState();
    void syncMyShared();

    double stateAccumulator = 0;
    double sharedAccumulator = 0;
};

class ElectingState : public model::FSMState {
public:
    void enter(model::FSMOwner owner) override;
    void vote(HostController& owner, const std::string& peer);
};

class AwaitingState : public model::FSMState {
public:
    static constexpr int32_t ELECTION_TIMEOUT = 4;
    void think(double dt, model::FSMOwner owner) override;
    double accumulator = 0;
};

}  // namespace server
