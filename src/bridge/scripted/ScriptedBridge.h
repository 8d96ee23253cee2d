#pragma once
// A bridge that plays the host page in tests and benchmarks: it is available,
// records every call with its arguments, answers from a script, and lets the
// caller invoke the callbacks the program registered, as the page would.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/BridgeBackend.h"

namespace bridge {

struct BridgeCall {
    std::string name;
    Args args;
};

class ScriptedBridge : public BridgeBackend {
public:
    bool available() const override { return _available; }
    nlohmann::json call(const std::string& name, const Args& args) override;
    void addCallback(const std::string& name, Callback fn) override;

    void setAvailable(bool on) { _available = on; }
    // The answer to later calls of a page function.
    void answer(const std::string& name, nlohmann::json value) { _answers[name] = std::move(value); }
    // What the page does inside later calls of a page function, as a page
    // whose callbacks run before the call returns (none removes it).
    void onCall(const std::string& name, std::function<void(const Args&)> script) {
        if (script)
            _scripts[name] = std::move(script);
        else
            _scripts.erase(name);
    }
    // Plays the page invoking a registered callback; false when none is registered.
    bool invoke(const std::string& name, const Args& args, nlohmann::json* result = nullptr);
    bool hasCallback(const std::string& name) const { return _callbacks.count(name) > 0; }

    const std::vector<BridgeCall>& calls() const { return _calls; }
    // Calls of one page function.
    std::vector<BridgeCall> callsOf(const std::string& name) const;
    void clear() { _calls.clear(); }

private:
    bool _available = true;
    std::vector<BridgeCall> _calls;
    std::map<std::string, nlohmann::json> _answers;
    std::map<std::string, Callback> _callbacks;
    std::map<std::string, std::function<void(const Args&)>> _scripts;
};

}  // namespace bridge
