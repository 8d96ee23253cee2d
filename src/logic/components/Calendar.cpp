/*
 * Turns one reading of a replaceable clock into local calendar fields and sends them through four
 * outputs. The time source, the conversion and the port layout are static, so the Clock node
 * reuses them with its own names and outputs.
 */
#include "logic/components/Calendar.h"

#include <chrono>

namespace logic::components {

namespace {

int64_t systemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::function<int64_t()> Calendar::now = systemMs;

void Calendar::resetClock() { now = systemMs; }

// For -1500 the quotient is -1 and the remainder -500, so the second is -2; for -2000 the
// remainder is 0 and it stays -2.
std::tm Calendar::localTime(int64_t ms) {
    // Whole seconds toward minus infinity, so times before 1970 stay in their second.
    std::time_t secs = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm out{};
    localtime_r(&secs, &out);
    return out;
}

std::shared_ptr<Calendar> Calendar::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Calendar>(cls);
    shape(*n, "Calendar", "calendar.png", {"year", "month", "date", "day"}, record);
    n->behaviorType = PATH;
    return n;
}

void Calendar::shape(Node& node, const char* name, const char* icon, std::vector<std::string> outputs,
                     const Json* record) {
    node.name = name;
    node.iconName = icon;
    node.inputNames = {"get"};
    node.outputNames = std::move(outputs);
    node.passIndices = {true};
    node.setup(record, 1, 4);
}

void Calendar::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // Read once, so that midnight passing between two outputs cannot mix two dates.
    std::tm t = localTime(now());
    // std::tm counts years from 1900 and months and weekdays from 0: 124, 0 and 6 go out as 2024,
    // 1 and 7.
    evaluateOutputs(entity, 0, double(t.tm_year + 1900), std::nullopt, nullptr);
    evaluateOutputs(entity, 1, double(t.tm_mon + 1), std::nullopt, nullptr);
    evaluateOutputs(entity, 2, double(t.tm_mday), std::nullopt, nullptr);
    evaluateOutputs(entity, 3, double(t.tm_wday + 1), std::nullopt, nullptr);
}

}  // namespace logic::components
