#include "support/HttpServer.h"

#include <httplib.h>

#include <cctype>
#include <condition_variable>
#include <stdexcept>

#include "util/Codec.h"

namespace test {

std::string RecordedRequest::header(const std::string& name) const {
    auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto& [k, v] : headers)
        if (lower(k) == lower(name)) return v;
    return {};
}

struct HttpServer::Impl {
    httplib::Server server;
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
        size_t q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        r.body = req.body;
        for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);

        std::unique_lock lock(mutex);
        std::string query = r.query;
        requests.push_back(std::move(r));
        const CannedReply* found = find(req.path, query);
        if (!found) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        CannedReply reply = *found;
        if (reply.hold) {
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
        res.set_content(reply.body, reply.contentType);
    }
};

HttpServer::HttpServer() : _impl(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { _impl->handle(req, res); };
    _impl->server.Get(".*", handler);
    _impl->server.Post(".*", handler);
    _impl->server.Put(".*", handler);
    _impl->server.Delete(".*", handler);
    // One request per connection: stopping then never waits for idle keep-alive sockets.
    _impl->server.set_keep_alive_max_count(1);
    _port = _impl->server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("loopback server could not bind");
    // The socket already listens after bind, so clients may connect at once.
    _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
    // stop() only closes a server that runs, so wait until the accept loop is up.
    while (!_impl->server.is_running()) std::this_thread::yield();
}

HttpServer::~HttpServer() { stop(); }

void HttpServer::stop() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->released.notify_all();
    _impl->server.stop();
    if (_impl->thread.joinable()) _impl->thread.join();
}

std::string HttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void HttpServer::reply(const std::string& path, CannedReply reply) {
    std::lock_guard lock(_impl->mutex);
    _impl->replies[path] = std::move(reply);
}

void HttpServer::reply(const std::string& path, int status, std::string body, std::string contentType) {
    reply(path, CannedReply{status, std::move(body), std::move(contentType), false});
}

void HttpServer::replyWhen(const std::string& path, const std::string& queryPart, CannedReply reply) {
    std::lock_guard lock(_impl->mutex);
    _impl->queryReplies.push_back({path, queryPart, std::move(reply)});
}

void HttpServer::hold(const std::string& path) {
    CannedReply r;
    r.hold = true;
    reply(path, r);
}

void HttpServer::release(const std::string& path, CannedReply reply) {
    reply.hold = false;
    {
        std::lock_guard lock(_impl->mutex);
        _impl->replies[path] = std::move(reply);
    }
    _impl->released.notify_all();
}

std::vector<RecordedRequest> HttpServer::requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

size_t HttpServer::requestCount() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests.size();
}

}  // namespace test
