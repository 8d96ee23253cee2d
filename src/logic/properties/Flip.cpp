/*
 * The input picks the wanted mirror state, and the object turns around only when its sprite is not
 * in that state yet, so repeating a signal does not spin it. The attached objects that turn with
 * it are then set to its angle and mirrored by the same input. The signal is passed on in each
 * case, even for an object without a sprite.
 */
#include "logic/properties/Flip.h"

#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "physics/Body.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::properties {

namespace {
const Node::Setting flipSettings[] = {
    {"vertical", [](const Node& n) { return Node::Json(static_cast<const Flip&>(n).vertical); },
     [](Node& n, const Node::Json& v) { static_cast<Flip&>(n).vertical = util::loose::toInt(v) != 0; }},
    {"globalAxis", [](const Node& n) { return Node::Json(static_cast<const Flip&>(n).globalAxis); },
     [](Node& n, const Node::Json& v) { static_cast<Flip&>(n).globalAxis = util::loose::toInt(v) != 0; }},
};
}  // namespace

std::shared_ptr<Flip> Flip::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Flip>(cls);
    node->frame(PATH, "Flip", "flip.png", {"flip", "back", "toggle"}, {"out", "out", "out"}, record);
    node->serializable(record, flipSettings);
    node->makeClassDynamic();
    return node;
}

// Input 0 asks for mirrored, 1 for unmirrored, and 2 for the opposite of what the sprite shows
// now.
void Flip::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity || !entity->get_image()) {
        LOG("unable to flip invalid entioy: ", entity ? entity->toString() : std::string("null"));
        fire(entity, index, value, text, list);
        return;
    }
    auto image = entity->get_image();
    image->verticalFlip = vertical;
    bool want = index == 0 ? true : index == 1 ? false : !image->reversed;
    if (image->reversed != want) {
        image->flip(want);
        rotatePhysics(*entity);
    }
    // The loop runs over a copy, so a change to the object's own list during a rotate call cannot
    // upset it.
    auto attached = entity->attachments;
    for (const auto& other : attached) {
        if (!other || !other->rotateWithAttacher) continue;
        other->rotate(entity->get_rot(), false, false);
        // An attached object without a sprite has no mirror to set.
        const auto& otherImage = other->get_image();
        if (!otherImage) continue;
        otherImage->verticalFlip = vertical;
        // A toggle inverts each attached sprite's own state, so one that differed from its carrier
        // still differs afterwards.
        if (index == 2)
            otherImage->reversed = !otherImage->reversed;
        else if (index == 1)
            otherImage->reversed = false;
        else if (index == 0)
            otherImage->reversed = true;
        else
            LOG("invalid flip index");
    }
    fire(entity, index, value, text, list);
}

// The angle is set, not added: from 30 degrees the object goes to 210, or with globalAxis to -30 +
// 180 = 150. A capsule's shapes get an extra half turn inside the body.
void Flip::rotatePhysics(core::Entity& entity) {
    int32_t r = entity.get_rot();
    int32_t a = globalAxis ? -r : r;
    entity.rotate(a + 180, false, false);
    const auto& cls = entity.entityClass;
    if (cls && cls->collider && *cls->collider == core::EntityClass::COLLIDER_CAPSULE)
        if (auto body = engineBody(entity)) body->rotateShapes(M_PI);
}

}  // namespace logic::properties
