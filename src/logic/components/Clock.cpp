/*
 * Sends the time of day and the time stamp, using the time source, conversion and port layout
 * inherited from Calendar.
 */
#include "logic/components/Clock.h"

namespace logic::components {

std::shared_ptr<Clock> Clock::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Clock>(cls);
    shape(*n, "Clock", "clock.png", {"hour", "min", "sec", "stamp"}, record);
    n->behaviorType = PATH;
    return n;
}

void Clock::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // One reading feeds all four outputs, even if behaviours run by the first ones take time.
    int64_t ms = now();
    std::tm t = localTime(ms);
    evaluateOutputs(entity, 0, double(t.tm_hour), std::nullopt, nullptr);
    evaluateOutputs(entity, 1, double(t.tm_min), std::nullopt, nullptr);
    evaluateOutputs(entity, 2, double(t.tm_sec), std::nullopt, nullptr);
    // 1999 ms gives 1: the started second is not counted.
    evaluateOutputs(entity, 3, double(ms / 1000), std::nullopt, nullptr);
}

}  // namespace logic::components
