#pragma once
// A version check finished; needsUpdate says the local copy is out of date.
// failed says the back end gave no version at all (the request failed), so
// nothing is known about the copy: a caller must not treat that as a conflict.

#include <memory>
#include <string>

#include "display/Event.h"

namespace events {

class VersionCheckEvent : public display::Event {
public:
    static constexpr const char* VERSION_CHECK_COMPLETE = "VersionCheckComplete";

    bool needsUpdate{};
    bool failed{};

    explicit VersionCheckEvent(bool needsUpdate, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
