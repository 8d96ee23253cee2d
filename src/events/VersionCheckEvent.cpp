/*
 * Builds the version-check result. The constructor has no parameter for failed, so clone() must
 * copy it separately or a failed check would look like a successful one.
 */
#include "events/VersionCheckEvent.h"

namespace events {

VersionCheckEvent::VersionCheckEvent(bool needsUpdate, bool bubbles, bool cancelable)
    : display::Event(VERSION_CHECK_COMPLETE, bubbles, cancelable), needsUpdate(needsUpdate) {}

std::shared_ptr<display::Event> VersionCheckEvent::clone() const {
    auto copy = std::make_shared<VersionCheckEvent>(needsUpdate, get_bubbles(), get_cancelable());
    copy->failed = failed;
    return copy;
}

}  // namespace events
