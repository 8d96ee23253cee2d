#pragma once
// Fires "hit" when a placed object of its class begins to touch another
// object: any object, an object of a chosen class (or a class inheriting from
// it), or one chosen placed object; optionally only on chosen sides of it.
//
// Contacts arrive in two stages within one frame: during the physics step the
// begin-contact listeners record the contact on the object, and the object's
// update then checks what was recorded (once per contact, with a repeat delay
// counted in processed frames).

#include <map>
#include <memory>
#include <vector>

#include "logic/Node.h"
#include "physics/CbType.h"

namespace physics {
class InteractionListener;
struct InteractionCallback;
}  // namespace physics

namespace logic::triggers {

class Collision : public Node {
public:
    static constexpr const char* PATH = "logic.triggers.Collision";
    static constexpr int32_t TOP = 1;
    static constexpr int32_t BOTTOM = 2;
    static constexpr int32_t LEFT = 4;
    static constexpr int32_t RIGHT = 8;
    static constexpr int32_t ALL = 15;

    using Node::Node;
    static std::shared_ptr<Collision> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t targetClassId = 0;
    int32_t targetEntityId = 0;
    int32_t collisionFilter = ALL;
    bool collideWithEntity = false;
    int32_t delay = 0;
    // Object id -> frame of its last check that passed the repeat delay.
    std::map<int32_t, int32_t> states;
    std::vector<std::shared_ptr<physics::InteractionListener>> collisionListeners;
    int32_t ordinal = 0;
    std::weak_ptr<core::Entity> cachedEntity;
    int32_t targetId = 0;

    int32_t get_targetClassId() const { return targetClassId; }
    int32_t set_targetClassId(int32_t id);
    int32_t get_targetEntityId() const { return targetEntityId; }
    int32_t set_targetEntityId(int32_t id);
    int32_t get_collisionFilter() const { return collisionFilter; }
    int32_t set_collisionFilter(int32_t filter) { return collisionFilter = filter; }

    std::optional<int32_t> collisionTriggerFilter() const override { return collisionFilter; }
    void validate() override;
    void syncState() override;
    bool get_active() const override { return true; }
    void trigger(const EntityPtr& entity, double time) override;
    // The other object's id stands in the place of the input index, the
    // contact's side code in the place of the value.
    void evaluate(const EntityPtr& entity, int32_t otherId, Value sideCode, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;

    void onCollide(const physics::InteractionCallback& cb);
    void addCollisionTargetRecursive(const std::shared_ptr<core::EntityClass>& cls);
    void addListenersForChildren(const std::shared_ptr<core::EntityClass>& cls,
                                 const std::shared_ptr<core::EntityClass>& target);

private:
    void removeListeners();
    void listen(const physics::CbType& a, const physics::CbType& b);
    bool leaving = false;
};

}  // namespace logic::triggers
