/*
 * Discards calls and callbacks alike and stores nothing.
 */
#include "bridge/DesktopBridge.h"

namespace bridge {

nlohmann::json DesktopBridge::call(const std::string&, const Args&) { return nullptr; }

void DesktopBridge::addCallback(const std::string&, Callback) {}

}  // namespace bridge
