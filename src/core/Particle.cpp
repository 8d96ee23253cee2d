/*
 * Pairs a particle with a placed object of the emitter's class, passes requests to retire on to
 * the emitter, and breaks the pair when the particle is ended for good.
 */
#include "core/Particle.h"

#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/ParticleEmitter.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace core {

int32_t Particle::idx = 0;

std::shared_ptr<Particle> Particle::create(const std::shared_ptr<ParticleEmitter>& emitter,
                                           const std::shared_ptr<EntityClass>& entityClass, int32_t x, int32_t y) {
    auto p = std::make_shared<Particle>();
    if (!entityClass) {
        LOG("Error: Cannot emit null entityClass");
        return p;
    }
    p->emitter = emitter;
    p->entity = entityClass->createEntity(x, y, false);
    if (p->entity) {
        p->entity->particle = p;
        // The id is a transient one; the emitter gives a reused particle a fresh one in the same
        // way.
        p->entity->set_id(util::UUID::nextTransientId());
    }
    return p;
}

void Particle::deactivate() {
    // If the emitter is already gone, the request is dropped.
    if (auto e = emitter.lock()) e->deactivate(shared_from_this());
}

void Particle::cleanup() {
    if (entity) {
        if (entity->entityClass) entity->cleanup();
        // The object pointed back at the particle; let go of each other.
        entity->particle.reset();
    }
    emitter.reset();
    entity.reset();
}

std::string Particle::toString() const { return "[Particle] id:" + util::str(idx) + " age:" + util::str(age); }

}  // namespace core
