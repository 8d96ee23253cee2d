#pragma once
// The program's one entry to the host page. Every caller asks available() first;
// on the desktop it is false and nothing is called, registered or logged.
// Tests install a scripted backend that plays the page.

#include <memory>
#include <utility>

#include "bridge/BridgeBackend.h"

namespace bridge {

class Bridge {
public:
    static bool available();
    // Calls a page function; the answer is null when there is no page.
    template <typename... A>
    static nlohmann::json call(const std::string& name, A&&... args) {
        return callWith(name, Args{nlohmann::json(std::forward<A>(args))...});
    }
    static nlohmann::json callWith(const std::string& name, const Args& args);
    static void addCallback(const std::string& name, Callback fn);

    // Replaces the backend; null restores the desktop one.
    static void install(std::shared_ptr<BridgeBackend> backend);
    static BridgeBackend& backend();
};

}  // namespace bridge
