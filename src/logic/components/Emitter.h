#pragma once
// The Emitter node: each "emit" makes the evaluating object throw out one
// particle object of the chosen class, along the object's forward direction
// (or +x when `independent`) turned by the emission angle, with the node's
// force and life. Each emitting object has its own particle emitter, set up
// from the settings when it first emits; "angle" changes that object's angle.
// A reset lets every emitter finish its live particles and drops it.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "logic/Node.h"
#include "math/Vector2D.h"

namespace core {
class ParticleEmitter;
}

namespace logic::components {

class Emitter : public Node {
public:
    static constexpr const char* PATH = "logic.components.Emitter";
    // maxAge for particles that never expire.
    static constexpr int32_t NEVER = 999999;

    using Node::Node;
    static std::shared_ptr<Emitter> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t entityClassId = 0;
    // Life of a particle in frames.
    int32_t maxAge = 10;
    double force = 2.0;
    bool rotate = false;
    // Degrees; positive turns clockwise on screen.
    int32_t angle = 0;
    bool independent = false;
    // Emitting object (held weakly: its class owns this node) -> its emitter.
    std::map<std::weak_ptr<core::Entity>, std::shared_ptr<core::ParticleEmitter>,
             std::owner_less<std::weak_ptr<core::Entity>>>
        emitters;
    math::Vector2D fwdVec;
    // Every Emitter node of the running game, held weakly: a node joins when
    // it is made and leaves when it is cleaned up. A level's unload resets
    // them all, so that no emitter of the old level emits before the next
    // level's load resets the nodes again.
    static std::set<std::weak_ptr<Emitter>, std::owner_less<std::weak_ptr<Emitter>>> emitterNodes;
    // Resets every registered node with `editing` (and forgets those gone).
    static void resetAllNodes(bool editing);
    // Forgets every node (between tests).
    static void resetForTests() { emitterNodes.clear(); }

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    void resetEntity(const EntityPtr& entity) override;
    // The status line names the particle class (empty when there is none).
    void syncState() override;
    // The particle class in the library, or none.
    std::shared_ptr<core::EntityClass> particleClass() const;
};

}  // namespace logic::components
