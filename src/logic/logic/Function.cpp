/*
 * Runs each incoming number through the selected function: evaluate hands it to compute, which
 * picks the formula by comparing _mode with the mode names, and the result goes out as a double.
 * set_mode lets only names from `modes` into _mode, so compute needs no fallback branch.
 */
#include "logic/logic/Function.h"

#include <algorithm>
#include <cmath>

#include "util/LooseJson.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::logic {

namespace {

// The degree factor games were tuned with; not the exact pi / 180.
constexpr double DEGREE = 0.0174533;

Node::Json getFunctionMode(const Node& n) { return static_cast<const Function&>(n).get_mode(); }
// A value that yields no text becomes "null", which is not a mode, so set_mode refuses it and the
// current mode stays.
void setFunctionMode(Node& n, const Node::Json& v) {
    static_cast<Function&>(n).set_mode(util::loose::toText(v).value_or("null"));
}

const Node::Setting functionSettings[] = {{"mode", &getFunctionMode, &setFunctionMode}};

}  // namespace

const std::array<const char*, 7> Function::modes = {FUNCTION_SIN, FUNCTION_ASIN, FUNCTION_COS, FUNCTION_ACOS,
                                                    FUNCTION_TAN, FUNCTION_ATAN, FUNCTION_ABS};

std::shared_ptr<Function> Function::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Function>(cls);
    n->name = "Function";
    n->behaviorType = PATH;
    n->iconName = "function.png";
    n->passIndices = {true};
    n->inputNames = {"input"};
    n->outputNames = {"result"};
    n->setup(record, 1, 1);
    n->serializable(record, functionSettings);
    // Has to follow the settings: set_mode does not touch the status line itself.
    n->syncState();
    return n;
}

// Returns the argument even when it is refused; get_mode tells what is in force.
std::string Function::set_mode(const std::string& mode) {
    if (std::find_if(modes.begin(), modes.end(), [&](const char* m) { return mode == m; }) != modes.end())
        _mode = mode;
    else
        LOG("[Function.mode] bad mode set:", mode);
    return mode;
}

// Sine of 30 is sin(0.523599) * 100, about 50. For the inverse functions the remainder keeps a
// finite argument strictly between -1 and 1, inside the domain of asin and acos: 50 gives
// asin(0.5) * 100, about 52.36 before conversion.
int32_t Function::compute(double x) const {
    double r = 0;
    if (_mode == FUNCTION_SIN)
        r = std::sin(x * DEGREE) * 100;
    else if (_mode == FUNCTION_COS)
        r = std::cos(x * DEGREE) * 100;
    else if (_mode == FUNCTION_TAN)
        r = std::tan(x * DEGREE) * 100;
    else if (_mode == FUNCTION_ASIN)
        r = std::asin(std::fmod(x, 100) / 100) * 100;
    else if (_mode == FUNCTION_ACOS)
        r = std::acos(std::fmod(x, 100) / 100) * 100;
    else if (_mode == FUNCTION_ATAN)
        r = std::atan(std::fmod(x, 100) / 100) * 100;
    else if (_mode == FUNCTION_ABS)
        r = std::fabs(x);
    return util::toInt32Checked(r);
}

void Function::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                        const List& list) {
    Node::evaluate(entity, index, value, text, list);
    // A signal without a number counts as 0, so Cosine then sends 100.
    evaluateOutputs(entity, 0, double(compute(value.value_or(0.0))), std::nullopt, nullptr);
}

}  // namespace logic::logic
