/*
 * Launches, updates and retires particles, which move between the emitter's livelist and a
 * deadlist shared through objectPool. emit takes a dead particle or creates one, and initParticle
 * places it, resets it and pushes it off. think ages the live ones and collects deaths in
 * deathQueue, which it empties through deactivateApply after its loops. A particle's state guards
 * these moves, so that it is not launched while alive or retired twice.
 */
#include "core/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/NapePhysics.h"
#include "core/Particle.h"
#include "display/Tile.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/Node.h"
#include "server/MultiplayerController.h"
#include "sim/NapeSim.h"
#include "util/Log.h"
#include "core/MessageRegistry.h"
#include "server/NetworkRegistry.h"
#include "util/Numbers.h"
#include "util/UUID.h"

namespace core {

std::map<int32_t, std::shared_ptr<ParticleEmitter::ParticleList>> ParticleEmitter::objectPool;

namespace {

std::shared_ptr<game::Level> emitterLevel() { return game::World::get_instance()->get_currentLevel(); }

int32_t emitterTrunc(double v) { return util::toInt32(v); }

}  // namespace

std::shared_ptr<ParticleEmitter> ParticleEmitter::self() {
    return std::dynamic_pointer_cast<ParticleEmitter>(shared_from_this());
}

std::shared_ptr<ParticleEmitter> ParticleEmitter::create(int32_t entityClassId) {
    auto e = std::make_shared<ParticleEmitter>();
    auto world = game::World::get_instance();
    e->entityClass = world->library ? world->library->byId(entityClassId) : nullptr;
    if (e->entityClass) {
        if (auto level = emitterLevel()) level->insertEmitter(e);
        e->checkNetState();
    } else {
        LOG("Unable to find entity class for id:", entityClassId);
    }
    // The first emitter of a class id puts its own deadlist into the pool, and later ones drop
    // theirs and point to that same list. A particle retired by one emitter can therefore be
    // launched by another.
    auto& pooled = objectPool[entityClassId];
    if (pooled)
        e->deadlist = pooled;
    else
        pooled = e->deadlist;
    return e;
}

void ParticleEmitter::checkNetState() {
    if (!entityClass || !entityClass->networkEnabled) return;
    auto mp = game::World::get_instance()->multiplayer;
    // Once host, an emitter stays host. A peer is checked again at each emit, so it starts
    // launching after its machine becomes the host.
    if (!mp || networkState == NETWORK_HOST) return;
    networkState = NETWORK_PEER;
    if (mp->isHost()) networkState = NETWORK_HOST;
}

void ParticleEmitter::emit(const std::shared_ptr<Entity>& source, const math::Vector2D& direction, bool independent,
                           double startValue) {
    if (!entityClass) {
        LOG("ERROR - cannot emit null entityClass!");
        return;
    }
    checkNetState();
    if (networkState == NETWORK_PEER) {
        LOG("SKIP EMIT FOR PEER!");
        return;
    }
    // Only live particles count against the limit; at 200 a launch is skipped, not queued.
    if (waitingToClean || int32_t(livelist.size()) >= MAX_PARTICLES) return;
    if (!source || !source->entityClass) {
        LOG("Emitting entity was cleaned up, skip emit...");
        return;
    }
    std::shared_ptr<Particle> p;
    if (!deadlist->empty()) {
        p = deadlist->back();
        deadlist->pop_back();
        // A reused object starts a new life under a new id, since its old one was unregistered
        // when it was retired.
        if (p->entity) p->entity->set_id(util::UUID::nextTransientId());
    } else {
        p = Particle::create(self(), entityClass, emitterTrunc(source->displayPos.x), emitterTrunc(source->displayPos.y));
    }
    initParticle(p, source, direction, independent, startValue);
    auto e = p->entity;
    if (!e) return;
    // Sent after initParticle, so handlers see the object already placed and with its impulse
    // applied.
    events::SpawnEvent spawned(e);
    entityClass->dispatchEvent(spawned);
    if (auto level = emitterLevel()) level->messageRegistry->registerAllMailboxes(e);
    if (networkState == NETWORK_HOST)
        if (auto mp = game::World::get_instance()->multiplayer) mp->onSharedObjectSpawn(e);
}

std::shared_ptr<Particle> ParticleEmitter::initParticle(const std::shared_ptr<Particle>& p,
                                                        const std::shared_ptr<Entity>& source,
                                                        const math::Vector2D& direction, bool independent,
                                                        double startValue) {
    // Going on with a live particle would put it into livelist a second time.
    if (p->state >= Particle::STATE_ALIVE) {
        LOG("trying to init live particle (", entityClass ? entityClass->toString() : "null", "):", p->toString());
        return p;
    }
    p->state = Particle::STATE_ALIVE;
    p->emitter = self();
    livelist.push_back(p);
    p->age = 0;
    auto E = p->entity;
    if (!E) {
        LOG("ParticleEmitter cannot reset particle with no entity!", p->toString());
        return p;
    }
    E->startValue = startValue;
    auto origin = source->get_origin();
    // Both radii plus 6 keep the two images apart. With radii 20 and 4, d is 30, so direction (1,
    // 0) from x = 100 starts at 130. With a negative emitForce d is -30 and the start is 70, on
    // the side the impulse will push it towards.
    int32_t d = (source->get_image() ? source->get_image()->boundRadius : 0) +
                (E->get_image() ? E->get_image()->boundRadius : 0) + 6;
    if (!(emitForce > 0)) d = -d;
    auto level = emitterLevel();
    if (level && level->renderSurface) level->renderSurface->insert(E, 1, true);
    E->entityClass->refreshUI();
    double x = origin.x + direction.x * d, y = origin.y + direction.y * d;
    E->setDisplayPos(emitterTrunc(x), emitterTrunc(y));

    auto sim = level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr;
    auto wrapper = std::dynamic_pointer_cast<NapePhysics>(E->physics);
    // A pooled particle still has its wrapper and body and only goes back into the space. A new
    // one gets a wrapper here, and addParticle is given the particle to set up its physics.
    if (wrapper) {
        wrapper->set_active(true);
        if (wrapper->body && sim) wrapper->body->set_space(sim->space);
        E->resetRotation();
    } else {
        wrapper = std::make_shared<NapePhysics>(emitterTrunc(x), emitterTrunc(y));
        E->physics = wrapper;
        E->resetRotation();
        if (level && level->simulator)
            level->simulator->addParticle(p, E->entityClass->collides, E->entityClass->solid);
        E->entityClass->dynamicRender = true;
        // NapePhysics::reset returns early on a static body, so without this change the reset
        // below would skip placing it.
        if (wrapper->body && wrapper->body->get_type() == physics::BodyType::STATIC)
            wrapper->body->set_type(physics::BodyType::KINEMATIC);
        if (E->entityClass->collides) wrapper->set_bullet(true);
    }
    // Written before reset, which reads it as the place to put the body. That reset also clears
    // the speed left from the last flight, so the impulse at the end has to follow it.
    wrapper->initialPosition = math::Vector2D{x, y};
    wrapper->reset();
    E->reset(false, true);
    // The emitter node's timing ends here: the particle's own behaviour, run
    // next, times itself.
    logic::Node::endBehavior("Emitter");
    E->think(0);
    // A pooled object may still carry the mirroring, rotation and scale of its last flight.
    if (E->get_image()) E->get_image()->reversed = false;
    if (E->tile) {
        E->tile->rotation = 0;
        E->tile->scaleX = 1;
        E->tile->scaleY = 1;
    }
    if (rotate) {
        // An independent particle faces along its direction. Otherwise it takes the rotation and
        // mirroring of the emitting object, which needs physics for that.
        if (independent) {
            E->rotate(emitterTrunc(std::atan2(direction.y, direction.x) * 57.2957795), false, true);
        } else if (source->physics) {
            auto srcImage = source->get_image();
            bool reversed = srcImage && srcImage->reversed;
            E->rotate(source->get_rot(), false, !reversed);
            if (E->get_image() && srcImage) {
                E->get_image()->reversed = srcImage->reversed;
                E->get_image()->verticalFlip = srcImage->verticalFlip;
            }
        }
    }
    wrapper->applyImpulse(direction.x * emitForce, direction.y * emitForce);
    return p;
}

void ParticleEmitter::think(double dt) {
    // Looping by index, with a copy of the pointer, stays valid if an object's think launches
    // another particle and livelist grows. Deaths are only queued here, so nothing is erased under
    // the loop.
    for (size_t i = 0; i < livelist.size(); ++i) {
        auto p = livelist[i];
        if (!p->entity) {
            LOG("Particle has no entity! (", entityClass ? entityClass->toString() : "null", "):", p->toString());
            continue;
        }
        p->entity->think(dt);
        int32_t a = p->age;
        p->age = a + 1;
        // Compares the age before this update. With maxAge 100 the hundredth call brings the age
        // to 100, and the next one queues the particle. The state test keeps out one that its own
        // think has already queued.
        if (a >= maxAge && p->state >= Particle::STATE_ALIVE) {
            p->state = Particle::STATE_DEATHROW;
            deathQueue.push_back(p);
        }
    }
    for (size_t i = 0; i < livelist.size(); ++i) {
        auto p = livelist[i];
        if (!p->entity || p->state != Particle::STATE_ALIVE) continue;
        p->entity->preRender();
        // A copy, so that a preRender that changes the attachments does not disturb the loop.
        auto attachments = p->entity->attachments;
        for (const auto& a : attachments) a->preRender();
    }
    while (!deathQueue.empty()) {
        auto p = deathQueue.back();
        deathQueue.pop_back();
        if (!p) break;
        deactivateApply(p);
    }
    // The last step of cleanupOnExpire: the emitter leaves the level once its last particle has
    // been retired above.
    if (waitingToClean && livelist.empty()) cleanup();
}

void ParticleEmitter::deactivate(const std::shared_ptr<Particle>& p) {
    // A second request finds the state already changed, so the particle is queued once.
    if (p->state != Particle::STATE_ALIVE) return;
    p->state = Particle::STATE_DEATHROW;
    deathQueue.push_back(p);
}

void ParticleEmitter::deactivateApply(const std::shared_ptr<Particle>& p) {
    // A particle listed twice in deadlist could be handed out to two launches at once.
    if (p->state <= Particle::STATE_DEAD) {
        LOG("trying to kill dead particle:", p->toString());
        return;
    }
    auto it = std::find(livelist.begin(), livelist.end(), p);
    if (it != livelist.end()) livelist.erase(it);
    deadlist->push_back(p);
    auto E = p->entity;
    auto level = emitterLevel();
    if (E && E->entityClass && level && level->renderSurface)
        level->renderSurface->remove(E, E->entityClass->bgGlobalLayer ? 0 : 1, true);
    auto wrapper = E ? std::dynamic_pointer_cast<NapePhysics>(E->physics) : nullptr;
    if (wrapper) {
        // The body leaves the space but stays with the wrapper, ready for the next launch.
        if (wrapper->body) wrapper->body->set_space(nullptr);
    } else {
        LOG("ERROR - particle has null physics in deactivateApply");
    }
    // Set before the despawn event goes out, so a handler that asks to deactivate the particle
    // again is ignored.
    p->state = Particle::STATE_DEAD;
    if (!E) return;
    logic::Node::resetAllForEntity(E);
    if (E->entityClass) {
        events::DespawnEvent despawned(E);
        E->entityClass->dispatchEvent(despawned);
    }
    if (level) level->messageRegistry->unregisterAllMailboxes(E);
    if (entityClass) entityClass->removeUI();
    util::NetworkRegistry::get_instance()->unregisterEntity(E);
    if (networkState == NETWORK_HOST)
        if (auto mp = game::World::get_instance()->multiplayer) mp->onSharedObjectDespawn(E->get_id());
}

void ParticleEmitter::reset() {
    // Works on a copy, because deactivateApply erases from livelist.
    auto live = livelist;
    for (const auto& p : live) deactivateApply(p);
}

void ParticleEmitter::cleanup() {
    auto live = livelist;
    for (const auto& p : live) deactivateApply(p);
    if (auto level = emitterLevel()) level->removeEmitter(self());
}

void ParticleEmitter::releasePool() {
    auto level = emitterLevel();
    int32_t lists = 0, particles = 0;
    // Covers dead particles only; live ones are in their emitters' livelists. Physics is destroyed
    // in this pass, while each object is still attached, since Particle::cleanup lets go of it.
    for (const auto& [id, list] : objectPool) {
        ++lists;
        for (const auto& p : *list) {
            if (level && level->simulator && p->entity && p->entity->physics)
                level->simulator->destroyPhysics(p->entity->physics);
            ++particles;
        }
    }
    LOG("OBJECT POOL Releasing ", lists, " lists, containing a total of ", particles, " particles...");
    // Emptying the map first means that whatever cleanup sets off cannot change the map being
    // walked. Emitters created afterwards start new lists.
    auto pool = std::move(objectPool);
    objectPool.clear();
    for (auto& [id, list] : pool) {
        for (const auto& p : *list) p->cleanup();
        // Emitters still holding this list must not hand out ended particles.
        list->clear();
    }
}

}  // namespace core
