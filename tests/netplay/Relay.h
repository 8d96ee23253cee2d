#pragma once
// The host page for programs joined on one machine: a loopback TCP server
// that each program's socket bridge connects to. It plays the signalling
// service (a "peers" list for each newcomer, "join" and "leave" for the
// others), opens a peer link when one side asks for it (both ends hear
// "onPeerConnect"), carries peer messages (percent-decoded, delivered as plain
// Base64 with the sender's id) and reports a program that closes its links or
// goes away as disconnected. It also sends the programs commands and keeps
// the last report of each. Single-threaded: pump() does all the work.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

    // Sends a command line to a program.
    bool command(const std::string& name, const Json& message);
    // Serves sockets for up to `ms`.
    void pump(int ms);
    // Pumps until `done` holds or `seconds` pass; the result of `done` at the end.
    bool waitFor(const std::function<bool()>& done, double seconds);
    // Ends every program still running (by its process id) and reaps it.
    void killAll();

private:
    void accept();
    void hello(int fd);
    void read(Program& p);
    void handle(Program& p, const Json& line);
    void handleCall(Program& p, const std::string& name, const Json& args);
    void callback(Program& to, const std::string& name, const Json& args);
    void send(Program& to, const Json& message);
    void dropLinks(Program& p);
    void closed(Program& p);
    void reap();
    Program* byUser(const std::string& user);

    int _listen = -1;
    int _port = 0;
    std::map<std::string, std::unique_ptr<Program>> _programs;
    std::map<int, std::string> _unnamed;  // sockets that have not said hello yet, with their bytes
};

}  // namespace netplay
