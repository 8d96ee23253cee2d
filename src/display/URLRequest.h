#pragma once
// What to fetch: address, method, body and headers. The body is text, form
// variables or raw bytes. For GET, form variables are appended to the query;
// for POST they become a form body ("application/x-www-form-urlencoded" unless
// a content type is set); raw bytes default to "application/octet-stream".

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "display/ByteArray.h"
#include "display/NetEngine.h"
#include "display/URLRequestMethod.h"
#include "display/URLVariables.h"

namespace display {

class URLRequest {
public:
    explicit URLRequest(std::string url = "") : url(std::move(url)) {}

    std::string url;
    std::string method = URLRequestMethod::GET;
    std::string contentType;
    std::variant<std::monostate, std::string, URLVariables, ByteArray> data;
    std::vector<std::pair<std::string, std::string>> requestHeaders;

    // The transfer the network engine sends for this request.
    NetRequest toNetRequest() const;
    std::string toString() const { return "[object URLRequest]"; }
};

}  // namespace display
