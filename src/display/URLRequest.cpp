/*
 * Flattens a request into one NetRequest. GET leaves early with its data moved into the URL;
 * otherwise the data becomes the body.
 */
#include "display/URLRequest.h"

namespace display {

NetRequest URLRequest::toNetRequest() const {
    NetRequest r;
    r.url = url;
    // Anything other than exactly "POST" goes out as GET.
    r.method = method == URLRequestMethod::POST ? "POST" : "GET";
    r.contentType = contentType;
    r.headers = requestHeaders;
    if (r.method == "GET") {
        // A GET carries its variables (or text) in the query.
        std::string query;
        if (auto* vars = std::get_if<URLVariables>(&data)) query = vars->toString();
        else if (auto* text = std::get_if<std::string>(&data)) query = *text;
        // With the query "a=1", "/x" becomes "/x?a=1" and "/x?b=2" becomes "/x?b=2&a=1"; an empty
        // query leaves the address as it was.
        if (!query.empty()) r.url += (r.url.find('?') == std::string::npos ? "?" : "&") + query;
        r.contentType.clear();
        return r;
    }
    if (auto* vars = std::get_if<URLVariables>(&data)) {
        r.body = vars->toString();
        if (r.contentType.empty()) r.contentType = "application/x-www-form-urlencoded";
    } else if (auto* text = std::get_if<std::string>(&data)) {
        r.body = *text;
        if (r.contentType.empty()) r.contentType = "application/x-www-form-urlencoded";
    } else if (auto* bytes = std::get_if<ByteArray>(&data)) {
        r.body = bytes->bytes();
        if (r.contentType.empty()) r.contentType = "application/octet-stream";
    }
    return r;
}

}  // namespace display
