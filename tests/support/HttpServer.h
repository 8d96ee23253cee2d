#pragma once
// A loopback HTTP/1.1 server for tests: bound to 127.0.0.1 on a free port, it
// records every request and answers with canned replies. A reply can be held
// (not answered until released, or until the server stops) to exercise client
// timeouts and replies that arrive after later requests. Over TLS it presents
// a self-signed certificate for 127.0.0.1 that the client must be told to trust.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct RecordedRequest {
    std::string method;
    std::string path;    // without the query
    std::string query;   // raw text after '?', empty when none
    std::string target;  // path and query as sent
    std::string body;
    std::multimap<std::string, std::string> headers;

    std::string header(const std::string& name) const;
};

struct CannedReply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    bool hold = false;  // keep the connection open without answering
    std::string location = {};  // sent as Location when not empty (redirects)
};

enum class Transport { Plain, Tls };

class HttpServer {
public:
    explicit HttpServer(Transport transport = Transport::Plain);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" + path ("https://" over TLS)
    std::string url(const std::string& path = "/") const;
    // The certificate every TLS server of the process presents, in PEM: made
    // once, valid for a day from its making.
    static const std::string& certificatePem();

    // The reply for a path (any method); unknown paths answer 404 "not found".
    void reply(const std::string& path, CannedReply reply);
    void reply(const std::string& path, int status, std::string body,
               std::string contentType = "text/plain");
    // The reply for a path whose percent-decoded query contains `queryPart`;
    // checked before the path's own reply, the first match in the order given.
    void replyWhen(const std::string& path, const std::string& queryPart, CannedReply reply);
    // Never answer requests for this path (until released or the server stops).
    void hold(const std::string& path);
    // Answers the held requests for this path, and later ones, with the reply.
    void release(const std::string& path, CannedReply reply);

    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    int _port = 0;
    bool _tls = false;
};

}  // namespace test
