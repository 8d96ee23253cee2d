#pragma once
// A sender-typed event with an untyped payload ("login" from sign-in, "color" from the colour chooser).

#include <memory>
#include <string>
#include <any>

#include "display/Event.h"

namespace events {

class BuilderEvent : public display::Event {
public:
    std::any data;

    BuilderEvent(std::string type, std::any data, bool bubbles = false, bool cancelable = false);

    std::shared_ptr<display::Event> clone() const override;
};

}  // namespace events
