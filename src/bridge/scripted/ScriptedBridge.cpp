/*
 * Records a call, runs the page's script for that name, then looks up the answer; invoke() goes
 * the other way, into the program's callbacks.
 */
#include "bridge/scripted/ScriptedBridge.h"

namespace bridge {

nlohmann::json ScriptedBridge::call(const std::string& name, const Args& args) {
    // Recorded before the script runs, so calls the script provokes come later in the list.
    _calls.push_back({name, args});
    if (auto script = _scripts.find(name); script != _scripts.end()) {
        auto fn = script->second;  // the script may replace itself
        fn(args);
    }
    // Looked up after the script, so an answer set by the script counts for this same call.
    auto it = _answers.find(name);
    return it == _answers.end() ? nlohmann::json(nullptr) : it->second;
}

void ScriptedBridge::addCallback(const std::string& name, Callback fn) { _callbacks[name] = std::move(fn); }

bool ScriptedBridge::invoke(const std::string& name, const Args& args, nlohmann::json* result) {
    auto it = _callbacks.find(name);
    // An empty callback counts as unregistered, and result stays untouched.
    if (it == _callbacks.end() || !it->second) return false;
    Callback fn = it->second;  // the callback may re-register itself
    nlohmann::json r = fn(args);
    if (result) *result = std::move(r);
    return true;
}

std::vector<BridgeCall> ScriptedBridge::callsOf(const std::string& name) const {
    std::vector<BridgeCall> out;
    for (const auto& c : _calls)
        if (c.name == name) out.push_back(c);
    return out;
}

}  // namespace bridge
