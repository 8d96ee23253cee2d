#pragma once
// The Calendar node: on "get" it reads the machine's local date once and sends
// the year, the month (1 January), the day of the month and the day of the
// week (1 Sunday to 7 Saturday), in that order, each run to its end before the
// next. The Clock node shares its time source.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

#include "logic/Node.h"

namespace logic::components {

class Calendar : public Node {
public:
    static constexpr const char* PATH = "logic.components.Calendar";

    using Node::Node;
    static std::shared_ptr<Calendar> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Milliseconds since 1 January 1970 UTC; the system clock unless a test
    // installs another.
    static std::function<int64_t()> now;
    static void resetClock();
    // The local date and time of a millisecond time.
    static std::tm localTime(int64_t ms);

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;

protected:
    // The name, icon and ports shared by the two kinds.
    static void shape(Node& node, const char* name, const char* icon, std::vector<std::string> outputs,
                      const Json* record);
};

}  // namespace logic::components
