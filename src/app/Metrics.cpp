/*
 * Both methods ask the bridge whether it is available before each call and then pass their strings
 * on; logEvent also sends the user id as it stands at that moment.
 */
#include "app/Metrics.h"

#include "bridge/Bridge.h"
#include "model/User.h"
#include "util/Log.h"

namespace util {

void Metrics::trackEvent(const std::string& category, const std::string& action) {
    if (!bridge::Bridge::available()) return;
    bridge::Bridge::call("trackEvent", "gameClient", category, action);
}

void Metrics::logEvent(const std::string& name) {
    if (!bridge::Bridge::available()) return;
    LOG("Mixpanel Event:", name, " for user:", model::User::id);
    bridge::Bridge::call("vantrel.logEvent", model::User::id, name);
}

}  // namespace util
