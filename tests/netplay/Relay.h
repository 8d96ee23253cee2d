#pragma once
// The host page for programs joined on one machine: a loopback TCP server
// that each program's socket bridge connects to. It plays the signalling
// service (a "peers" list for each newcomer, "join" and "leave" for the
// others), opens a peer link when one side asks for it (both ends hear
// "onPeerConnect"), carries peer messages (percent-decoded, delivered as plain
// Base64 with the sender's id) and reports a program that closes its links or
// goes away as disconnected. It also sends the programs commands and keeps
// the last report of each. Single-threaded: pump() does all the work.
//
// Clocked (useClock), the relay is also the network and the clock: programs run
// only in rounds it starts (N frames each, then every program reports), and
// every page call a program made in a round is taken in program-name order
// after all have reported. Peer messages then wait in one schedule, each with
// a delay drawn from the run's seed: the reliable channel keeps each pair's
// order, the unreliable one reorders within a few frames and loses a share of
// its words. Link and signalling news waits in the same schedule. So one seed
// gives the same messages in the same order to the same programs.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <random>

#include <nlohmann/json.hpp>

namespace netplay {

class Relay {
public:
    using Json = nlohmann::json;
    using Clock = std::chrono::steady_clock;

    struct Program {
        std::string name;
        pid_t pid = -1;
        std::filesystem::path log;
        int fd = -1;
        std::string user;  // the signalling id, once it signed in
        std::string in;    // bytes not yet a whole line
        std::set<std::string> links;
        Json status;  // the last report
        std::vector<Json> replies;  // other lines it sent (answers to commands)
        bool exited = false;
        int exitStatus = -1;
        std::vector<std::string> calls;  // names of the page calls it made
        // Clocked: the page calls of the running round, and its report.
        std::vector<std::pair<std::string, Json>> roundCalls;
        Json report;
        bool reported = false;
        bool silent = false;  // its words are held while it is
    };

    // The network's settings for a clocked run, in frames.
    struct Network {
        int reliableDelay = 3;    // a reliable word takes 1..this frames
        int unreliableDelay = 8;  // an unreliable word 1..this, in any order
        double loss = 0.03;       // the share of unreliable words lost
        int newsDelay = 2;        // link and signalling news, 1..this
    };
    // One delivery the schedule holds.
    struct Delivery {
        int64_t due = 0;
        uint64_t order = 0;
        std::string to;     // a program's name
        std::string from;   // the sender's program name ("" for the page's own news)
        std::string name;   // the callback
        Json args;
        bool reliable = true;
        bool peerMessage = false;

        Delivery(int64_t due_, uint64_t order_, std::string to_, std::string from_, std::string name_, Json args_,
                 bool reliable_ = true, bool peerMessage_ = false)
            : due(due_), order(order_), to(std::move(to_)), from(std::move(from_)), name(std::move(name_)),
              args(std::move(args_)), reliable(reliable_), peerMessage(peerMessage_) {}
    };

    Relay();
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return _port; }

    // Starts a program with these arguments after its path; its output goes to
    // `log`. Its socket is matched to it by the name it says hello with.
    Program& start(const std::string& path, const std::string& name, const std::vector<std::string>& args,
                   const std::filesystem::path& log);
    Program& program(const std::string& name) { return *_programs.at(name); }
    Program* find(const std::string& name) { return byName(name); }

    // Sends a command line to a program.
    bool command(const std::string& name, const Json& message);
    // Serves sockets for up to `ms`.
    void pump(int ms);
    // Pumps until `done` holds or `seconds` pass; the result of `done` at the end.
    bool waitFor(const std::function<bool()>& done, double seconds);
    // Ends every program still running (by its process id) and reaps it.
    void killAll();

    // --- clocked runs ---
    void useClock(uint64_t seed, const Network& network);
    bool clocked() const { return _clocked; }
    Network& network() { return _network; }
    int64_t tick() const { return _tick; }
    // Delivers what is due, runs `frames` frames on every program that is
    // connected and not stopped, and waits for each one's report (up to
    // `seconds` of waiting for a program that is slow under a sanitizer).
    // False when one did not report (it is named in `error`).
    bool round(int frames, double seconds, std::string& error);
    // A link between the two opens only after `frames` more frames than usual.
    void delayLink(const std::string& a, const std::string& b, int64_t frames) { _linkDelay[{a, b}] = frames; _linkDelay[{b, a}] = frames; }
    // Ends one program at once (SIGKILL); its links close as a crash's would.
    void kill(const std::string& name);
    // What is held of `name`'s words while it is silent goes out now.
    void speak(const std::string& name);
    // Words waiting in the schedule (held ones included).
    size_t waiting() const { return _schedule.size() + _held.size(); }
    // Every peer message delivered, in order: "from>to:reliable:bytes".
    const std::vector<std::string>& journal() const { return _journal; }
    // Counts of words by fate.
    uint64_t delivered = 0, lost = 0;
    // A word no honest program sent, delivered as from `fromUser` (an
    // attacker's own id or one it made up) on the unreliable channel.
    void inject(const std::string& to, const std::string& fromUser, const std::string& text);
    // Signalling news of a user no program is (an attacker's made-up id).
    void announce(const std::string& to, const std::string& fakeUser);
    // The newest words each program sent (at most 64), for an attacker to repeat.
    const std::vector<std::string>& recent(const std::string& name) { return _recent[name]; }

private:
    void accept();
    void hello(int fd);
    void read(Program& p);
    void handle(Program& p, const Json& line);
    void handleCall(Program& p, const std::string& name, const Json& args);
    using Tell = std::function<void(Program&, const char*, Json)>;
    void signIn(Program& p, const Json& args, const Tell& tell);
    void callback(Program& to, const std::string& name, const Json& args);
    void send(Program& to, const Json& message);
    void dropLinks(Program& p);
    void closed(Program& p);
    void reap();
    Program* byUser(const std::string& user);
    void scheduleCalls(Program& p);
    void schedule(Delivery d);
    void deliver(const Delivery& d);
    int64_t draw(int64_t low, int64_t high);
    Program* byName(const std::string& name);

    bool _clocked = false;
    Network _network;
    std::mt19937_64 _random;
    int64_t _tick = 0;
    uint64_t _order = 0;
    std::vector<Delivery> _schedule;  // kept sorted by (due, order)
    std::vector<Delivery> _held;      // from silent programs, in order
    std::map<std::pair<std::string, std::string>, int64_t> _lastDue;  // reliable order per pair
    std::map<std::pair<std::string, std::string>, int64_t> _linkDelay;
    std::vector<std::string> _journal;
    std::map<std::string, std::vector<std::string>> _recent;

    int _listen = -1;
    int _port = 0;
    std::map<std::string, std::unique_ptr<Program>> _programs;
    std::map<int, std::string> _unnamed;  // sockets that have not said hello yet, with their bytes
};

}  // namespace netplay
