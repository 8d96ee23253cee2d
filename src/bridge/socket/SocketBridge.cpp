/*
 * Carries calls and callbacks as newline-ended JSON over one socket. call() and sendLine() write
 * at once; poll() reads what has arrived and hands it to feed(), which cuts it into lines for
 * dispatch(). _fd doubles as the connection state: a failed send or receive resets it to -1, and
 * later sends return false until connectTo() succeeds again. Callbacks run inside poll() or
 * feed(), so the owner has to keep polling to hear from the page.
 */
#include "bridge/socket/SocketBridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "util/Json.h"
#include "util/Log.h"
#include "util/LogText.h"

namespace bridge {

SocketBridge::~SocketBridge() { closeSocket(); }

void SocketBridge::closeSocket() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

bool SocketBridge::connectTo(int port) {
    // An earlier connection is dropped first, so a failed attempt leaves the bridge unconnected
    // rather than on the old socket.
    closeSocket();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        LOG("ERROR - page socket: ", std::strerror(errno));
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        LOG("ERROR - cannot reach the page on port ", port, ": ", std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Lines are small and each one matters at once.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    _fd = fd;
    return true;
}

// The answer is null even when the line was sent: nothing waits for a reply, and whatever the page
// has to say arrives later as a callback.
nlohmann::json SocketBridge::call(const std::string& name, const Args& args) {
    sendLine({{"call", name}, {"args", args}});
    return nullptr;
}

void SocketBridge::addCallback(const std::string& name, Callback fn) { _callbacks[name] = std::move(fn); }

bool SocketBridge::sendLine(const nlohmann::json& message) {
    if (_fd < 0) return false;
    // Bytes that are not valid UTF-8 are replaced instead of making dump() throw. Newlines inside
    // strings are escaped, so the one added here is the line's only one.
    std::string text = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    size_t done = 0;
    while (done < text.size()) {
        // send() may take just part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(_fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            LOG("ERROR - the page's socket closed while sending: ", std::strerror(errno));
            closeSocket();
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SocketBridge::poll(int timeoutMs) {
    if (_fd < 0) return false;
    pollfd p{_fd, POLLIN, 0};
    int ready = ::poll(&p, 1, timeoutMs);
    // A signal that interrupts the wait is not a lost connection.
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[16384];
    // Reads what is there now; a busy page never starves the frame loop.
    for (int round = 0; round < 64; ++round) {
        ssize_t n = ::recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            feed(buffer, static_cast<size_t>(n));
            // A callback run by feed() may have sent a line and failed, which closes the socket
            // under this loop.
            if (_fd < 0) return false;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0 && errno == EINTR) continue;
        closeSocket();
        return false;
    }
    return true;
}

// Lines may arrive in pieces. Given {"a":1}, a newline and then {"b, the first seven bytes are
// dispatched and the last three wait in _pending for the next call.
void SocketBridge::feed(const char* data, size_t size) {
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') continue;
        if (!_skipping) {
            if (_pending.size() + (i - start) > MAX_LINE) {
                LOG("ERROR - page line longer than ", MAX_LINE, " bytes dropped");
                _pending.clear();
            } else {
                _pending.append(data + start, i - start);
                std::string line;
                line.swap(_pending);
                dispatch(line);
            }
        }
        // The newline ends an overlong line, so reading resumes with the byte after it.
        _skipping = false;
        start = i + 1;
    }
    if (_skipping) return;
    _pending.append(data + start, size - start);
    if (_pending.size() > MAX_LINE) {
        LOG("ERROR - page line longer than ", MAX_LINE, " bytes dropped");
        // The start of the line is discarded at once and the flag makes later bytes be ignored up
        // to its newline, so an endless line cannot grow the buffer.
        _pending.clear();
        _skipping = true;
    }
}

void SocketBridge::dispatch(const std::string& line) {
    if (line.empty()) return;
    // Nesting is bounded before a value is built: copying and writing one
    // recurse once per level.
    if (!util::jsonDepthWithin(line, util::JSON_MAX_DEPTH)) {
        LOG("ERROR - page line nests deeper than ", util::JSON_MAX_DEPTH, " levels, dropped");
        return;
    }
    nlohmann::json message;
    try {
        message = nlohmann::json::parse(line);
    } catch (const nlohmann::json::exception& e) {
        LOG("ERROR - page line is not JSON, dropped: ", util::log::shown(e.what()));
        return;
    }
    if (message.is_object() && message.contains("callback")) {
        const auto& name = message["callback"];
        // Missing args become a JSON null, which is no array, so the line is dropped below; a
        // callback without arguments needs an empty list.
        const auto& args = message.contains("args") ? message["args"] : nlohmann::json();
        if (!name.is_string() || !args.is_array()) {
            LOG("ERROR - page callback without a name or argument list, dropped");
            return;
        }
        auto it = _callbacks.find(name.get<std::string>());
        if (it == _callbacks.end()) {
            // The name is the page's text: escaped and cut, it cannot forge or flood a line.
            LOG("ERROR - page invoked callback '", util::log::shown(name.get<std::string>(), 80),
                "', which nobody registered");
            return;
        }
        // A copy: the callback may register another under its own name.
        auto fn = it->second;
        // What the callback returns is discarded, as no reply line exists for it.
        fn(args.get<Args>());
        return;
    }
    if (onMessage) onMessage(message);
}

}  // namespace bridge
