/*
 * Drives particle emitters through emission, ageing, death and reuse inside a level, with
 * emissions checked on their live list, shared dead list and log lines. An emission puts a
 * particle on the emitter's live list; think ages it and settles queued deaths, and a dead
 * particle goes to a list shared by emitters of its class. That pool is static and outlives a
 * single emitter, so the fixture empties it around each test. The network test also changes the
 * player's role between emissions, which decides whether a shared particle may be launched.
 */
#include "SimFixture.h"

#include "core/Particle.h"
#include "core/ParticleEmitter.h"
#include "events/DespawnEvent.h"
#include "events/SpawnEvent.h"
#include "game/Library.h"
#include "server/MultiplayerController.h"
#include "messages/PeerMsgSpawn.h"

using namespace simtest;
using core::Particle;
using core::ParticleEmitter;

namespace {

class ParticleEmitterTest : public SimFixture {
protected:
    // The base set-up comes first because it replaces the world singleton; a library installed
    // earlier would be lost with the old instance. Emitters find their class by id in that
    // library, so class 20 must be inserted before emitter() is called.
    void SetUp() override {
        SimFixture::SetUp();
        // The fixture's own reset of statics does not cover this pool, so it is cleared here.
        ParticleEmitter::objectPool.clear();
        game::World::get_instance()->library = std::make_shared<game::Library>();
        sparkClass = makeClass(20, 8, 8, true, "circle");
        sparkClass->gravityEnabled = false;
        game::World::get_instance()->library->insert(sparkClass);
        sourceClass = makeClass(10, 16, 16, false, "circle");
        source = place(sourceClass, 100, 100, 1);
    }
    // The pool is released while the level and its physics world still exist, since pooled
    // particles hold entities with bodies; the base tear-down then drops both.
    void TearDown() override {
        ParticleEmitter::releasePool();
        SimFixture::TearDown();
    }

    // The class id must be the one inserted in SetUp. With maxAge 5 a particle dies on its sixth
    // update.
    std::shared_ptr<ParticleEmitter> emitter() {
        auto e = ParticleEmitter::create(20);
        e->maxAge = 5;
        return e;
    }
    static void emit(ParticleEmitter& e, const std::shared_ptr<Entity>& from, double dx = 1, double dy = 0) {
        e.emit(from, math::Vector2D{dx, dy}, false, 7);
    }

    std::shared_ptr<EntityClass> sparkClass, sourceClass;
    std::shared_ptr<Entity> source;
};

}  // namespace

// Age is compared after the limit is passed, so a particle with maxAge 0 still lives through one
// update.
TEST_F(ParticleEmitterTest, AParticleLivesMaxAgePlusOneUpdates) {
    struct Case {
        int32_t maxAge;
        int updates;
    };
    for (const auto& c : {Case{100, 101}, Case{5, 6}, Case{0, 1}}) {
        auto em = emitter();
        em->maxAge = c.maxAge;
        emit(*em, source);
        ASSERT_EQ(em->livelist.size(), 1u);
        // The test keeps its own pointer because the live list drops the particle when it dies,
        // and its state and body are checked afterwards.
        auto p = em->livelist[0];
        int n = 0;
        // The cap of 500 ends the loop if a particle never dies; the count check then fails
        // instead of the test hanging.
        while (p->state == Particle::STATE_ALIVE && n < 500) {
            em->think(1.0 / 30);
            ++n;
        }
        EXPECT_EQ(n, c.updates) << c.maxAge;
        EXPECT_EQ(p->state, Particle::STATE_DEAD);
        EXPECT_TRUE(em->livelist.empty());
        EXPECT_FALSE(std::dynamic_pointer_cast<core::NapePhysics>(p->entity->physics)->get_active());
        em->cleanup();
    }
}

// The 16 pixel source at 100 has its centre at 108. setBounds gives it a radius of 8 - 1 = 7 and
// the 8 pixel spark 4 - 1 = 3, so the offset is 7 + 3 + 6 = 16. A negative force puts the spark on
// the opposite side and pushes it that way: 108 - 16 = 92.
TEST_F(ParticleEmitterTest, AParticleStartsInFrontOfItsSourceAndIsPushed) {
    struct Case {
        double force;
        double x;  // expected display x: origin 108 +/- (7 + 3 + 6)
        bool forward;
    };
    for (const auto& c : {Case{0.2, 124, true}, Case{-0.5, 92, false}}) {
        auto em = emitter();
        em->emitForce = c.force;
        emit(*em, source);
        auto spark = em->livelist.at(0)->entity;
        EXPECT_EQ(spark->displayPos.x, c.x) << c.force;
        EXPECT_EQ(spark->displayPos.y, 108) << c.force;
        EXPECT_LT(spark->get_id(), 0);
        EXPECT_EQ(spark->startValue, 7);
        math::Vector2D v;
        spark->physics->getLinearVelocity(v);
        EXPECT_EQ(v.x > 0, c.forward) << c.force;
        EXPECT_TRUE(sparkClass->dynamicRender);
        em->cleanup();
    }
}

TEST_F(ParticleEmitterTest, EmissionsStopAtTheLimitWithoutALogLine) {
    auto em = emitter();
    for (int i = 0; i < ParticleEmitter::MAX_PARTICLES; ++i) emit(*em, source);
    EXPECT_EQ(int(em->livelist.size()), ParticleEmitter::MAX_PARTICLES);
    // Capture starts after the list is full, so the empty log speaks for the refused emission
    // alone.
    util::log::Capture cap;
    emit(*em, source);
    EXPECT_EQ(int(em->livelist.size()), ParticleEmitter::MAX_PARTICLES);
    EXPECT_TRUE(cap.lines().empty());
    em->cleanup();
}

TEST_F(ParticleEmitterTest, EmittersOfOneClassShareTheirDeadParticles) {
    auto a = emitter();
    auto b = emitter();
    // Compares the pointers: both emitters hold the same list, not equal copies.
    EXPECT_EQ(a->deadlist, b->deadlist);
    emit(*a, source);
    auto p = a->livelist.at(0);
    auto object = p->entity;
    auto body = std::dynamic_pointer_cast<core::NapePhysics>(object->physics)->body;
    int32_t firstId = object->get_id();
    // Reset ends the live particle and moves it to the shared list, where b can take it.
    a->reset();
    ASSERT_EQ(b->deadlist->size(), 1u);
    emit(*b, source);
    ASSERT_EQ(b->livelist.size(), 1u);
    // Particle, entity and physics body are all reused; only the id is new. Ids of emitted objects
    // are negative and count down, so the later one is smaller.
    EXPECT_EQ(b->livelist[0], p);
    EXPECT_EQ(p->entity, object);
    EXPECT_EQ(std::dynamic_pointer_cast<core::NapePhysics>(object->physics)->body, body);
    EXPECT_TRUE(body->get_space());
    EXPECT_LT(object->get_id(), firstId);
    a->cleanup();
    b->cleanup();
}

TEST_F(ParticleEmitterTest, ADestroyedParticleDiesAtTheEndOfTheNextUpdate) {
    auto em = emitter();
    emit(*em, source);
    auto p = em->livelist.at(0);
    // Deactivating only marks the particle and queues it. It stays on the live list until think
    // works through the queue, and a second call adds no second entry.
    p->deactivate();
    EXPECT_EQ(p->state, Particle::STATE_DEATHROW);
    EXPECT_EQ(em->livelist.size(), 1u);
    p->deactivate();  // only once
    EXPECT_EQ(em->deathQueue.size(), 1u);
    em->think(0);
    EXPECT_EQ(p->state, Particle::STATE_DEAD);
    EXPECT_TRUE(em->livelist.empty());
    em->cleanup();
}

TEST_F(ParticleEmitterTest, ResetLeavesQueuedDeathsToBeReportedLater) {
    auto em = emitter();
    emit(*em, source);
    em->livelist.at(0)->deactivate();
    // Reset kills the particle but leaves its entry in the death queue, so the next think meets
    // one that is already dead and logs it.
    em->reset();
    util::log::Capture cap;
    em->think(0);
    EXPECT_TRUE(cap.contains("trying to kill dead particle:[Particle] id:0 age:0"));
    em->cleanup();
}

TEST_F(ParticleEmitterTest, ARetiredEmitterLeavesTheLevelAfterItsLastParticle) {
    auto em = emitter();
    ASSERT_EQ(level->emitters.size(), 1u);
    emit(*em, source);
    // Retiring blocks new launches at once, yet the emitter stays in the level so that think can
    // still age the particle in flight.
    em->cleanupOnExpire();
    emit(*em, source);  // retired: no more launches
    EXPECT_EQ(em->livelist.size(), 1u);
    // Age counts updates, not elapsed time, so a zero time step works too. Five leave the particle
    // alive at maxAge 5; the sixth ends it and takes the emitter out of the level.
    for (int i = 0; i < 5; ++i) em->think(0);
    EXPECT_EQ(level->emitters.size(), 1u);
    em->think(0);
    EXPECT_TRUE(level->emitters.empty());
}

TEST_F(ParticleEmitterTest, LaunchesAndDeathsAreAnnounced) {
    std::vector<std::string> seen;
    // Listeners sit on the object class, so they hear of its particles without knowing the
    // emitter.
    sparkClass->addEventListener(events::SpawnEvent::SPAWNED, [&](display::Event&) { seen.push_back("spawned"); });
    sparkClass->addEventListener(events::DespawnEvent::DESPAWNED,
                                 [&](display::Event&) { seen.push_back("despawned"); });
    auto em = emitter();
    emit(*em, source);
    em->reset();
    EXPECT_EQ(seen, (std::vector<std::string>{"spawned", "despawned"}));
    em->cleanup();
}

TEST_F(ParticleEmitterTest, SharedParticlesFollowTheNetworkRole) {
    sparkClass->networkEnabled = true;
    // A session whose host controller this player drives by hand; without a
    // connection nothing leaves, but what the host keeps for joiners shows.
    auto mp = std::make_shared<server::MultiplayerController>();
    mp->peerController = std::make_shared<server::PeerController>();
    // The session has to be in place before the emitter is created, as the role is already read by
    // then.
    game::World::get_instance()->multiplayer = mp;
    auto host = mp->peerController->hostController;
    host->onConnected();  // a peer until elected

    auto peer = emitter();
    EXPECT_EQ(peer->networkState, ParticleEmitter::NETWORK_PEER);
    util::log::Capture cap;
    emit(*peer, source);
    EXPECT_TRUE(cap.contains("SKIP EMIT FOR PEER!"));
    EXPECT_TRUE(peer->livelist.empty());

    host->elect();  // nobody else in the level: this player hosts
    ASSERT_TRUE(mp->isHost());
    emit(*peer, source);  // the host role is picked up at the next emission
    EXPECT_EQ(peer->networkState, ParticleEmitter::NETWORK_HOST);
    ASSERT_EQ(peer->livelist.size(), 1u);
    int32_t id = peer->livelist[0]->entity->get_id();
    // Spawns the host has announced, held by entity id. The launch adds an entry and the despawn
    // on reset removes it.
    auto& kept = mp->peerController->toldSpawns;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept.holds(id));
    kept.each([](const auto& spawn) { EXPECT_FALSE(spawn->pawn); });
    EXPECT_TRUE(cap.contains("Broadcast new object spawn from HOST"));
    peer->reset();
    EXPECT_TRUE(cap.contains("Despawn Shared entity:" + std::to_string(id)));
    EXPECT_TRUE(kept.empty());
    host->makePeer();
    // Checks the role again without an emission, to show that a host emitter stays one after the
    // player becomes a peer.
    peer->checkNetState();
    EXPECT_EQ(peer->networkState, ParticleEmitter::NETWORK_HOST);  // never drops back
    peer->cleanup();
    game::World::get_instance()->multiplayer.reset();
}

TEST_F(ParticleEmitterTest, FailuresAreLoggedAndSkipped) {
    util::log::Capture cap;
    // An unknown class id still yields an emitter, not null. It can be called, but it refuses to
    // emit and is absent from the level's list.
    auto missing = ParticleEmitter::create(999);
    EXPECT_TRUE(cap.contains("Unable to find entity class for id:999"));
    missing->emit(source, {1, 0}, false, 0);
    EXPECT_TRUE(cap.contains("ERROR - cannot emit null entityClass!"));
    EXPECT_EQ(level->emitters.size(), 0u);

    auto em = emitter();
    auto gone = place(sourceClass, 0, 0, 2);
    // Cleaning up clears the entity's class, which is also how the base tear-down knows to leave
    // it alone.
    gone->cleanup();
    em->emit(gone, {1, 0}, false, 0);
    EXPECT_TRUE(cap.contains("Emitting entity was cleaned up, skip emit..."));
    EXPECT_TRUE(em->livelist.empty());

    // A particle created without a class is still returned, but with no entity.
    auto orphan = Particle::create(em, nullptr, 0, 0);
    EXPECT_TRUE(cap.contains("Error: Cannot emit null entityClass"));
    EXPECT_FALSE(orphan->entity);
    em->cleanup();
}

TEST_F(ParticleEmitterTest, ReleasingThePoolEndsEveryDeadParticle) {
    auto em = emitter();
    emit(*em, source);
    emit(*em, source);
    // Taken before the reset, which empties the live list.
    auto object = em->livelist[0]->entity;
    em->reset();
    util::log::Capture cap;
    ParticleEmitter::releasePool();
    // Both particles came from one class, hence one list with two entries. The emitter keeps its
    // pointer to that list, which is emptied as well as dropped from the pool.
    EXPECT_TRUE(cap.contains("OBJECT POOL Releasing 1 lists, containing a total of 2 particles..."));
    EXPECT_TRUE(ParticleEmitter::objectPool.empty());
    EXPECT_TRUE(em->deadlist->empty());
    EXPECT_FALSE(object->entityClass);  // cleaned up
    em->cleanup();
}
