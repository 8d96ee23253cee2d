/*
 * Compares an incoming number with a limit and passes the signal on through output 0 or 1. A
 * signal into the second input sends nothing and only records that object's own limit in `states`,
 * which from then on replaces the node-wide `gateVal` for it. Despawning, resetEntity and, for
 * resettable objects, reset remove the entry, so the object falls back to `gateVal`.
 */
#include "logic/logic/Filter.h"

#include <algorithm>
#include <cmath>

#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::logic {

const std::vector<std::string> Filter::modes = {FILTER_LESS_THAN,    FILTER_GREATER_THAN,
                                                FILTER_EQUAL_TO,     FILTER_NOT_EQUAL_TO,
                                                FILTER_LESS_THAN_OR_EQUAL_TO, FILTER_GREATER_THAN_OR_EQUAL_TO};

std::shared_ptr<Filter> Filter::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Filter>(cls);
    n->name = "Filter";
    n->behaviorType = PATH;
    n->passIndices = {true};
    n->inputNames = {"in", "value"};
    n->outputNames = {"pass", "fail"};
    n->iconName = "filter.png";
    n->setup(record, 2, 2);
    if (record) n->readSettings(*record);
    resetOnToggleMode[n] = true;
    // Comes after the settings are read, so the status shows the record's mode and limit.
    n->syncState();
    return n;
}

void Filter::readSettings(const Json& record) {
    Node::readSettings(record);
    if (!record.is_object()) return;
    auto g = record.find("gateVal");
    // Only a JSON number counts; a limit saved as text gives 0.
    gateVal = g != record.end() && g->is_number() ? g->get<double>() : 0;
    // Taken as saved, unchecked; a missing mode leaves it unset.
    _mode = util::loose::readText(record, "mode");
}

std::string Filter::set_mode(const std::string& mode) {
    if (std::find(modes.begin(), modes.end(), mode) != modes.end())
        _mode = mode;
    else
        LOG("[Filter.mode] bad mode set:", mode);
    // Returns the name asked for even when it was refused; get_mode tells what is in force.
    return mode;
}

void Filter::updateStatus(double number) { set_status(_mode.value_or("null") + " " + util::numberToText(number)); }

Node::Json Filter::data(Json record, bool withState) const {
    if (!record.is_object()) record = Json::object();
    record["gateVal"] = gateVal;
    record["mode"] = _mode ? Json(*_mode) : Json();
    return Node::data(std::move(record), withState);
}

void Filter::evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (index != 0) {
        endProfile();
        noteRuntimeObject(entity);
        // An empty value is stored as well, and hides `gateVal` from then on: it compares as 0.
        states.set(entity, value);
        if (liveFor(entity)) updateStatus(value.value_or(0));
        return;
    }
    const ::logic::Value* own = states.find(entity);
    const double c = own ? own->value_or(0) : gateVal;
    // No value, or one that is not a number, fails only "equal to" and passes
    // every other comparison.
    const bool number = value && !std::isnan(*value);
    const double v = value.value_or(0);
    // Each branch tests for failure, so a mode that matches none, or is unset, passes. With "less
    // than" and a limit of 10, 9 passes and 10 fails.
    bool fail = false;
    const std::string& m = _mode ? *_mode : std::string();
    if (m == FILTER_EQUAL_TO)
        fail = !number || v != c;
    else if (number && m == FILTER_NOT_EQUAL_TO)
        fail = v == c;
    else if (number && m == FILTER_LESS_THAN)
        fail = v >= c;
    else if (number && m == FILTER_GREATER_THAN)
        fail = v <= c;
    else if (number && m == FILTER_LESS_THAN_OR_EQUAL_TO)
        fail = v > c;
    else if (number && m == FILTER_GREATER_THAN_OR_EQUAL_TO)
        fail = v < c;
    // The signal goes on as it came, with an empty value still empty; the 0 in `v` serves only the
    // comparison.
    evaluateOutputs(entity, fail ? 1 : 0, value, text, list);
}

void Filter::onDespawn(const EntityPtr& entity) { states.erase(entity); }

void Filter::resetEntity(const EntityPtr& entity) { states.erase(entity); }

void Filter::reset(bool) {
    states.dropResettable();
    updateStatus(gateVal);
}

}  // namespace logic::logic
