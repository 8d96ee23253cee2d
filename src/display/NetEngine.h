#pragma once
// The one HTTP engine of the program: libcurl multi, polled once per frame, no
// threads. The library is opened on the first request; without it every
// request fails with the reason. It owns every transfer from start to end, so a caller that drops its
// loader still gets its request finished (and its completion run). Completions
// never run inside start(): even a refused URL is reported on the next poll.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace display {

struct NetRequest {
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    std::string contentType;     // sent as Content-Type when not empty (POST)
    std::string body;            // POST body bytes
    std::vector<std::pair<std::string, std::string>> headers;
};

struct NetResponse {
    enum class Outcome { Complete, IOError, SecurityError };
    Outcome outcome = Outcome::IOError;
    int status = 0;           // HTTP status; 0 when no reply arrived
    std::string body;         // reply bytes, kept for error statuses too
    std::string errorText;    // why it failed (the URL in it has its token removed)
};

class NetEngine {
public:
    using Completion = std::function<void(const NetResponse&)>;

    static NetEngine& instance();

    // Queues a transfer; the completion runs from a later poll(). Returns its id.
    // Up to 5 redirects are followed; one begun over https follows them to https
    // only, and one that would lead to plain http ends as a security error.
    // A library too old to limit the protocols sends nothing: every request
    // ends as a security error. A library that refuses the limits otherwise,
    // gives no multi handle, URL handle or transfer handle, or refuses to add
    // the transfer to its multi handle, sends nothing either: the request ends
    // as an IO error that says what failed. The log says a reason once while
    // requests keep meeting it; a request sent in between ends the run.
    uint64_t start(NetRequest request, Completion completion);
    // Aborts a transfer; its completion never runs. Unknown ids are ignored.
    void cancel(uint64_t id);
    // Drives every transfer; runs the completions of those that ended.
    void poll();
    // Transfers not yet completed.
    size_t inFlight() const;
    // Transfers started since the program began, refused ones included.
    uint64_t startedCount() const { return _nextId - 1; }

    // Timeouts in milliseconds: connecting, and the whole transfer.
    void setTimeouts(long connectMs, long totalMs);
    long connectTimeoutMs() const { return _connectMs; }
    long totalTimeoutMs() const { return _totalMs; }
    // Largest reply body kept; a larger reply ends as an IO error.
    void setMaxBodyBytes(size_t bytes) { _maxBody = bytes; }
    // Certificates in PEM that https servers are checked against instead of
    // the system's (empty: the system's), for a server with its own authority.
    void setTrustedCertificates(std::string pem) { _trustedPem = std::move(pem); }
    // Restores the default settings and aborts every transfer (between tests).
    void reset();
    // For tests only: how the library is made to answer when a request starts,
    // whatever it would say. reset() ends it.
    enum class StartFault {
        None,
        UnknownOption,  // the protocol limits are unknown: a library older than 7.85
        RefusedOption,  // the protocol limits are refused for another reason
        NoHandle,       // no transfer handle at all
        NoMultiHandle,  // no multi handle (made on the first request, or the next after it failed)
        NoUrlHandle,    // no handle to read the address with
        AddRefused,     // the multi handle refuses the transfer
    };
    void injectStartFaultForTests(StartFault fault) { _startFault = fault; }

    // Why a URL may not be fetched at all (empty when it may): only http and
    // https, and no authentication token over plain http except to loopback.
    static std::string refusalReason(const std::string& url);

    // The transfer library opened on first use; another file (tests name a
    // missing one) is opened by the first request after reset().
    static void setLibraryFile(const std::string& file);
    static const std::string& libraryFile();

    ~NetEngine();
    NetEngine(const NetEngine&) = delete;
    NetEngine& operator=(const NetEngine&) = delete;

    struct Transfer;  // one transfer's state (defined in the source)
    struct CurlApi;   // the library's functions (defined in the source)

private:
    NetEngine();
    // Opens the library on the first request.
    bool ensureStarted(std::string& error);
    // Makes the multi handle, once the library is open; false when the library gives none.
    bool ensureMulti();
    void closeLibrary();
    void finish(Transfer& t, int curlCode);
    void release(Transfer& t);

    const CurlApi* _curl = nullptr;  // set while the library is open
    void* _multi = nullptr;          // CURLM*, made once the library is open
    std::vector<std::unique_ptr<Transfer>> _transfers;
    uint64_t _nextId = 1;
    long _connectMs = 10000;
    long _totalMs = 30000;
    size_t _maxBody = 64u * 1024u * 1024u;
    std::string _trustedPem;
    bool _polling = false;
    StartFault _startFault = StartFault::None;
    std::string _startFailureLogged;  // the last reason logged since the library was opened
};

}  // namespace display
