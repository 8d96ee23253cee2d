#pragma once
// One pooled particle: a placed object that an emitter shoots out, updates and
// retires; a dead particle keeps its object and body for the next launch of
// the same object class.

#include <cstdint>
#include <memory>
#include <string>

namespace core {

class Entity;
class EntityClass;
class ParticleEmitter;

class Particle : public std::enable_shared_from_this<Particle> {
public:
    static constexpr int32_t STATE_ALIVE = 3;
    static constexpr int32_t STATE_DEATHROW = 2;
    static constexpr int32_t STATE_DEAD = 1;
    static int32_t idx;

    // A particle with a new object of the class at (x, y); without a class it
    // stays without object. The object points back to the particle.
    static std::shared_ptr<Particle> create(const std::shared_ptr<ParticleEmitter>& emitter,
                                            const std::shared_ptr<EntityClass>& entityClass, int32_t x, int32_t y);

    // Emitter updates since the last launch.
    int32_t age = 0;
    std::shared_ptr<Entity> entity;
    // The emitter that launched it last; emitters own their particles.
    std::weak_ptr<ParticleEmitter> emitter;
    int32_t state = 0;

    // Asks the emitter to retire the particle at the end of its next update.
    void deactivate();
    // Ends the particle: its object is cleaned up and let go.
    void cleanup();
    // "[Particle] id:" + idx + " age:" + age
    std::string toString() const;
};

}  // namespace core
