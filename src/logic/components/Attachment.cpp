/*
 * Makes an object of the configured class for a carrier, hangs it on that carrier and takes it off
 * again. In evaluate a signal passes the class lookup and the multiplayer rules, and then the
 * record in entityToAttachment decides whether "on" or "off" has anything to do. Both bring that
 * record up to date before they fire an output, so behaviours run by the output see the new state.
 * resetEntity clears up for one carrier, and reset applies it to every carrier still alive.
 */
#include "logic/components/Attachment.h"

#include <algorithm>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Tile.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "server/MultiplayerController.h"
#include "server/ObjectOwners.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace logic::components {

namespace {
using A = Attachment;
Node::Json getAttachmentClass(const Node& n) { return static_cast<const A&>(n).get_entityClassId(); }
// Goes through the setter, not the field, so that writing the setting also looks up the class and
// updates the status line.
void setAttachmentClass(Node& n, const Node::Json& v) { static_cast<A&>(n).set_entityClassId(util::loose::toInt(v)); }
const Node::Setting attachmentSettings[] = {{"entityClassId", &getAttachmentClass, &setAttachmentClass}, flagRow<A, &A::rotate>("rotate")};

std::string classText(const std::shared_ptr<core::EntityClass>& c) { return c ? c->toString() : "null"; }
}  // namespace

std::shared_ptr<Attachment> Attachment::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Attachment>(cls);
    n->name = "Attacher";
    n->iconName = "attachment.png";
    n->behaviorType = PATH;
    n->passIndices = {true, true};
    n->inputNames = {"on", "off"};
    n->outputNames = {"out", "out"};
    n->setup(record, 2, 2);
    n->serializable(record, attachmentSettings);
    resetOnToggleMode[n] = true;
    return n;
}

int32_t Attachment::set_entityClassId(int32_t id) {
    if (id <= 0) {
        set_status("");
        _entityClassId = 0;
        attachmentClass.reset();
        return id;
    }
    // The id is kept even when the library has no such class, so that evaluate can look it up
    // again. An unknown id 7 leaves the status "none" and an empty attachmentClass, and the next
    // signal tries 7 once more.
    _entityClassId = id;
    auto library = game::World::get_instance()->library;
    auto found = library ? library->byId(id) : nullptr;
    attachmentClass = found;
    if (found) {
        set_status(found->get_name().value_or(""));
    } else {
        LOG("ERROR: no attachment class found");
        set_status("none");
    }
    return id;
}

// Decides whether this peer may act, by the replication policy of the attached class. It covers
// "off" as well as "on", because evaluate asks before it looks at the input index.
bool Attachment::networkAllows(const EntityPtr& parent, const std::shared_ptr<core::EntityClass>& attachClass) {
    auto mp = game::World::get_instance()->multiplayer;
    auto parentClass = parent->entityClass;
    if (!parentClass || !parentClass->networkEnabled) {
        LOG("ERROR - cannot attach networked object (", classText(attachClass),
            ") to non-networked one:", classText(parentClass));
        return false;
    }
    if (!mp) {
        LOG("ERROR - cannot attach/detach network object ", classText(attachClass), " with no MP");
        return false;
    }
    switch (attachClass->get_replicationPolicy()) {
        // Policy 2 rides only on a pawn, and only the peer that owns the pawn acts.
        case 2:
            if (!parent->get_isPawn()) {
                LOG("ERROR: ", classText(attachClass), " cannot be attached to non-pawn:", parent->toString());
                return false;
            }
            if (!server::ObjectOwners::mine(parent)) {
                LOG("skip pawn attach - will be handled by owner...");
                return false;
            }
            return true;
        // A peer that is not the host can still pass here with its own pawn as the carrier,
        // provided the pawn's class does not itself have policy 1.
        case 1:
            // Another player's object, of any class, is its owner's to
            // carry with; so is a player object this player does not own.
            if (server::ObjectOwners::anotherPlayers(parent) ||
                (parent->get_isPawn() && !server::ObjectOwners::mine(parent))) {
                LOG("skip shared obj attach - its owner will handle it");
                return false;
            }
            // Without a peer connection nobody is host yet: this peer is not.
            if (parentClass->get_replicationPolicy() == 1 && !mp->isHost()) {
                LOG("attaching shared objects, let the Host handle it");
                return false;
            }
            return true;
        default:
            LOG("ERROR - attempt to attach with unknown ReplicationPolicy:", attachClass->get_replicationPolicy());
            return false;
    }
}

void Attachment::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (attachmentClass.expired()) {
        LOG("Attempt to fixup missing EntityClass Attachment..");
        set_entityClassId(_entityClassId);
        if (!attachmentClass.expired()) LOG("Attachment fixup SUCCESS!");
    }
    // A missing class does not end the signal here: "off" needs only the record of what was
    // attached. "On" is turned back further down.
    auto cls = attachmentClass.lock();
    // Every return that fires no output calls endProfile first; a new early exit must do the same.
    if (!entity || (cls && cls->networkEnabled && !networkAllows(entity, cls))) {
        endProfile();
        return;
    }
    auto found = entityToAttachment.find(entity);
    if (index == 1) {
        if (found == entityToAttachment.end()) {
            endProfile();
            return;
        }
        // Copied out before the erase, which invalidates the iterator and drops the map's
        // reference to the item.
        auto attached = found->second;
        // Erased before the detach, so a nested "off" for this carrier finds no record and does
        // not detach twice.
        entityToAttachment.erase(found);
        entity->detach(attached);
        LOG("attachment removed");
        evaluateOutputs(entity, 1, value, text, list);
        return;
    }
    if (index != 0) {
        endProfile();
        return;
    }
    // A second "on" keeps the first item and fires no output.
    if (found != entityToAttachment.end()) {
        LOG("trying to attach an entity that is already attached:", classText(cls));
        endProfile();
        return;
    }
    if (!cls) {
        LOG("no entity class to attach");
        endProfile();
        return;
    }
    auto origin = entity->get_fastOrigin();
    int32_t x = util::toInt32Checked(origin.x), y = util::toInt32Checked(origin.y);
    auto made = cls->createEntity(x, y, true);
    if (!made) {
        endProfile();
        return;
    }
    // Recorded before the rest of the set-up, so that an "on" reaching this node for the same
    // carrier in the meantime makes no second item.
    entityToAttachment[entity] = made;
    // The id must be in place before the spawn calls below hand the object to the multiplayer
    // controller.
    made->set_id(util::UUID::nextTransientId());
    made->startValue = value.value_or(0.0);
    // The Destroyer node follows this link to take the item off through its carrier.
    made->attachedTo = entity;
    made->rotateWithAttacher = rotate;
    auto world = game::World::get_instance();
    if (cls->networkEnabled)
        if (auto mp = world->multiplayer) {
            // An item on this peer's own pawn is marked as this peer's too and spawned with its
            // position; on any other carrier it is spawned as a shared object.
            if (entity->get_isPawn() && entity->isMine) {
                made->isMine = true;
                LOG("Attachment for local pawn OK");
                mp->dynamicPawnSpawn(made, x, y, entity->get_id());
            } else {
                LOG("Spawning shared object from host");
                mp->onSharedObjectSpawn(made, entity->get_id());
                made->updateNetworking();
            }
        }
    if (auto level = world->get_level()) made->rebuildPhysics(level->simulator);
    // Turn about the centre of the sprite.
    double w = cls->imageRect.width, h = cls->imageRect.height;
    // A class rectangle of 32 by 48 gives the centre (16, 24), set on the image and on the tile
    // where they exist.
    if (auto image = made->get_image()) image->boundCenter = {w / 2, h / 2};
    if (made->tile) {
        made->tile->originX = w / 2;
        made->tile->originY = h / 2;
    }
    entity->attach(made);
    if (made->rotateWithAttacher) {
        made->rotate(entity->get_rot(), false, false);
        auto parentImage = entity->get_image();
        auto image = made->get_image();
        // A carrier that is already mirrored passes its mirroring on once, here, with the flip
        // axis copied before the flip.
        if (parentImage && image && parentImage->reversed) {
            image->verticalFlip = parentImage->verticalFlip;
            image->flip(true);
        }
    }
    LOG("...new attachment created ");
    evaluateOutputs(entity, 0, value, text, list);
}

void Attachment::resetEntity(const EntityPtr& entity) {
    auto found = entityToAttachment.find(entity);
    if (found == entityToAttachment.end()) return;
    auto attached = found->second;
    if (!entity->get_canReset()) {
        // A persistent carrier is not reset, but its item need not have
        // stayed with it: a level's unload takes every carried item out with
        // the level. Kept, the record of an item gone would refuse the
        // carrier's next pick-up.
        const auto& riding = entity->attachments;
        if (std::find(riding.begin(), riding.end(), attached) == riding.end()) entityToAttachment.erase(found);
        return;
    }
    // The local pointer keeps the item alive while it is taken off the render surface and then off
    // the carrier.
    entityToAttachment.erase(found);
    if (attached->entityClass) {
        auto level = game::World::get_instance()->get_level();
        if (level && level->renderSurface) level->renderSurface->remove(attached, 1, true);
        entity->detach(attached);
    }
}

void Attachment::reset(bool) {
    // resetEntity erases from the map, so the carriers are collected first and reset after the
    // walk. The strong pointers also keep them alive until the last one is done.
    std::vector<EntityPtr> parents;
    for (auto it = entityToAttachment.begin(); it != entityToAttachment.end();) {
        if (auto p = it->first.lock()) {
            parents.push_back(p);
            ++it;
        } else {
            it = entityToAttachment.erase(it);  // the carrier is gone
        }
    }
    for (const auto& p : parents) resetEntity(p);
}

}  // namespace logic::components
