/*
 * Answers any signal with the user data held in model::User's static members; the incoming value,
 * text and list are not passed on.
 */
#include "logic/gameflow/UserInfo.h"

#include "logic/Port.h"
#include "model/User.h"

namespace logic::gameflow {

std::shared_ptr<UserInfo> UserInfo::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<UserInfo>(cls);
    n->name = "User Info";
    n->inputNames = {"get"};
    n->outputNames = {"id", "name"};
    n->passIndices = {true};
    n->iconName = "user_pilot.png";
    n->helpLinkOverride = "UserInfo";
    n->behaviorType = PATH;
    // Static, so the port types are built on the first call and reused by later nodes.
    static const std::vector<int32_t> inTypes{Port::NUMBER};
    static const std::vector<int32_t> outTypes{Port::NUMBER, Port::TEXT};
    n->setup(record, 1, 2, &inTypes, &outTypes);
    return n;
}

void UserInfo::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    evaluateOutputs(entity, 0, static_cast<double>(model::User::id), std::nullopt, nullptr);
    // Sent after the id, so a chain that needs both can store the id and act on the name.
    evaluateOutputs(entity, 1, std::nullopt, model::User::username, nullptr);
}

}  // namespace logic::gameflow
