/*
 * Builds two node kinds with which tests drive signals through a graph and watch them arrive. Each
 * factory sets its node up from a record and then binds the settings declared here. Signals come
 * in through evaluate and leave through evaluateOutputs, with Probe adding entries to one journal
 * shared by the whole process, so earlier entries stay until somebody clears them.
 */
#include "Probe.h"

#include "logic/Port.h"
#include "util/LooseJson.h"

namespace logictest {

std::vector<Seen>& journal() {
    static std::vector<Seen> j;
    return j;
}

namespace {
const logic::Node::Setting probeSettings[] = {
    {"gain", [](const logic::Node& n) { return logic::Node::Json(static_cast<const Probe&>(n).gain); },
     [](logic::Node& n, const logic::Node::Json& v) { static_cast<Probe&>(n).gain = util::loose::toNumber(v); }},
};
const logic::Node::Setting pulseSettings[] = {
    {"filter", [](const logic::Node& n) { return logic::Node::Json(static_cast<const Pulse&>(n).filter); },
     [](logic::Node& n, const logic::Node::Json& v) { static_cast<Pulse&>(n).filter = util::loose::toInt(v); }},
};
}  // namespace

std::shared_ptr<Probe> Probe::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record, int32_t nIn,
                                   int32_t nOut) {
    auto p = std::make_shared<Probe>(cls);
    p->name = "Probe";
    p->setup(record, nIn, nOut);
    p->serializable(record, probeSettings);
    return p;
}

void Probe::evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                     const logic::List& list) {
    Node::evaluate(e, index, value, text, list);
    // The entry goes in before the signal is passed on, so the journal lists a node ahead of
    // everything downstream of it. The list is not recorded.
    if (record) journal().push_back({name, index, value, text});
    if (passOn)
        for (int32_t o = 0; o < static_cast<int32_t>(outputs.size()); ++o) evaluateOutputs(e, o, value, text, list);
}

std::shared_ptr<Pulse> Pulse::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto p = std::make_shared<Pulse>(cls);
    p->name = "Pulse";
    p->setup(record, 0, 1);
    p->serializable(record, pulseSettings);
    p->isTrigger = true;
    p->_active = true;
    return p;
}

void Pulse::trigger(const EntityPtr& e, double) { evaluate(e, 0, 1.0, std::nullopt, nullptr); }

void Pulse::evaluate(const EntityPtr& e, int32_t index, logic::Value value, const logic::Text& text,
                     const logic::List& list) {
    Node::evaluate(e, index, value, text, list);
    // The input index doubles as the output number, and the incoming value is replaced by 1.0. A
    // poll enters with index 0 and so fires output 0.
    evaluateOutputs(e, index, 1.0, std::nullopt, nullptr);
}

void registerKinds() {
    logic::Node::registerKind(Probe::PATH, [](const auto& cls, const auto* rec) { return Probe::make(cls, rec); });
    logic::Node::registerKind(Pulse::PATH, [](const auto& cls, const auto* rec) { return Pulse::make(cls, rec); });
}

}  // namespace logictest
