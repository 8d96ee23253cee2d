#pragma once
// HTTP methods a request may use.

namespace display {

struct URLRequestMethod {
    static constexpr const char* GET = "GET";
    static constexpr const char* POST = "POST";
};

}  // namespace display
