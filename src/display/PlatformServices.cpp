/*
 * Keeps one shared services object in a function-local static, built on first use.
 */
#include "display/PlatformServices.h"

namespace display {

namespace {
std::shared_ptr<PlatformServices>& slot() {
    static std::shared_ptr<PlatformServices> s = std::make_shared<PlatformServices>();
    return s;
}
}  // namespace

PlatformServices& PlatformServices::current() { return *slot(); }

void PlatformServices::install(std::shared_ptr<PlatformServices> services) {
    // Null becomes a fresh default, so current() can dereference the slot without a check.
    slot() = services ? std::move(services) : std::make_shared<PlatformServices>();
}

void PlatformServices::reset() { slot() = std::make_shared<PlatformServices>(); }

}  // namespace display
