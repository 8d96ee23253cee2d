/*
 * Turns an arriving value into a push on the object's body and then fires the outputs. The
 * evaluation is written once here; a derived kind changes only the virtual push and the two
 * message texts.
 */
#include "logic/components/Impulse.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "util/Log.h"

namespace logic::components {

std::shared_ptr<Impulse> Impulse::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Impulse>(cls);
    shape(*n, "Impulse", "spring.png", record);
    n->behaviorType = PATH;
    return n;
}

// Static and given a plain Node, so Motor::create can use it too. The caller sets behaviorType
// itself, because PATH differs by kind.
void Impulse::shape(Node& node, const char* name, const char* icon, const Json* record) {
    node.name = name;
    node.iconName = icon;
    node.inputNames = {"x", "y", "forward"};
    node.outputNames = {"out", "out", "out"};
    node.passIndices = {true, true, true};
    node.setup(record, 3, 3);
}

void Impulse::validate() {
    auto cls = entityClass.lock();
    if (cls && !cls->get_moves())
        errorMessage = notMovable();
    else
        errorMessage.reset();
}

void Impulse::push(core::IPhysics& body, double x, double y) { body.applyImpulse(x, y); }

void Impulse::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto body = entity ? entity->physics : nullptr;
    if (!body) {
        LOG(noBody());
    } else {
        // A signal without a value pushes with 0.
        double n = value.value_or(0.0);
        switch (index) {
            case 0: push(*body, n, 0); break;
            // Positive values push toward the top of the screen.
            case 1: push(*body, 0, -n); break;
            // With forward (0, -1) and a value of 5 the push is (0, -5), toward the top of the
            // screen.
            case 2: push(*body, entity->forward.x * n, entity->forward.y * n); break;
            default: break;
        }
    }
    // Runs without a body as well, so the chain behind the node goes on.
    evaluateOutputs(entity, index, value, text, list);
}

}  // namespace logic::components
