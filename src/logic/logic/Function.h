#pragma once
// The Function node: applies one of seven fixed functions to each number it
// receives and sends the whole-number result. Angles in are degrees; the
// results of sine, cosine and tangent are scaled by 100, and the inverse
// functions read their input as hundredths and give radians times 100.

#include <array>
#include <memory>
#include <string>

#include "logic/Node.h"

namespace logic::logic {

class Function : public Node {
public:
    static constexpr const char* PATH = "logic.logic.Function";
    static constexpr const char* FUNCTION_SIN = "Sine";
    static constexpr const char* FUNCTION_ASIN = "Arc Sine";
    static constexpr const char* FUNCTION_COS = "Cosine";
    static constexpr const char* FUNCTION_ACOS = "Arc Cosine";
    static constexpr const char* FUNCTION_TAN = "Tangent";
    static constexpr const char* FUNCTION_ATAN = "Arc Tangent";
    static constexpr const char* FUNCTION_ABS = "Absolute Value";
    // The accepted modes, in the order the property panel lists them.
    static const std::array<const char*, 7> modes;

    using Node::Node;
    static std::shared_ptr<Function> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    const std::string& get_mode() const { return _mode; }
    // A name outside `modes` is refused with a log line.
    std::string set_mode(const std::string& mode);
    // The status line shows the mode.
    void updateStatus() { set_status(_mode); }
    void syncState() override { updateStatus(); }
    // The result for one input under the current mode.
    int32_t compute(double x) const;

    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;

private:
    std::string _mode = FUNCTION_SIN;
};

}  // namespace logic::logic
