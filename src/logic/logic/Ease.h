#pragma once
// The Ease node: once a placed object has received both "from" and "to", the
// node sends that object's eased value out of "out" on every frame, one step
// per frame, along the chosen curve; on the step that reaches `duration` it
// sends exactly the end value and fires "done", and both ends are unset again.
// It is a trigger that is always active: the engine calls it every frame for
// every running object of its class.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "logic/Node.h"

namespace logic::logic {

// One object's ease.
struct EaseState {
    double time = 0;  // steps done
    double to = -999;
    double from = -999;
    bool active = false;
};

class Ease : public Node {
public:
    static constexpr const char* PATH = "logic.logic.Ease";
    // Marks "from" or "to" as not given.
    static constexpr int32_t UNSET = -999;
    static constexpr int32_t DEFAULT_DURATION = 100;
    static constexpr const char* DEFAULT_EASING = "Quadratic";
    // The curve names, in the order the property panel lists them.
    static const std::array<const char*, 7> easingTypes;

    using Node::Node;
    static std::shared_ptr<Ease> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    // Steps of one ease. A value of 0 or less is replaced by the default (logged).
    int32_t duration = DEFAULT_DURATION;
    // One of `easingTypes`; another name eases with the default curve.
    std::string easing = DEFAULT_EASING;
    // The value computed last, by any object of the class.
    double result = 0;
    // The amplitude of this node's elastic curve: it grows to the largest
    // change eased so far and stays, as the curve is defined.
    double elasticAmplitude = 0.1;
    // An empty entry: the object was reset and gets a fresh state on its next call.
    std::map<std::weak_ptr<core::Entity>, std::optional<EaseState>, std::owner_less<std::weak_ptr<core::Entity>>>
        states;

    void set_duration(int32_t steps);
    void set_easing(const std::string& name);

    // The curve's value after t of d steps from b by the change c.
    double ease(const std::string& curve, double t, double b, double c, double d);

    void trigger(const EntityPtr& entity, double time) override;
    void evaluate(const EntityPtr& entity, int32_t index, ::logic::Value value, const Text& text,
                  const List& list = nullptr) override;
    void checkActive(const EntityPtr& entity);
    void onDespawn(const EntityPtr& entity) override;
    void reset(bool editing) override;
    void resetEntity(const EntityPtr& entity) override;
};

}  // namespace logic::logic
