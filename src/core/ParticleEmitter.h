#pragma once
// Emits pooled particles of one object class from placed objects: each launch
// places a particle in front of the emitting object, gives it a body and an
// impulse, and the emitter updates it until it has lived maxAge updates or is
// destroyed. Dead particles of a class are shared by every emitter of that
// class and handed out again by the next launch.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "display/Sprite.h"
#include "math/Vector2D.h"

namespace core {

class Entity;
class EntityClass;
class Particle;

class ParticleEmitter : public display::Sprite {
public:
    using ParticleList = std::vector<std::shared_ptr<Particle>>;

    // Largest number of live particles of one emitter.
    static constexpr int32_t MAX_PARTICLES = 200;
    static constexpr int32_t NETWORK_NONE = 0;
    static constexpr int32_t NETWORK_PEER = 1;
    static constexpr int32_t NETWORK_HOST = 2;
    // The dead particles of each object class, by class id.
    static std::map<int32_t, std::shared_ptr<ParticleList>> objectPool;

    // An emitter of the class with that id, in the current level's emitter list.
    static std::shared_ptr<ParticleEmitter> create(int32_t entityClassId);

    // Turns the emission direction; kept for the emitter node.
    int32_t emitAngle = 0;
    // A particle whose age has reached it dies at the next update.
    int32_t maxAge = 100;
    bool rotate = false;
    // Impulse per unit of direction; its sign also picks the side the
    // particle starts on.
    double emitForce = 0.2;
    std::shared_ptr<EntityClass> entityClass;
    ParticleList livelist;
    std::shared_ptr<ParticleList> deadlist = std::make_shared<ParticleList>();
    ParticleList deathQueue;
    bool waitingToClean = false;
    int32_t networkState = NETWORK_NONE;

    void checkNetState();
    void emit(const std::shared_ptr<Entity>& source, const math::Vector2D& direction, bool independent,
              double startValue);
    std::shared_ptr<Particle> initParticle(const std::shared_ptr<Particle>& p, const std::shared_ptr<Entity>& source,
                                           const math::Vector2D& direction, bool independent, double startValue);
    void think(double dt);
    // Queues a live particle's death for the end of the next update.
    void deactivate(const std::shared_ptr<Particle>& p);
    void deactivateApply(const std::shared_ptr<Particle>& p);
    void reset();
    // Retires the emitter: no more launches; it leaves the level after its last particle.
    void cleanupOnExpire() { waitingToClean = true; }
    void cleanup();
    // Ends every pooled particle and empties the pool.
    static void releasePool();

    std::string className() const override { return "ParticleEmitter"; }

private:
    std::shared_ptr<ParticleEmitter> self();
};

}  // namespace core
