#pragma once
// The Advertisement node: "banner" and "hide" ask the advertising service for a
// banner or its removal and pass the signal on at once; "full" asks for a
// full-screen ad and waits: its "close" output fires when the service reports
// that the ad was closed (which the desktop never does). The identifiers, the
// banner position and the test mode are shared by every Advertisement node;
// the first node made sets the service up once.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/Node.h"

namespace logic::components {

class Ad : public Node {
public:
    static constexpr const char* PATH = "logic.components.Ad";
    static constexpr const char* STARS = "********************";
    // Full-screen requests kept waiting at most; a service that never
    // answers (the desktop) must not make the queue grow for ever.
    static constexpr size_t MAX_PENDING = 32;

    using Node::Node;
    static std::shared_ptr<Ad> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // One full-screen request waiting for its ad to close.
    struct Pending {
        std::weak_ptr<core::Entity> entity;
        int32_t value = 0;
        std::weak_ptr<Ad> node;
    };

    // --- shared by every Advertisement node ---
    static std::optional<std::string> bannerIdIos, bannerIdAndroid, interstitialIdIos, interstitialIdAndroid;
    static std::optional<std::string> appIdIos, appIdAndroid;
    static std::optional<std::string> gravityMode;
    static bool testMode;
    static bool admobInitialized;
    static std::vector<Pending> pending;
    // Back to the start values (between tests).
    static void resetStatics();

    // The one-time set-up of the service.
    static void admobInit();
    // The service's full-screen ad events.
    static void onInterstitialEvent(const std::string& event);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
