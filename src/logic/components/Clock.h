#pragma once
// The Clock node: on "get" it reads the local time once and sends the hour,
// the minute, the second and the time stamp in whole seconds since 1970 (the
// full count: it does not wrap in 2038).

#include <memory>

#include "logic/components/Calendar.h"

namespace logic::components {

class Clock : public Calendar {
public:
    static constexpr const char* PATH = "logic.components.Clock";

    using Calendar::Calendar;
    static std::shared_ptr<Clock> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::components
