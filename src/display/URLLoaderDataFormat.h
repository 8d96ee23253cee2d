#pragma once
// How a URLLoader keeps its reply. The reply bytes are kept as they came in
// every case; "variables" also parses them as form variables.

namespace display {

struct URLLoaderDataFormat {
    static constexpr const char* BINARY = "binary";
    static constexpr const char* TEXT = "text";
    static constexpr const char* VARIABLES = "variables";
};

}  // namespace display
