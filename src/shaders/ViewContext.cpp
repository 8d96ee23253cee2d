/*
 * Keeps one process-wide provider of the view state and falls back to the default State when none
 * is installed.
 */
#include "shaders/ViewContext.h"

namespace shaders {

namespace {
// Built on first use, so it exists even when called during static initialisation.
ViewContext::Provider& provider() {
    static ViewContext::Provider p;
    return p;
}
}  // namespace

ViewContext::State ViewContext::current() {
    return provider() ? provider()() : State{};
}

void ViewContext::setProvider(Provider p) { provider() = std::move(p); }

void ViewContext::reset() { provider() = nullptr; }

}  // namespace shaders
