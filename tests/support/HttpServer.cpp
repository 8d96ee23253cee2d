/*
 * Answers each request from reply tables that the test fills while the server runs on a thread of
 * its own. Every request passes through Impl::handle, which logs it, looks up a reply and may
 * sleep on a condition variable until release() or stop() wakes it. One mutex guards the tables,
 * the log and the stopping flag, because httplib's workers and the test's calls both touch them.
 * The constructor returns only once the accept loop runs, and stop() has to wake sleeping handlers
 * before it joins the thread.
 */
#include "support/HttpServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <condition_variable>
#include <stdexcept>

#include "util/Codec.h"

namespace test {

// Names compare without regard to case, as HTTP asks. A missing header and one sent empty both
// give an empty string.
std::string RecordedRequest::header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& [k, v] : headers)
        if (lower(k) == lower(name)) return v;
    return {};
}

namespace {

// A key and a self-signed certificate for 127.0.0.1, made once: every TLS
// server presents the same pair, so a client that trusts it reaches them all.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::string pem;

    Identity() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        if (!key || !cert) throw std::runtime_error("test certificate: no key");
        // The version field counts from zero, so 2 means X.509 v3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting an hour back keeps the certificate valid for a clock that lags a little.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer equal to subject is what makes it self-signed.
        X509_set_issuer_name(cert, name);
        // Clients match the address against the alternative names, not the common name.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, nullptr, nid, value);
            if (!ext) throw std::runtime_error("test certificate: bad extension");
            // X509_add_ext stores a copy, so this one is still ours to free.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers every field and extension set above.
        if (X509_sign(cert, key, EVP_sha256()) == 0) throw std::runtime_error("test certificate: not signed");
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(out, cert);
        char* data = nullptr;
        long size = BIO_get_mem_data(out, &data);
        // The data pointer leads into the BIO's own buffer, so the text is copied before BIO_free.
        pem.assign(data, static_cast<size_t>(size));
        BIO_free(out);
    }
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

// Built at the first call, under the language's guard for local statics, so plain servers never
// make a key.
Identity& identity() {
    static Identity id;
    return id;
}

}  // namespace

struct HttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, CannedReply> replies;
    struct QueryReply {
        std::string path, queryPart;
        CannedReply reply;
    };
    std::vector<QueryReply> queryReplies;

    // The caller must hold the mutex, and the pointer is good only while it does. An empty
    // queryPart matches any query of its path, even none.
    const CannedReply* find(const std::string& path, const std::string& query) const {
        std::string decoded = util::urlDecode(query);
        for (const auto& q : queryReplies)
            if (q.path == path && decoded.find(q.queryPart) != std::string::npos) return &q.reply;
        auto it = replies.find(path);
        return it == replies.end() ? nullptr : &it->second;
    }
    std::vector<RecordedRequest> requests;

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        r.target = req.target;
        // For "/a?x=1" the mark is at 2 and the query is "x=1".
        size_t q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);

        std::unique_lock lock(mutex);
        std::string query = r.query;
        // Logged before the lookup, so requests answered 404 and held ones count too; a test can
        // watch requestCount() to learn that a held request has arrived.
        requests.push_back(std::move(r));
        const CannedReply* found = find(req.path, query);
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        // A copy, since the wait below gives up the mutex and release() may then overwrite the
        // table entry.
        CannedReply reply = *found;
        if (reply.hold) {
            // The lookup runs again at each wake, because one condition variable serves all paths
            // and a wake may concern another one.
            released.wait(lock, [&] {
                const CannedReply* now = find(req.path, query);
                return stopping || !now || !now->hold;
            });
            const CannedReply* now = find(req.path, query);
            if (stopping || !now) {
                res.status = 503;
                return;
            }
            reply = *now;
        }
        res.status = reply.status;
        if (!reply.location.empty()) res.set_header("Location", reply.location);
        res.set_content(reply.body, reply.contentType);
    }
};

HttpServer::HttpServer(Transport transport) : _impl(std::make_unique<Impl>()), _tls(transport == Transport::Tls) {
    if (_tls) {
        _impl->server = std::make_unique<httplib::SSLServer>(identity().cert, identity().key);
        if (!_impl->server->is_valid()) throw std::runtime_error("loopback TLS server has no certificate");
    } else {
        _impl->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *_impl->server;
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { _impl->handle(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    // One request per connection: stopping then never waits for idle keep-alive sockets.
    server.set_keep_alive_max_count(1);
    _port = server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("loopback server could not bind");
    // The socket already listens after bind, so clients may connect at once.
    _impl->thread = std::thread([this] { _impl->server->listen_after_bind(); });
    // stop() only closes a server that runs, so wait until the accept loop is up.
    while (!server.is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() { stop(); }

// May run twice, as the destructor calls it again; joinable() then skips the join. The flag is set
// under the mutex so that a handler about to sleep cannot miss the wake.
void HttpServer::stop() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    // Must precede the join: the listening thread waits for its workers, and a held handler would
    // keep it waiting.
    _impl->released.notify_all();
    _impl->server->stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

// The path is appended as it stands, so it needs its leading slash.
std::string HttpServer::url(const std::string& path) const {
    return (_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(_port) + path;
}

const std::string& HttpServer::certificatePem() { return identity().pem; }

void HttpServer::reply(const std::string& path, CannedReply reply) {
    std::lock_guard lock(_impl->mutex);
    _impl->replies[path] = std::move(reply);
}

void HttpServer::reply(const std::string& path, int status, std::string body, std::string contentType) {
    reply(path, CannedReply{status, std::move(body), std::move(contentType), false});
}

void HttpServer::replyWhen(const std::string& path, const std::string& queryPart, CannedReply reply) {
    std::lock_guard lock(_impl->mutex);
    // Appended, never replaced: a second entry with the same path and part is not reached.
    _impl->queryReplies.push_back({path, queryPart, std::move(reply)});
}

void HttpServer::hold(const std::string& path) {
    CannedReply r;
    r.hold = true;
    reply(path, r);
}

void HttpServer::release(const std::string& path, CannedReply reply) {
    // Cleared so that a reply passed in with hold set still answers. Only the path's own entry
    // changes, not one given through replyWhen().
    reply.hold = false;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->replies[path] = std::move(reply);
    }
    _impl->released.notify_all();
}

std::vector<RecordedRequest> HttpServer::requests() const {
    std::lock_guard lock(_impl->mutex);
    // Returns a copy, so the test can read it while further requests are logged.
    return _impl->requests;
}

size_t HttpServer::requestCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests.size();
}

}  // namespace test
