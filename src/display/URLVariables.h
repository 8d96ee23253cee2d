#pragma once
// Name/value pairs sent as a form body or a query: "a=1&b=x%20y". Pairs keep
// the order they were first set in; names and values are percent-encoded.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace display {

class URLVariables {
public:
    URLVariables() = default;
    // Parses "a=1&b=2" (with %XX and '+' decoded).
    explicit URLVariables(const std::string& source) { decode(source); }

    void set(const std::string& name, const std::string& value);
    std::optional<std::string> get(const std::string& name) const;
    bool has(const std::string& name) const { return get(name).has_value(); }
    void remove(const std::string& name);
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return _pairs; }
    bool empty() const { return _pairs.empty(); }

    void decode(const std::string& source);
    std::string toString() const;

private:
    std::vector<std::pair<std::string, std::string>> _pairs;
};

}  // namespace display
