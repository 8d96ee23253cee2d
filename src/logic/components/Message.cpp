/*
 * Chooses receivers by the node's flags and hands each of them the message through one delivery
 * method. Sending to self excludes everything else; attached objects and the reply come in
 * addition to exactly one of last contact, object id or class. Receivers react before a delivery
 * returns and may change the lists being walked, so evaluation rereads or copies them.
 */
#include "logic/components/Message.h"

#include <algorithm>

#include "core/Entity.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "util/Log.h"

namespace logic::components {

namespace {
using M = Message;
const Node::Setting messageSettings[] = {stringRow<M, &M::msg>("msg"),
                                  intRow<M, &M::targetEntityId>("targetEntityId"),
                                  intRow<M, &M::targetClassId>("targetClassId"),
                                  flagRow<M, &M::sendToLastContacted>("sendToLastContacted"),
                                  flagRow<M, &M::sendToEntity>("sendToEntity"),
                                  flagRow<M, &M::sendToSelf>("sendToSelf"),
                                  flagRow<M, &M::sendToAttached>("sendToAttached"),
                                  flagRow<M, &M::sendReply>("sendReply")};
}  // namespace

std::shared_ptr<Message> Message::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Message>(cls);
    n->name = "Message";
    n->iconName = "mail_go.png";
    n->behaviorType = PATH;
    n->inputNames = {"send"};
    n->setup(record, 1, 0);
    n->serializable(record, messageSettings);
    // Follows the settings, otherwise the status would show the default name.
    n->set_status(n->msg);
    return n;
}

void Message::deliver(const EntityPtr& to, Value value, const EntityPtr& from) {
    // Receivers' behaviours run inside this call; their time is not ours.
    endProfile();
    // A null receiver is skipped here, so callers may pass lookup results untested.
    if (to) to->sendMessage(msg, value, from);
}

void Message::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        endProfile();
        return;
    }
    if (sendToSelf) {
        deliver(entity, value, entity);
        return;
    }
    if (sendToAttached)
        // Receivers may detach objects: read the list afresh at every step.
        for (size_t i = 0; i < entity->attachments.size(); ++i) {
            // The copied pointer keeps the receiver alive even if its slot is removed during the
            // call.
            auto to = entity->attachments[i];
            deliver(to, value, entity);
        }
    // The source is held weakly; if it no longer exists, no reply is sent.
    if (sendReply)
        if (auto source = entity->lastMessageSource.lock()) deliver(source, value, entity);
    auto level = game::World::get_instance()->get_level();
    // A missing contact only logs and does not fall back to the id or class target. This branch
    // works without a level, the other two need one.
    if (sendToLastContacted) {
        if (auto contact = entity->lastCollision.lock()) {
            LOG("[Message (contact)] ", entity->toString(), " send '", msg, "' to ", contact->toString());
            deliver(contact, value, entity);
        } else {
            LOG("MISSING: no last collision for message");
        }
    } else if (sendToEntity) {
        if (level)
            if (auto to = level->messageRegistry->entityByIdForMsg(targetEntityId, msg)) deliver(to, value, entity);
    } else if (level) {
        // Only the first n entries are results: with a list of 8 and n = 3, the copy takes entries
        // 0 to 2.
        int32_t n = level->messageRegistry->entitiesByClassIdForMsg(targetClassId, msg, entityList);
        // Deliveries may start other class deliveries of this node: keep our own copy.
        std::vector<EntityPtr> targets(entityList.begin(), entityList.begin() + n);
        // Nulls the entries but keeps the size, so the buffer does not hold objects alive between
        // deliveries.
        std::fill(entityList.begin(), entityList.end(), nullptr);
        for (const auto& to : targets) deliver(to, value, entity);
    }
    endProfile();
}

void Message::dumpState() const {
    LOG("[Message] - msg:", msg, " teid:", targetEntityId, " tcid:", targetClassId, " ste:", sendToEntity,
        " sts:", sendToSelf, " stlc:", sendToLastContacted, " sta:", sendToAttached);
}

}  // namespace logic::components
