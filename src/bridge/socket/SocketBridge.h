#pragma once
// A host page at the other end of a loopback TCP socket: each page call goes
// out as one JSON line {"call": name, "args": [...]}, and each line
// {"callback": name, "args": [...]} that comes back invokes the callback the
// program registered under that name. Lines of any other shape go to the
// owner's handler. Used to join programs on one machine through a relay that
// plays the page; the shipped program never installs it.
//
// Everything read is outside input: lines are bounded, bad JSON and unknown
// callbacks are logged and skipped. Single-threaded: poll() reads and
// dispatches on the caller's thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "bridge/BridgeBackend.h"

namespace bridge {

class SocketBridge : public BridgeBackend {
public:
    // A line longer than this is dropped whole.
    static constexpr size_t MAX_LINE = 1024 * 1024;

    SocketBridge() = default;
    ~SocketBridge() override;
    SocketBridge(const SocketBridge&) = delete;
    SocketBridge& operator=(const SocketBridge&) = delete;

    // Connects to 127.0.0.1:port; false (with a log line) when it cannot.
    bool connectTo(int port);
    bool connected() const { return _fd >= 0; }

    bool available() const override { return connected(); }
    nlohmann::json call(const std::string& name, const Args& args) override;
    void addCallback(const std::string& name, Callback fn) override;

    // Sends one line of any shape (the owner's own messages).
    bool sendLine(const nlohmann::json& message);
    // Waits up to timeoutMs for bytes, then dispatches every whole line read.
    // False once the other end has closed (or the socket failed).
    bool poll(int timeoutMs);
    // Takes bytes as if read from the socket and dispatches whole lines.
    void feed(const char* data, size_t size);

    // Lines that are not callbacks.
    std::function<void(const nlohmann::json&)> onMessage;

private:
    void dispatch(const std::string& line);
    void closeSocket();

    int _fd = -1;
    std::string _pending;
    bool _skipping = false;  // inside an overlong line, until its end
    std::map<std::string, Callback> _callbacks;
};

}  // namespace bridge
