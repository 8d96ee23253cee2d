/*
 * Keeps one advertising service in a function-local slot, created as the desktop form on first
 * use. The desktop calls log that ads are missing, except hiding the banner, which does nothing.
 */
#include "logic/components/AdPlatform.h"

#include "util/Log.h"

namespace logic::components {

namespace {
std::shared_ptr<AdPlatform>& adSlot() {
    static std::shared_ptr<AdPlatform> s = std::make_shared<AdPlatform>();
    return s;
}
}  // namespace

AdPlatform& AdPlatform::get() { return *adSlot(); }

void AdPlatform::install(std::shared_ptr<AdPlatform> service) {
    // The slot is never left empty, which get() relies on.
    adSlot() = service ? std::move(service) : std::make_shared<AdPlatform>();
}

void AdPlatform::enableTestingAds() { LOG("ads not available on this platform: test ads not enabled"); }

void AdPlatform::showBanner(const std::string&, const std::string&) {
    LOG("ads not available on this platform: no banner shown");
}

void AdPlatform::showInterstitial(const std::string&) {
    LOG("ads not available on this platform: no full-screen ad shown");
}

void AdPlatform::hideBanner() {}

}  // namespace logic::components
