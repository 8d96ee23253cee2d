#pragma once
// The platform's advertising service as the Advertisement node reaches it:
// test ads, a banner at the top or bottom, a full-screen ad, hiding the banner,
// and the handler the service calls with the name of each full-screen ad event
// ("CLOSED" when one was closed). This desktop build has no such service: this
// base is the desktop form, which logs that ads are not available and never
// raises an event. Tests install a scripted service.

#include <functional>
#include <memory>
#include <string>

namespace logic::components {

class AdPlatform {
public:
    using EventHandler = std::function<void(const std::string& event)>;

    virtual ~AdPlatform() = default;

    // The installed service (the desktop form unless one was installed).
    static AdPlatform& get();
    // Installs a service; none puts the desktop form back.
    static void install(std::shared_ptr<AdPlatform> service);

    // Where the service delivers full-screen ad events.
    EventHandler onInterstitialEvent;

    virtual bool available() const { return false; }
    virtual void enableTestingAds();
    virtual void showBanner(const std::string& unitId, const std::string& gravity);
    virtual void showInterstitial(const std::string& unitId);
    virtual void hideBanner();
};

}  // namespace logic::components
