#pragma once
// The Filter node: sends a signal on through "pass" or "fail" by comparing its
// number with a comparison number: the node's `gateVal`, or for an object the
// last number it sent into "value".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/logic/EntityStates.h"
#include "logic/logic/LogicNode.h"

namespace logic::logic {

class Filter : public LogicNode {
public:
    static constexpr const char* PATH = "logic.logic.Filter";
    static constexpr const char* FILTER_LESS_THAN = "less than";
    static constexpr const char* FILTER_GREATER_THAN = "greater than";
    static constexpr const char* FILTER_EQUAL_TO = "equal to";
    static constexpr const char* FILTER_NOT_EQUAL_TO = "not equal to";
    static constexpr const char* FILTER_LESS_THAN_OR_EQUAL_TO = "less than or equal to";
    static constexpr const char* FILTER_GREATER_THAN_OR_EQUAL_TO = "greater than or equal to";
    static const std::vector<std::string> modes;

    using LogicNode::LogicNode;
    static std::shared_ptr<Filter> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    double gateVal = 0;
    // The last "value" of each object (none when it sent none).
    EntityStates<::logic::Value> states;

    // None when a record left it unset; such a filter passes everything.
    const std::optional<std::string>& get_mode() const { return _mode; }
    // Only one of the six names is taken; another is logged and refused.
    std::string set_mode(const std::string& mode);
    void updateStatus(double number);

    void readSettings(const Json& record) override;
    // The status shows the mode and the comparison number.
    void syncState() override { updateStatus(gateVal); }
    Json data(Json record = Json::object(), bool withState = false) const override;
    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;

private:
    std::optional<std::string> _mode = std::string(FILTER_GREATER_THAN);
};

}  // namespace logic::logic
