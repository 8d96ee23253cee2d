#pragma once
// What a host page offers the program: calls of page functions by name and
// named callbacks the page may invoke. Results of calls are JSON values.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bridge {

using Args = std::vector<nlohmann::json>;
using Callback = std::function<nlohmann::json(const Args& args)>;

class BridgeBackend {
public:
    virtual ~BridgeBackend() = default;
    virtual bool available() const = 0;
    virtual nlohmann::json call(const std::string& name, const Args& args) = 0;
    virtual void addCallback(const std::string& name, Callback fn) = 0;
};

}  // namespace bridge
