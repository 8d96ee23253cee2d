/*
 * Starts programs as child processes and talks to each over a loopback socket in lines of JSON,
 * turning the page calls of one into callbacks for others. Input comes in through pump(): a new
 * socket goes to hello() until its first line matches it to a started program, then to read(), and
 * handle() sorts the lines. Unclocked, a call is answered as soon as it is read. Clocked, calls
 * collect in roundCalls until round() has every report, then become dated entries in _schedule
 * that the start of a later round sends. Random numbers are drawn while scheduling, so the order
 * of scheduling is part of what a seed reproduces.
 */
#include "Relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/Codec.h"

extern char** environ;

namespace netplay {

namespace {

// A missing argument or one of another type becomes an empty string, which byUser() never matches,
// so callers need no checks of their own.
std::string text(const nlohmann::json& args, size_t i) {
    return args.is_array() && i < args.size() && args[i].is_string() ? args[i].get<std::string>() : std::string();
}

}  // namespace

Relay::Relay() {
    _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listen < 0) throw std::runtime_error("relay socket");
    int on = 1;
    ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname() below reads back which one, for
    // port().
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 8) != 0 ||
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error(std::string("relay listen: ") + std::strerror(errno));
    _port = ntohs(addr.sin_port);
}

Relay::~Relay() {
    killAll();
    for (auto& [name, p] : _programs)
        if (p->fd >= 0) ::close(p->fd);
    for (const auto& [fd, bytes] : _unnamed) ::close(fd);
    if (_listen >= 0) ::close(_listen);
}

Relay::Program& Relay::start(const std::string& path, const std::string& name, const std::vector<std::string>& args,
                             const std::filesystem::path& log) {
    // Held by pointer, so the reference returned stays good while other programs are added to the
    // map.
    auto p = std::make_unique<Program>();
    p->name = name;
    p->log = log;
    std::vector<std::string> all{path, "--name", name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must not change or grow until the spawn
    // is done.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child performs these in order: stdout opens the log first, then stderr becomes a
    // duplicate of it, so both share one file position and don't overwrite each other.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below.
    int rc = ::posix_spawn(&p->pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
    auto& ref = *p;
    // Entered only after a successful spawn. The child may connect earlier, but its hello isn't
    // looked at before the next pump().
    _programs[name] = std::move(p);
    return ref;
}

void Relay::killAll() {
    for (auto& [name, p] : _programs) {
        if (p->pid <= 0 || p->exited) continue;
        ::kill(p->pid, SIGKILL);
        int status = 0;
        ::waitpid(p->pid, &status, 0);
        // Keeps reap() and a second killAll() from waiting on a process id that is already
        // collected.
        p->exited = true;
        p->exitStatus = -1;
    }
}

void Relay::reap() {
    for (auto& [name, p] : _programs) {
        if (p->pid <= 0 || p->exited) continue;
        int status = 0;
        if (::waitpid(p->pid, &status, WNOHANG) == p->pid) {
            p->exited = true;
            // A death by signal is stored the way shells show it: signal 11 gives 139, which can't
            // be taken for exit code 11.
            p->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
}

// Finds connected programs only. The test for an empty id matters because every program that
// hasn't signed in has an empty `user`.
Relay::Program* Relay::byUser(const std::string& user) {
    for (auto& [name, p] : _programs)
        if (!user.empty() && p->user == user && p->fd >= 0) return p.get();
    return nullptr;
}

// True means the program had a connection when the line was handed to send(), not that it received
// it.
bool Relay::command(const std::string& name, const Json& message) {
    auto it = _programs.find(name);
    if (it == _programs.end() || it->second->fd < 0) return false;
    send(*it->second, message);
    return true;
}

// May close `to` on failure, so code that goes on using a program after a send has to look at its
// fd again.
void Relay::send(Program& to, const Json& message) {
    if (to.fd < 0) return;
    // dump() escapes line breaks inside strings, so the newline added here is the only one and
    // marks the end of the message.
    std::string line = message.dump() + "\n";
    size_t done = 0;
    auto until = Clock::now() + std::chrono::seconds(10);
    while (done < line.size()) {
        // MSG_NOSIGNAL turns a write to a dead program into an error return; without it SIGPIPE
        // would end the test process. A send may also take only part of the line, hence `done`.
        ssize_t n = ::send(to.fd, line.data() + done, line.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR) && Clock::now() < until) {
            pollfd w{to.fd, POLLOUT, 0};
            ::poll(&w, 1, 100);
            continue;
        }
        closed(to);  // a program that takes nothing for ten seconds is gone
        return;
    }
}

void Relay::callback(Program& to, const std::string& name, const Json& args) {
    send(to, {{"callback", name}, {"args", args}});
}

void Relay::accept() {
    int fd = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Creates an empty buffer for the socket, which is what makes pump() treat it as unnamed.
    _unnamed[fd];
}

void Relay::pump(int ms) {
    // The poll list is the listener, then the unnamed sockets, then the named ones. With two
    // unnamed sockets, named[1] is at index 1 + 2 + 1 = 4.
    std::vector<pollfd> fds{{_listen, POLLIN, 0}};
    std::vector<int> unnamed;
    for (const auto& [fd, bytes] : _unnamed) {
        fds.push_back({fd, POLLIN, 0});
        unnamed.push_back(fd);
    }
    std::vector<Program*> named;
    for (auto& [name, p] : _programs)
        if (p->fd >= 0) {
            fds.push_back({p->fd, POLLIN, 0});
            named.push_back(p.get());
        }
    if (::poll(fds.data(), fds.size(), ms) > 0) {
        // The fd is tested again because reading an earlier program can send to this one and close
        // it on failure.
        for (size_t i = 0; i < named.size(); ++i)
            if (fds[1 + unnamed.size() + i].revents && named[i]->fd >= 0) read(*named[i]);
        // A newcomer's first line names it.
        for (size_t i = 0; i < unnamed.size(); ++i)
            if (fds[1 + i].revents) hello(unnamed[i]);
        if (fds[0].revents & POLLIN) accept();
    }
    // Runs after a timeout too, so an exit is noticed even when no socket has anything to say.
    reap();
}

void Relay::hello(int fd) {
    auto& bytes = _unnamed[fd];
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // Held bytes never contain a newline, so more than 4096 of them means a first line that is too
    // long, and the socket is dropped.
    if (n <= 0 || bytes.size() > 4096) {
        ::close(fd);
        _unnamed.erase(fd);
        return;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    auto eol = bytes.find('\n');
    if (eol == std::string::npos) return;
    // With exceptions off, bad JSON gives a value that is not an object; the name is then empty
    // and the socket is refused below unless a program has that name.
    Json line = Json::parse(bytes.substr(0, eol), nullptr, false);
    std::string name =
        line.is_object() && line.contains("hello") && line["hello"].is_string() ? line["hello"].get<std::string>() : "";
    // Copied before the erase, since `bytes` refers to the map entry that goes away.
    auto rest = bytes.substr(eol + 1);
    _unnamed.erase(fd);
    auto it = _programs.find(name);
    // A second socket can't take over a connected program's name, but a program whose connection
    // has closed may say hello again.
    if (it == _programs.end() || it->second->fd >= 0) {
        ::close(fd);
        return;
    }
    it->second->fd = fd;
    it->second->in = rest;
    // Lines that came along with the hello have already left the socket, so poll() wouldn't
    // announce them; they are handled now.
    read(*it->second);
}

// Empties the socket first and handles whole lines afterwards; a partial line stays in `in` for
// the next read.
void Relay::read(Program& p) {
    char buffer[65536];
    for (;;) {
        ssize_t n = ::recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            p.in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // Handle what came before the close, then the close itself.
        size_t eol;
        while ((eol = p.in.find('\n')) != std::string::npos) {
            auto line = p.in.substr(0, eol);
            p.in.erase(0, eol + 1);
            handle(p, Json::parse(line, nullptr, false));
        }
        closed(p);
        return;
    }
    size_t eol;
    // Handling a line can send an answer to this same program and close it on failure, which ends
    // the loop.
    while (p.fd >= 0 && (eol = p.in.find('\n')) != std::string::npos) {
        auto line = p.in.substr(0, eol);
        p.in.erase(0, eol + 1);
        handle(p, Json::parse(line, nullptr, false));
    }
}

void Relay::handle(Program& p, const Json& line) {
    if (!line.is_object()) return;
    // The first matching key decides. A report also ends the program's part in the round, while a
    // status only refreshes `status`. Lines with none of the known keys, such as the answer to a
    // screenshot command, land in `replies`; lines that aren't objects are dropped.
    if (line.contains("report")) {
        p.report = line["report"];
        p.status = p.report;
        p.reported = true;
        return;
    }
    if (line.contains("status")) {
        p.status = line["status"];
        return;
    }
    if (line.contains("call") && line["call"].is_string())
        handleCall(p, line["call"].get<std::string>(), line.contains("args") ? line["args"] : Json::array());
    else
        p.replies.push_back(line);
}

// A program signs in: each other one signed in hears it join, then it is
// told the list of them all, itself last.
void Relay::signIn(Program& p, const Json& args, const Tell& tell) {
    p.user = text(args, 2);
    Json peers = Json::array();
    for (auto& [n, other] : _programs)
        if (other.get() != &p && other->fd >= 0 && !other->user.empty()) {
            peers.push_back({{"uuid", other->user}});
            tell(*other, "onWebsocketMsg", {Json{{"type", "join"}, {"from", p.user}}.dump()});
        }
    peers.push_back({{"uuid", p.user}});
    tell(p, "onWebsocketMsg", {Json{{"type", "peers"}, {"peers", peers}}.dump()});
}

void Relay::handleCall(Program& p, const std::string& name, const Json& args) {
    p.calls.push_back(name);
    if (_clocked) {
        // Taken after the round, in program order, so arrival order never counts.
        p.roundCalls.emplace_back(name, args);
        return;
    }
    if (name == "rtcPubNub.signalConnect") {
        signIn(p, args, [&](Program& to, const char* call, Json told) { callback(to, call, told); });
    } else if (name == "rtcXirsys.connectPeer") {
        Program* other = byUser(text(args, 0));
        if (!other) {
            callback(p, "onPeerConnectFailed", {text(args, 0)});
            return;
        }
        // Links are kept at both ends, so a sender's own set is enough to decide whether a message
        // may pass.
        p.links.insert(other->user);
        other->links.insert(p.user);
        callback(p, "onPeerConnect", {other->user});
        callback(*other, "onPeerConnect", {p.user});
    } else if (name == "rtcXirsys.sendP2P") {
        Program* other = byUser(text(args, 1));
        if (other && p.links.count(other->user))
            callback(*other, "onPeerMsg", {util::urlDecode(text(args, 0)), p.user});
    } else if (name == "rtcXirsys.broadcastP2P") {
        auto message = util::urlDecode(text(args, 0));
        for (const auto& user : p.links)
            if (Program* other = byUser(user)) callback(*other, "onPeerMsg", {message, p.user});
    } else if (name == "rtcXirsys.disconnect") {
        dropLinks(p);
    }
}

void Relay::dropLinks(Program& p) {
    // Loops over a copy: telling one end can fail and close it, and the news of that close can
    // reach back into p.links.
    auto links = p.links;
    p.links.clear();
    for (const auto& user : links)
        if (Program* other = byUser(user)) {
            other->links.erase(p.user);
            if (_clocked)
                schedule({_tick + draw(1, _network.newsDelay), 0, other->name, "", "onPeerDisconnect", Json::array({p.user})});
            else
                callback(*other, "onPeerDisconnect", {p.user});
        }
}

void Relay::closed(Program& p) {
    if (p.fd < 0) return;
    ::close(p.fd);
    // Cleared before anyone is told, so byUser() no longer finds this program and a nested call
    // returns at once. `user` stays set, as the leave news and deliver() still need it.
    p.fd = -1;
    dropLinks(p);
    // The signalling service sees the user go as well.
    if (!p.user.empty())
        for (auto& [n, other] : _programs)
            if (other.get() != &p && other->fd >= 0) {
                Json leave = {Json{{"type", "leave"}, {"from", p.user}}.dump()};
                if (_clocked)
                    schedule({_tick + draw(1, _network.newsDelay), 0, other->name, "", "onWebsocketMsg", leave});
                else
                    callback(*other, "onWebsocketMsg", leave);
            }
}

// --- clocked runs ---

void Relay::useClock(uint64_t seed, const Network& network) {
    _clocked = true;
    _network = network;
    // Unsigned arithmetic wraps, so any seed works; seed 0 starts the generator with 17.
    _random.seed(seed * 0x9E3779B97F4A7C15ull + 17);
}

// Both ends are included: draw(1, 3) adds 0, 1 or 2 to 1. When high <= low no random number is
// used up, so setting a delay to 1 also shifts every later draw of the run.
int64_t Relay::draw(int64_t low, int64_t high) {
    if (high <= low) return low;
    return low + static_cast<int64_t>(_random() % static_cast<uint64_t>(high - low + 1));
}

// Unlike byUser(), this also finds programs that have exited or lost their connection.
Relay::Program* Relay::byName(const std::string& name) {
    auto it = _programs.find(name);
    return it == _programs.end() ? nullptr : it->second.get();
}

void Relay::schedule(Delivery d) {
    // Numbered here whatever the caller passed, so equal due times keep the order of scheduling:
    // dues 8, 5, 8 are stored as 5, the first 8, the second 8.
    d.order = ++_order;
    auto at = std::upper_bound(_schedule.begin(), _schedule.end(), d, [](const Delivery& a, const Delivery& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    _schedule.insert(at, std::move(d));
}

void Relay::scheduleCalls(Program& p) {
    auto calls = std::move(p.roundCalls);
    p.roundCalls.clear();
    auto news = [&](Program& to, const char* name, Json args, int64_t extra = 0) {
        schedule({_tick + draw(1, _network.newsDelay) + extra, 0, to.name, "", name, std::move(args)});
    };
    auto word = [&](Program& to, const std::string& text, bool reliable) {
        auto& recent = _recent[p.name];
        // Noted before silence and loss are considered, so it includes words that never arrive. A
        // broadcast to three links calls this three times in a row but is kept once.
        if (recent.empty() || recent.back() != text) {
            recent.push_back(text);
            if (recent.size() > 64) recent.erase(recent.begin());
        }
        Delivery d{0, 0, to.name, p.name, "onPeerMsg", Json::array({text, p.user}), reliable, true};
        // A held word skips the loss draw and gets its due time from speak().
        if (p.silent) {
            _held.push_back(std::move(d));
            return;
        }
        // With loss 0.03, draws below 30000 out of a million are lost. Reliable words skip the
        // draw altogether.
        if (!reliable && _network.loss > 0 &&
            static_cast<double>(_random() % 1000000) < _network.loss * 1000000.0) {
            ++lost;
            return;
        }
        // One entry per direction. If the last reliable word from A to B is due at 12 and a new
        // one draws 9, it moves to 12 as well and follows by its order number. Unreliable words
        // ignore the entry and so may overtake.
        auto& last = _lastDue[{p.name, to.name}];
        d.due = reliable ? std::max(last, _tick + draw(1, _network.reliableDelay))
                         : _tick + draw(1, _network.unreliableDelay);
        if (reliable) last = d.due;
        schedule(std::move(d));
    };
    for (auto& [name, args] : calls) {
        if (name == "rtcPubNub.signalConnect") {
            signIn(p, args, [&](Program& to, const char* call, Json told) { news(to, call, std::move(told)); });
        } else if (name == "rtcXirsys.connectPeer") {
            Program* other = byUser(text(args, 0));
            if (!other) {
                news(p, "onPeerConnectFailed", {text(args, 0)});
                continue;
            }
            p.links.insert(other->user);
            other->links.insert(p.user);
            auto late = _linkDelay.find({p.name, other->name});
            int64_t extra = late == _linkDelay.end() ? 0 : late->second;
            // Each end draws its own delay, so the two may hear of the link at different frames.
            // The link itself counts from now on, even while this news waits.
            news(p, "onPeerConnect", {other->user}, extra);
            news(*other, "onPeerConnect", {p.user}, extra);
        } else if (name == "rtcXirsys.sendP2P") {
            Program* other = byUser(text(args, 1));
            // Without a boolean in this place the word counts as reliable.
            bool reliable = args.is_array() && args.size() > 2 && args[2].is_boolean() ? args[2].get<bool>() : true;
            if (other && p.links.count(other->user)) word(*other, util::urlDecode(text(args, 0)), reliable);
        } else if (name == "rtcXirsys.broadcastP2P") {
            auto message = util::urlDecode(text(args, 0));
            bool reliable = args.is_array() && args.size() > 1 && args[1].is_boolean() ? args[1].get<bool>() : true;
            for (const auto& user : std::set<std::string>(p.links))
                if (Program* other = byUser(user)) word(*other, message, reliable);
        } else if (name == "rtcXirsys.disconnect") {
            dropLinks(p);
        }
    }
}

void Relay::deliver(const Delivery& d) {
    Program* to = byName(d.to);
    if (!to || to->fd < 0) return;
    if (d.peerMessage) {
        // A word in flight on a link that closed meanwhile is gone with it.
        Program* from = byName(d.from);
        std::string user = from ? from->user : (d.args.size() > 1 ? d.args[1].get<std::string>() : "");
        // Words from inject() name no sender program, so this link test doesn't apply to them.
        // Words from a program that has gone stop here, because closing it removed its links.
        if (from && !to->links.count(user)) return;
        ++delivered;
        const auto& text = d.args[0].get_ref<const std::string&>();
        // Size and hash stand in for the text, as in "A>B:u:5:" and then the hash. The entry is
        // made before the send, so it counts even if that fails.
        _journal.push_back(d.from + ">" + d.to + (d.reliable ? ":r:" : ":u:") + std::to_string(text.size()) + ":" +
                           std::to_string(std::hash<std::string>{}(text)));
    }
    callback(*to, d.name, d.args);
}

void Relay::speak(const std::string& name) {
    Program* p = byName(name);
    if (!p) return;
    p->silent = false;
    // Taken out whole; the words of other silent programs go back in their old order.
    auto held = std::move(_held);
    _held.clear();
    for (auto& d : held) {
        if (d.from != name) {
            _held.push_back(std::move(d));
            continue;
        }
        auto& last = _lastDue[{d.from, d.to}];
        // Held words, the unreliable ones too, go out under the reliable rule, so they arrive in
        // the order they were spoken and none is lost.
        d.due = std::max(last, _tick + draw(1, _network.reliableDelay));
        last = d.due;
        schedule(std::move(d));
    }
}

void Relay::inject(const std::string& to, const std::string& fromUser, const std::string& text) {
    schedule({_tick + draw(1, _network.unreliableDelay), 0, to, "", "onPeerMsg", Json::array({text, fromUser}), false,
              true});
}

void Relay::announce(const std::string& to, const std::string& fakeUser) {
    schedule({_tick + draw(1, _network.newsDelay), 0, to, "", "onWebsocketMsg",
              Json::array({Json{{"type", "join"}, {"from", fakeUser}}.dump()})});
}

void Relay::kill(const std::string& name) {
    Program* p = byName(name);
    if (!p || p->exited) return;
    if (p->pid > 0) {
        ::kill(p->pid, SIGKILL);
        // Waits for the process here, and `exited` then keeps reap() off its id.
        int status = 0;
        ::waitpid(p->pid, &status, 0);
    }
    p->exited = true;
    p->exitStatus = 128 + SIGKILL;
    // Closing now puts the disconnect news in the schedule at this tick instead of whenever the
    // socket's end would be noticed.
    closed(*p);
}

bool Relay::round(int frames, double seconds, std::string& error) {
    // Every started program first says hello.
    if (!waitFor(
            [&] {
                for (auto& [n, p] : _programs)
                    if (p->fd < 0 && !p->exited) return false;
                return true;
            },
            seconds)) {
        error = "a program never connected to the relay";
        return false;
    }
    // Sent ahead of the step command on the same socket, so a program reads its callbacks before
    // it is told to run. With rounds of 4 frames, a word due at 5 waits for the round that starts
    // at tick 8.
    while (!_schedule.empty() && _schedule.front().due <= _tick) {
        // Removed before delivery, since a failed send closes the program and that inserts new
        // entries into the schedule.
        auto d = std::move(_schedule.front());
        _schedule.erase(_schedule.begin());
        deliver(d);
    }
    std::vector<Program*> running;
    for (auto& [n, p] : _programs)
        if (p->fd >= 0 && !p->exited) {
            // Reset before the step goes out, or the last round's report would end the wait at
            // once.
            p->reported = false;
            running.push_back(p.get());
            send(*p, {{"ctl", "step"}, {"frames", frames}, {"tick", _tick}});
        }
    bool all = waitFor(
        [&] {
            // A closed connection ends the wait early; the loop after the wait still counts that
            // program as failed if it had not reported.
            for (auto* p : running)
                if (!p->reported && p->fd >= 0) return false;
            return true;
        },
        seconds);
    _tick += frames;
    for (auto* p : running)
        if (!p->reported) {
            error = "program " + p->name + (p->fd < 0 ? " went away" : " did not report") + " at frame " +
                    std::to_string(_tick);
            all = false;
        }
    // The map is sorted by name, so the random draws fall in the same order however the reports
    // came in. The tick has already moved on, so delays count from the end of the round.
    for (auto& [n, p] : _programs) scheduleCalls(*p);
    return all;
}

bool Relay::waitFor(const std::function<bool()>& done, double seconds) {
    auto until = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (Clock::now() < until) {
        if (done()) return true;
        pump(50);
    }
    // Asked once more, because the last pump may have met the condition just as time ran out. With
    // 0 seconds this is the only check and nothing is pumped.
    return done();
}

}  // namespace netplay
