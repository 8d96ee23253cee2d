/*
 * Sends each signal on unchanged through one of two outputs, asking ObjectOwners anew every time
 * whose object it is. validate only sets or clears the error message, and evaluate does not look
 * at it.
 */
#include "logic/multiplayer/PlayerCheck.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "server/ObjectOwners.h"
#include "util/Log.h"

namespace logic::multiplayer {

std::shared_ptr<PlayerCheck> PlayerCheck::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<PlayerCheck>(cls);
    n->name = "Player Check";
    n->inputNames = {"in"};
    n->outputNames = {"local", "remote"};
    n->passIndices = {true, true};
    n->iconName = "sitemap_image.png";
    n->behaviorType = PATH;
    n->setup(record, 1, 2);
    return n;
}

void PlayerCheck::validate() {
    auto cls = entityClass.lock();
    // A class that no longer exists fails like one with another policy; the message goes once a
    // later call finds policy 2.
    if (!cls || cls->get_replicationPolicy() != 2)
        errorMessage = "This block only works with multiplayer: Player objects";
    else
        errorMessage.reset();
}

void PlayerCheck::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    LOG("playercheck eval");
    Node::evaluate(entity, index, value, text, list);
    // Outputs 0 and 1 follow the order of outputNames in create.
    if (server::ObjectOwners::mine(entity)) {
        LOG("playercheck local:", value.value_or(0));
        evaluateOutputs(entity, 0, value, text, list);
    } else {
        LOG("playercheck remote:", value.value_or(0));
        evaluateOutputs(entity, 1, value, text, list);
    }
}

}  // namespace logic::multiplayer
