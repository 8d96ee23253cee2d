/*
 * Keeps one backend for the whole process and forwards the static calls to it; a DesktopBridge
 * serves until install() swaps in another.
 */
#include "bridge/Bridge.h"

#include "bridge/DesktopBridge.h"

namespace bridge {
namespace {

// Returned by reference, so install() can assign through it.
std::shared_ptr<BridgeBackend>& current() {
    static std::shared_ptr<BridgeBackend> backend = std::make_shared<DesktopBridge>();
    return backend;
}

}  // namespace

bool Bridge::available() { return current()->available(); }

nlohmann::json Bridge::callWith(const std::string& name, const Args& args) {
    // Keep the backend alive even if a page call replaces it.
    auto backend = current();
    return backend->call(name, args);
}

void Bridge::addCallback(const std::string& name, Callback fn) { current()->addCallback(name, std::move(fn)); }

// Callbacks registered earlier stay with the old backend and are not carried over.
void Bridge::install(std::shared_ptr<BridgeBackend> backend) {
    current() = backend ? std::move(backend) : std::make_shared<DesktopBridge>();
}

BridgeBackend& Bridge::backend() { return *current(); }

}  // namespace bridge
