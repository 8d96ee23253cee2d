#pragma once
// The states of the host controller's machine. Each is built afresh on every
// transition, so its timers start at 0 on every visit. Owner: HostController.

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "model/FSM.h"

namespace core {
class Entity;
}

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

// The objects this player drives, named again on each cycle a slice per
// regular state: a state naming them all at once would cost every receiver
// the whole table in one message. Each object there at a round's start is
// named once in the round; one made later is named as it is made.
class NamingRound {
public:
    // States a round is spread over: half a cycle's at the state rate, so a
    // round ends within its cycle when frames space the states out.
    static constexpr size_t STATES_PER_ROUND = 40;
    using List = std::vector<std::shared_ptr<core::Entity>>;
    // A round of the shared objects (when `shared` is given) and this
    // player's own player objects, unless the last round still runs: then
    // that one goes on, and the objects it named wait for the next.
    void start(const List* shared, const List& pawns);
    // Marks the next slice for the coming state.
    void markSlice();

private:
    std::deque<std::weak_ptr<core::Entity>> due;
    size_t slice = 0;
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
    NamingRound naming;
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
    NamingRound naming;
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
