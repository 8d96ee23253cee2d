/*
 * Turns signals on a node into requests to the object's sprite. make reads the settings, picks an
 * animation when none is named and shows the name as status; evaluate then maps input 0 to
 * playing, 1 to stopping and other numbers to jumping to a frame. Completion comes back later
 * through an action handed to the sprite, which fires output 1 for the object that was evaluated.
 * Nodes on one object share the sprite's current animation, so a stop compares names before
 * touching it.
 */
#include "logic/properties/Animation.h"

#include "assets/Animation.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "logic/Port.h"
#include "util/Log.h"
#include "util/LooseJson.h"

namespace logic::properties {

namespace {
// The casts are unchecked, so these settings may be used only with an Animation node.
Animation& self(Node& n) { return static_cast<Animation&>(n); }
const Animation& self(const Node& n) { return static_cast<const Animation&>(n); }
bool flag(const Node::Json& v) { return util::loose::toInt(v) != 0; }

const Node::Setting animationSettings[] = {
    {"animationName",
     [](const Node& n) { return self(n).animationName ? Node::Json(*self(n).animationName) : Node::Json(); },
     [](Node& n, const Node::Json& v) { self(n).animationName = util::loose::toText(v); }},
    {"loop", [](const Node& n) { return Node::Json(self(n).loop); },
     [](Node& n, const Node::Json& v) { self(n).loop = flag(v); }},
    {"playAll", [](const Node& n) { return Node::Json(self(n).playAll); },
     [](Node& n, const Node::Json& v) { self(n).playAll = flag(v); }},
    {"priority", [](const Node& n) { return Node::Json(self(n).priority); },
     [](Node& n, const Node::Json& v) { self(n).priority = util::loose::toInt(v); }},
    {"lastFrameSticky", [](const Node& n) { return Node::Json(self(n).lastFrameSticky); },
     [](Node& n, const Node::Json& v) { self(n).lastFrameSticky = flag(v); }},
};
}  // namespace

std::shared_ptr<Animation> Animation::make(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto node = std::make_shared<Animation>(cls);
    node->frame(PATH, "Animation", "film.png", {"start", "stop", "go to"}, {"play", "done"}, record,
                std::vector<bool>{true, true});
    node->serializable(record, animationSettings);
    node->makeClassDynamic();
    // Runs after the settings are read, so a saved name wins, and before syncState, which shows
    // the name.
    if (!node->animationName || node->animationName->empty()) node->selectDefaultAnimation();
    if (node->playAll) {
        LOG("Found old Animation with playAll enabled. Upgrade...");
        // A priority of 0 or 1 becomes 1, while 2 or more is kept, so a node saved with 5 stays at
        // 5.
        if (node->priority < 2)
            node->priority = 1;
        else
            LOG("Already has an updated priority, ignore...");
    }
    node->syncState();
    return node;
}

void Animation::selectDefaultAnimation() {
    auto cls = entityClass.lock();
    const auto& image = cls ? cls->get_image() : nullptr;
    if (!image) return;
    auto names = image->get_animationNames();
    if (!names.empty()) animationName = names.front();
}

void Animation::validate() {
    auto cls = entityClass.lock();
    const auto& image = cls ? cls->get_image() : nullptr;
    if (image && !image->get_animationNames().empty())
        errorMessage.reset();
    else
        errorMessage = "No animations available, first create one in the sprite editor.";
}

void Animation::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    auto image = entity ? entity->get_image() : nullptr;
    if (!image) {
        LOG("ERROR! attempting to animate missing image on entity:", entity ? entity->toString() : "null");
        return;
    }
    if (!animationName || animationName->empty()) {
        LOG("WARNING! cannot animate - no animation selected");
        raiseError("No animation selected");
        return;
    }
    const std::string& wanted = *animationName;
    auto current = image->currentAnimation;
    // A repeated start is ignored while the wanted animation runs, so it neither restarts nor
    // fires output 0 again. If that animation is current but no longer running, the start goes
    // through.
    if (index == 0 && current && current->get_name() == wanted && current->running) return;
    Node::evaluate(entity, index, value, text, list);

    // The completion action is built only when output 1 is linked. It keeps the value, text and
    // list of this signal, so the later "done" sends what arrived here.
    if (outputs.size() > 1 && !outputs[1]->links.empty()) {
        LOG("new callback created:", toString());
        // Weak on both ends: the action lives in the object's own sprite.
        std::weak_ptr<Node> me = shared_from_this();
        std::weak_ptr<core::Entity> who = entity;
        callback = [me, who, value, text, list]() {
            auto node = me.lock();
            auto target = who.lock();
            if (!node || !target) return;
            LOG("callback fired", node->toString());
            if (node->outputs.size() > 1) node->evaluateOutputs(target, 1, value, text, list);
        };
    }

    if (index == 0) {
        // The running flag is set only when the sprite accepts the request; output 0 fires either
        // way.
        if (image->selectAnimation(wanted, priority, loop, callback, !lastFrameSticky) && image->currentAnimation)
            image->currentAnimation->running = true;
        fire(entity, 0, value, text, list);
    } else if (index == 1) {
        current = image->currentAnimation;
        if (current && current->get_name() == wanted) {
            current->reset();
            image->revert();
            fire(entity, 1, value, text, list);
        } else {
            // Another animation is showing, so it is left alone. Nothing is sent, and the timing
            // ends here.
            endProfile();
        }
    } else {
        image->selectAnimation(wanted, priority, loop, callback, !lastFrameSticky);
        if (image->currentAnimation)
            image->currentAnimation->goTo(whole(number(value)));
        else
            LOG("ERROR: unable to select animation :(");
        endProfile();
    }
}

}  // namespace logic::properties
