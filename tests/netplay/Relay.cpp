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
    auto p = std::make_unique<Program>();
    p->name = name;
    p->log = log;
    std::vector<std::string> all{path, "--name", name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    int rc = ::posix_spawn(&p->pid, path.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) throw std::runtime_error("cannot start " + path + ": " + std::strerror(rc));
    auto& ref = *p;
    _programs[name] = std::move(p);
    return ref;
}

void Relay::killAll() {
    for (auto& [name, p] : _programs) {
        if (p->pid <= 0 || p->exited) continue;
        ::kill(p->pid, SIGKILL);
        int status = 0;
        ::waitpid(p->pid, &status, 0);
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
            p->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
}

Relay::Program* Relay::byUser(const std::string& user) {
    for (auto& [name, p] : _programs)
        if (!user.empty() && p->user == user && p->fd >= 0) return p.get();
    return nullptr;
}

bool Relay::command(const std::string& name, const Json& message) {
    auto it = _programs.find(name);
    if (it == _programs.end() || it->second->fd < 0) return false;
    send(*it->second, message);
    return true;
}

void Relay::send(Program& to, const Json& message) {
    if (to.fd < 0) return;
    std::string line = message.dump() + "\n";
    size_t done = 0;
    auto until = Clock::now() + std::chrono::seconds(10);
    while (done < line.size()) {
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
    _unnamed[fd];
}

void Relay::pump(int ms) {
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
        for (size_t i = 0; i < named.size(); ++i)
            if (fds[1 + unnamed.size() + i].revents && named[i]->fd >= 0) read(*named[i]);
        // A newcomer's first line names it.
        for (size_t i = 0; i < unnamed.size(); ++i)
            if (fds[1 + i].revents) hello(unnamed[i]);
        if (fds[0].revents & POLLIN) accept();
    }
    reap();
}

void Relay::hello(int fd) {
    auto& bytes = _unnamed[fd];
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0 || bytes.size() > 4096) {
        ::close(fd);
        _unnamed.erase(fd);
        return;
    }
    bytes.append(buffer, static_cast<size_t>(n));
    auto eol = bytes.find('\n');
    if (eol == std::string::npos) return;
    Json line = Json::parse(bytes.substr(0, eol), nullptr, false);
    std::string name =
        line.is_object() && line.contains("hello") && line["hello"].is_string() ? line["hello"].get<std::string>() : "";
    auto rest = bytes.substr(eol + 1);
    _unnamed.erase(fd);
    auto it = _programs.find(name);
    if (it == _programs.end() || it->second->fd >= 0) {
        ::close(fd);
        return;
    }
    it->second->fd = fd;
    it->second->in = rest;
    read(*it->second);
}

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
    while (p.fd >= 0 && (eol = p.in.find('\n')) != std::string::npos) {
        auto line = p.in.substr(0, eol);
        p.in.erase(0, eol + 1);
        handle(p, Json::parse(line, nullptr, false));
    }
}

void Relay::handle(Program& p, const Json& line) {
    if (!line.is_object()) return;
    if (line.contains("status")) {
        p.status = line["status"];
        return;
    }
    if (line.contains("call") && line["call"].is_string())
        handleCall(p, line["call"].get<std::string>(), line.contains("args") ? line["args"] : Json::array());
    else
        p.replies.push_back(line);
}

void Relay::handleCall(Program& p, const std::string& name, const Json& args) {
    p.calls.push_back(name);
    if (name == "rtcPubNub.signalConnect") {
        p.user = text(args, 2);
        Json peers = Json::array();
        for (auto& [n, other] : _programs)
            if (other.get() != &p && other->fd >= 0 && !other->user.empty()) {
                peers.push_back({{"uuid", other->user}});
                callback(*other, "onWebsocketMsg", {Json{{"type", "join"}, {"from", p.user}}.dump()});
            }
        peers.push_back({{"uuid", p.user}});
        callback(p, "onWebsocketMsg", {Json{{"type", "peers"}, {"peers", peers}}.dump()});
    } else if (name == "rtcXirsys.connectPeer") {
        Program* other = byUser(text(args, 0));
        if (!other) {
            callback(p, "onPeerConnectFailed", {text(args, 0)});
            return;
        }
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
    auto links = p.links;
    p.links.clear();
    for (const auto& user : links)
        if (Program* other = byUser(user)) {
            other->links.erase(p.user);
            callback(*other, "onPeerDisconnect", {p.user});
        }
}

void Relay::closed(Program& p) {
    if (p.fd < 0) return;
    ::close(p.fd);
    p.fd = -1;
    dropLinks(p);
    // The signalling service sees the user go as well.
    if (!p.user.empty())
        for (auto& [n, other] : _programs)
            if (other.get() != &p && other->fd >= 0)
                callback(*other, "onWebsocketMsg", {Json{{"type", "leave"}, {"from", p.user}}.dump()});
}

bool Relay::waitFor(const std::function<bool()>& done, double seconds) {
    auto until = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
    while (Clock::now() < until) {
        if (done()) return true;
        pump(50);
    }
    return done();
}

}  // namespace netplay
