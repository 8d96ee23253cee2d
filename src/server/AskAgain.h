#pragma once
// Asking a player again for its full state, after the budget cut its words.
//
// The ask is a word of its own, not a leave and an entry: the asked player
// releases nothing of the asker (its copy, the objects made at its requests,
// its held keys stay, here and at every third peer), and answers with its full
// state, then a word that ends it, at most one full state a second for each
// asker. A player's announcement on its regular cycle is no ask: it is
// answered with nothing. A peer that does not know the ask ignores it.
//
// The ask waits for nothing that the answer does not need: only for this
// player's level to be in, the link to be open, and nothing of the asked
// player to wait here any more, so that the answer is not held behind words
// it makes moot. Once the believed host's answer has ended and nothing of it
// waits, its objects made here at run time that the answer did not name are
// gone at the host: they go here too.

#include <cstdint>
#include <string>

namespace server {

class MultiplayerController;

class AskAgain {
public:
    explicit AskAgain(MultiplayerController& mpc) : mpc(mpc) {}

    // Each frame: asks the players whose words were cut and that may be
    // asked now, and heals after the answers that have ended.
    void think(int64_t nowMs);
    // The peer asked this player again: it gets a full state (within the
    // interval of full states), which ends with the word that says so.
    void asked(const std::string& peer);
    // A full state went to the peer: ends it for a peer that asked.
    void fullStateSent(const std::string& peer);
    // The peer's answer to this player's ask has ended. One asked in a stay
    // in this level that this player or the peer has left since is moot.
    void answerEnded(const std::string& peer);
    // The budget cut an end the peer sent: it ends its ask here all the same
    // (or else every later end would be taken for an earlier one's, and no
    // answer of the peer would heal again), and heals nothing, since what came
    // before it may be cut too: the cut sender is asked again, and that
    // answer heals.
    static void endCut(const std::string& peer);
    // This player takes the host's word over another's, one of two hosts
    // that met (it followed the other, or was it): the winner may drive
    // objects this player never heard of, those it took with the duty from
    // a host this player did not follow, whose spawns it never told again.
    // It is asked for its full state as a cut sender is, and the answer heals.
    void metWinner(const std::string& host);
    // A spawn from the peer was handled: an answer not yet healed after names
    // its object.
    void spawnHandled(const std::string& peer, int32_t remoteId);
    // This player leaves its level: no ask or answer of it goes on.
    static void levelLeft();
    // The peer left this player's level: an answer it sent before it left
    // may still end after.
    static void peerLeft(const std::string& peer);

    // The most asks of one peer whose ends are owed, here or there: an honest
    // asker asks once a second at most, so only a few meet within the second
    // an answer may wait.
    static constexpr uint32_t MAX_OPEN_ASKS = 8;

private:
    void ask(const std::string& peer, int64_t nowMs);
    void heal(const std::string& peer);
    MultiplayerController& mpc;
};

}  // namespace server
