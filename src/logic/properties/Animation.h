#pragma once
// Plays one named animation of a placed object's sprite: "start" asks the
// sprite to play it, "stop" stops it, "go to" holds one of its frames. Several
// nodes compete for one sprite; a priority decides which request wins while
// an animation runs. "done" fires when a non-looping animation has ended.

#include <functional>
#include <optional>
#include <string>

#include "logic/properties/PropertyNode.h"

namespace logic::properties {

class Animation : public PropertyNode {
public:
    using PropertyNode::PropertyNode;
    static constexpr const char* PATH = "logic.properties.Animation";
    static std::shared_ptr<Animation> make(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    std::optional<std::string> animationName;
    bool loop = false;
    // Legacy: only raises the priority when the node is made.
    bool playAll = false;
    int32_t priority = 0;
    bool lastFrameSticky = false;
    // The last completion action made; it fires "done" for its object.
    std::function<void()> callback;

    // Takes the first animation of the class's sprite, when it has one.
    void selectDefaultAnimation();
    void validate() override;
    // The status names the animation.
    void syncState() override { set_status(animationName.value_or("")); }
    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
};

}  // namespace logic::properties
