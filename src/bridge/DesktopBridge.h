#pragma once
// The desktop has no host page: the bridge is unavailable, calls do nothing and
// answer null, callbacks are never invoked.

#include "bridge/BridgeBackend.h"

namespace bridge {

class DesktopBridge : public BridgeBackend {
public:
    bool available() const override { return false; }
    nlohmann::json call(const std::string& name, const Args& args) override;
    void addCallback(const std::string& name, Callback fn) override;
};

}  // namespace bridge
