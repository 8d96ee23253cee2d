#include "display/NetEngine.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "util/Log.h"
#include "util/Redact.h"
#include "util/SharedLibrary.h"

namespace display {

// The transfer library's functions this file calls. The library (with its TLS,
// Kerberos, LDAP and SSH stacks) is opened on the first request.
#define PEBBLE_CURL_FUNCTIONS(X) \
    X(easy_cleanup)              \
    X(easy_getinfo)              \
    X(easy_init)                 \
    X(easy_setopt)               \
    X(easy_strerror)             \
    X(free)                      \
    X(global_cleanup)            \
    X(global_init)               \
    X(multi_add_handle)          \
    X(multi_cleanup)             \
    X(multi_info_read)           \
    X(multi_init)                \
    X(multi_perform)             \
    X(multi_remove_handle)       \
    X(multi_setopt)              \
    X(multi_strerror)            \
    X(slist_append)              \
    X(slist_free_all)            \
    X(url)                       \
    X(url_cleanup)               \
    X(url_get)                   \
    X(url_set)

struct NetEngine::CurlApi {
#define PEBBLE_CURL_FIELD(name) decltype(&::curl_##name) name = nullptr;
    PEBBLE_CURL_FUNCTIONS(PEBBLE_CURL_FIELD)
#undef PEBBLE_CURL_FIELD
};

namespace {

using CurlApi = NetEngine::CurlApi;

bool bindCurl(util::SharedLibrary& library, CurlApi& api, std::string& error) {
#define PEBBLE_CURL_BIND(name) &&library.bind("curl_" #name, api.name, error)
    return true PEBBLE_CURL_FUNCTIONS(PEBBLE_CURL_BIND);
#undef PEBBLE_CURL_BIND
}

util::LibraryFunctions<CurlApi>& curlLibrary() {
    // The runtime name of libcurl, the same since 7.16.
    // Never destroyed: the engine's own destructor at exit still calls through it.
    static auto& library = *new util::LibraryFunctions<CurlApi>("libcurl.so.4", &bindCurl);
    return library;
}

}  // namespace

struct NetEngine::Transfer {
    uint64_t id = 0;
    NetRequest request;
    Completion completion;
    NetResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    size_t maxBody = 0;
    bool secure = false;  // begun over https: redirects may lead only to https
    bool tooLarge = false;
    bool done = false;
};

namespace {

constexpr long kDefaultConnectMs = 10000;
constexpr long kDefaultTotalMs = 30000;
constexpr size_t kDefaultMaxBody = 64u * 1024u * 1024u;

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<NetEngine::Transfer*>(user);
    size_t bytes = size * count;
    if (t->response.body.size() + bytes > t->maxBody) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->response.body.append(data, bytes);
    return bytes;
}

std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lowerAscii(host);
    if (h == "localhost" || h == "::1" || h == "[::1]") return true;
    return h.rfind("127.", 0) == 0;
}

// A real token value in the query ("auth_token=null" and an empty one are not).
bool carriesToken(const std::string& url) {
    static constexpr std::string_view key = "auth_token=";
    size_t pos = url.find(key);
    while (pos != std::string::npos) {
        size_t start = pos + key.size();
        size_t end = url.find_first_of("&#", start);
        std::string value = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!value.empty() && value != "null") return true;
        pos = url.find(key, start);
    }
    return false;
}

}  // namespace

NetEngine& NetEngine::instance() {
    static NetEngine engine;
    return engine;
}

NetEngine::NetEngine() = default;

NetEngine::~NetEngine() {
    // As in reset(): a dying transfer's loader cancels its id, which must find nothing.
    auto transfers = std::move(_transfers);
    _transfers.clear();
    for (auto& t : transfers) release(*t);
    transfers.clear();
    closeLibrary();
}

void NetEngine::closeLibrary() {
    if (!_curl) return;
    if (_multi) _curl->multi_cleanup(static_cast<CURLM*>(_multi));
    _curl->global_cleanup();
    _multi = nullptr;
    _curl = nullptr;
    _startFailureLogged.clear();  // the next library opened may be another
}

bool NetEngine::ensureStarted(std::string& error) {
    if (_curl) return true;
    const CurlApi* curl = curlLibrary().get(error);
    if (!curl) return false;
    _curl = curl;
    _curl->global_init(CURL_GLOBAL_DEFAULT);
    return true;
}

bool NetEngine::ensureMulti() {
    if (_multi) return true;
    // Made again by the next request when it failed: short of memory once is not for good.
    _multi = _startFault == StartFault::NoMultiHandle ? nullptr : _curl->multi_init();
    if (!_multi) return false;
    // A storm of misses must not open hundreds of sockets to one host.
    _curl->multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    return true;
}

void NetEngine::setLibraryFile(const std::string& file) { curlLibrary().setFile(file); }

const std::string& NetEngine::libraryFile() { return curlLibrary().file(); }

namespace {

// Said when the library, short of memory, gives no handle to read a URL with:
// the address was never read, so it is not called invalid.
constexpr const char* kNoUrlHandle = "the transfer library gave no URL handle";

// Why a URL may not be fetched (empty when it may), and its scheme in lower
// case, read with the handle `u`, which this frees.
std::string refusalOf(const CurlApi* curl, CURLU* u, const std::string& url, std::string& s) {
    std::string reason;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl->url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl->url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
        reason = "not a valid URL";
    } else {
        s = lowerAscii(scheme);
        if (s != "http" && s != "https") {
            reason = "scheme not allowed: " + s;
        } else if (s == "http" && carriesToken(url)) {
            curl->url_get(u, CURLUPART_HOST, &host, 0);
            if (!host || !isLoopbackHost(host)) reason = "credentials over plain http";
        }
    }
    curl->free(scheme);
    curl->free(host);
    curl->url_cleanup(u);
    return reason;
}

}  // namespace

std::string NetEngine::refusalReason(const std::string& url) {
    std::string missing;
    const CurlApi* curl = curlLibrary().get(missing);
    if (!curl) return "network unavailable: " + missing;
    CURLU* u = curl->url();
    if (!u) return kNoUrlHandle;
    std::string scheme;
    return refusalOf(curl, u, url, scheme);
}

uint64_t NetEngine::start(NetRequest request, Completion completion) {
    auto t = std::make_unique<Transfer>();
    t->id = _nextId++;
    t->request = std::move(request);
    t->completion = std::move(completion);
    t->maxBody = _maxBody;

    // A request that cannot be sent ends at the next poll with the reason.
    auto endsUnsent = [&](NetResponse::Outcome outcome, const std::string& why) {
        t->response.outcome = outcome;
        t->response.errorText = why + ": " + util::redactToken(t->request.url);
        t->done = true;
        uint64_t id = t->id;
        _transfers.push_back(std::move(t));
        return id;
    };
    std::string missing;
    if (!ensureStarted(missing)) {
        LOG("ERROR - network unavailable, requests fail: ", missing);
        return endsUnsent(NetResponse::Outcome::IOError, "Stream error (network unavailable: " + missing + ")");
    }
    // Every request meets the same library: one line says a reason while it
    // repeats. A request sent in between ends the run, so a failure that comes
    // back is said again.
    auto endsFailed = [&](NetResponse::Outcome outcome, const std::string& why) {
        if (_startFailureLogged != why) LOG("ERROR - ", why, ", requests are not sent");
        _startFailureLogged = why;
        bool security = outcome == NetResponse::Outcome::SecurityError;
        return endsUnsent(outcome, (security ? "Security error (" : "Stream error (") + why + ")");
    };
    if (!ensureMulti()) return endsFailed(NetResponse::Outcome::IOError, "the transfer library gave no multi handle");
    CURLU* u = _startFault == StartFault::NoUrlHandle ? nullptr : _curl->url();
    if (!u) return endsFailed(NetResponse::Outcome::IOError, kNoUrlHandle);
    std::string scheme;
    std::string refused = refusalOf(_curl, u, t->request.url, scheme);
    if (!refused.empty()) return endsUnsent(NetResponse::Outcome::SecurityError, "Security error (" + refused + ")");
    t->secure = scheme == "https";

    CURL* e = _startFault == StartFault::NoHandle ? nullptr : _curl->easy_init();
    if (!e) return endsFailed(NetResponse::Outcome::IOError, "the transfer library gave no transfer handle");
    t->easy = e;
    // A 307 or 308 sends the body again: what went out encrypted must not be
    // redirected into the clear. A library that does not know these limits (one
    // older than 7.85) falls back to redirect protocols of its own, plain
    // http among them, so such a request is not sent at all.
    CURLcode limits = _curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    if (limits == CURLE_OK)
        limits = _curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->secure ? "https" : "http,https");
    if (_startFault == StartFault::UnknownOption) limits = CURLE_UNKNOWN_OPTION;
    if (_startFault == StartFault::RefusedOption) limits = CURLE_OUT_OF_MEMORY;
    if (limits != CURLE_OK) {
        _curl->easy_cleanup(e);
        t->easy = nullptr;
        std::string said = _curl->easy_strerror(limits);
        if (limits == CURLE_UNKNOWN_OPTION)
            return endsFailed(NetResponse::Outcome::SecurityError,
                              "the transfer library is too old for the protocol limits (" + said +
                                  "), libcurl 7.85 or newer is needed");
        return endsFailed(NetResponse::Outcome::IOError,
                          "the transfer library refused the protocol limits (" + said + ")");
    }
    _curl->easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
    _curl->easy_setopt(e, CURLOPT_PRIVATE, t.get());
    _curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    _curl->easy_setopt(e, CURLOPT_VERBOSE, 0L);
    if (!_trustedPem.empty()) {
        curl_blob pem{_trustedPem.data(), _trustedPem.size(), CURL_BLOB_COPY};
        _curl->easy_setopt(e, CURLOPT_CAINFO_BLOB, &pem);
    }
    _curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    _curl->easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    _curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, _connectMs);
    _curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, _totalMs);
    _curl->easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    _curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    _curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    _curl->easy_setopt(e, CURLOPT_WRITEDATA, t.get());

    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = _curl->slist_append(t->headers, "Expect:");
    if (!t->request.contentType.empty())
        t->headers = _curl->slist_append(t->headers, ("Content-Type: " + t->request.contentType).c_str());
    for (const auto& [name, value] : t->request.headers)
        t->headers = _curl->slist_append(t->headers, (name + ": " + value).c_str());
    _curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    if (t->request.method == "POST") {
        _curl->easy_setopt(e, CURLOPT_POST, 1L);
        _curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
        _curl->easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
    } else {
        _curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    CURLMcode added = _startFault == StartFault::AddRefused
                          ? CURLM_OUT_OF_MEMORY
                          : _curl->multi_add_handle(static_cast<CURLM*>(_multi), e);
    if (added != CURLM_OK) {
        // Not in the multi handle: nothing would ever finish it.
        _curl->easy_cleanup(e);
        t->easy = nullptr;
        _curl->slist_free_all(t->headers);
        t->headers = nullptr;
        return endsFailed(NetResponse::Outcome::IOError, std::string("the transfer library refused to add the transfer (") +
                                                             _curl->multi_strerror(added) + ")");
    }
    _startFailureLogged.clear();
    uint64_t id = t->id;
    _transfers.push_back(std::move(t));
    return id;
}

void NetEngine::release(Transfer& t) {
    if (t.easy) {
        _curl->multi_remove_handle(static_cast<CURLM*>(_multi), t.easy);
        _curl->easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    if (t.headers) _curl->slist_free_all(t.headers);
    t.headers = nullptr;
}

void NetEngine::finish(Transfer& t, int curlCode) {
    long status = 0;
    _curl->easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    std::string url = util::redactToken(t.request.url);
    char* landed = nullptr;  // the last address tried: a refused redirect's target
    _curl->easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &landed);
    if (curlCode == CURLE_UNSUPPORTED_PROTOCOL && t.secure && landed && lowerAscii(landed).rfind("http:", 0) == 0) {
        t.response.outcome = NetResponse::Outcome::SecurityError;
        t.response.errorText =
            "Security error (redirect from https to plain http refused: " + util::redactToken(landed) + "): " + url;
    } else if (curlCode != CURLE_OK) {
        t.response.outcome = NetResponse::Outcome::IOError;
        std::string why = t.tooLarge ? std::string("reply too large")
                          : t.errorBuffer[0] ? std::string(t.errorBuffer)
                                             : std::string(_curl->easy_strerror(static_cast<CURLcode>(curlCode)));
        t.response.errorText = "Stream error (" + util::redactToken(why) + "): " + url;
    } else if (status >= 400 || status == 0) {
        t.response.outcome = NetResponse::Outcome::IOError;
        t.response.errorText = "HTTP status " + std::to_string(status) + ": " + url;
    } else {
        t.response.outcome = NetResponse::Outcome::Complete;
    }
    t.done = true;
    release(t);
}

void NetEngine::poll() {
    if (_polling) return;  // a completion that polls again must not re-enter
    _polling = true;
    // Nothing to drive until the first request opened the library.
    if (auto* multi = static_cast<CURLM*>(_multi)) {
        int running = 0;
        _curl->multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = _curl->multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            _curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            if (t) finish(*t, msg->data.result);
        }
    }
    // Take the finished transfers out before running completions, which may
    // start or cancel other transfers.
    std::vector<std::unique_ptr<Transfer>> finished;
    for (auto it = _transfers.begin(); it != _transfers.end();) {
        if ((*it)->done) {
            finished.push_back(std::move(*it));
            it = _transfers.erase(it);
        } else {
            ++it;
        }
    }
    _polling = false;
    for (auto& t : finished)
        if (t->completion) t->completion(t->response);
}

void NetEngine::cancel(uint64_t id) {
    for (auto it = _transfers.begin(); it != _transfers.end(); ++it) {
        if ((*it)->id == id) {
            // Out of the list before it dies: its completion may hold the last
            // reference to a loader whose destructor cancels the same id again.
            auto doomed = std::move(*it);
            _transfers.erase(it);
            release(*doomed);
            return;
        }
    }
}

size_t NetEngine::inFlight() const { return _transfers.size(); }

void NetEngine::setTimeouts(long connectMs, long totalMs) {
    _connectMs = std::max(1L, connectMs);
    _totalMs = std::max(1L, totalMs);
}

void NetEngine::reset() {
    // Dropping a transfer may drop the last owner of its loader, which cancels
    // its transfer: take the list out first so that cancel finds nothing.
    auto transfers = std::move(_transfers);
    _transfers.clear();
    for (auto& t : transfers) release(*t);
    transfers.clear();
    // The next request opens the library again, the file setLibraryFile() named.
    closeLibrary();
    _connectMs = kDefaultConnectMs;
    _totalMs = kDefaultTotalMs;
    _maxBody = kDefaultMaxBody;
    _trustedPem.clear();
    _startFault = StartFault::None;
}

}  // namespace display
