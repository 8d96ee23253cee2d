/*
 * Turns the rectangles of many solid objects into a few static bodies. buildColliders first runs
 * mergeRects, which sorts the candidates, joins them into runs along rows and then joins runs down
 * columns into rectTuples. addCollisions then gives the usable tuples a body. rectTuples doubles
 * as the built flag: while it holds a value a build does nothing, and while it is empty a destroy
 * does nothing. The candidates in entities survive a destroy, so the next build can start from
 * them again.
 */
#include "sim/CollisionMerger.h"

#include <algorithm>

#include "appstate/BuilderState.h"
#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Clock.h"
#include "game/Level.h"
#include "game/World.h"
#include "physics/Body.h"
#include "physics/Polygon.h"
#include "physics/Space.h"
#include "sim/NapeSim.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace sim {

std::map<int32_t, bool> CollisionMerger::blacklistedEntityIds;

namespace {

std::shared_ptr<ISim> currentSim() {
    auto level = game::World::get_instance()->get_currentLevel();
    return level ? level->simulator : nullptr;
}

}  // namespace

std::shared_ptr<physics::Space> CollisionMerger::targetSpace() const {
    // The owner's space wins, since the current level may be a different one; the result is null
    // when neither exists.
    if (auto s = space.lock()) return s;
    auto sim = std::dynamic_pointer_cast<NapeSim>(currentSim());
    return sim ? sim->space : nullptr;
}

// Uses the class image, not one belonging to the object. With bounds 32 wide at offset 0,
// displayPos.x 100 and scale 2, the width becomes 64 and x becomes 100 - (64 - 32) / 2 = 84.
void CollisionMerger::entityColliderRect(const core::Entity& entity, display::Rectangle& rect) {
    display::Rectangle bounds;
    auto image = entity.entityClass ? entity.entityClass->get_image() : nullptr;
    if (image) bounds = image->bounds;
    rect.x = entity.displayPos.x + bounds.x;
    rect.y = entity.displayPos.y + bounds.y;
    rect.width = bounds.width;
    rect.height = bounds.height;
    const auto& s = entity.initialScale;
    if (s.x != 1 || s.y != 1) {
        // Scaled about the sprite's centre.
        rect.width = bounds.width * s.x;
        rect.height = bounds.height * s.y;
        rect.x -= (bounds.width * s.x - bounds.width) / 2;
        rect.y -= (bounds.height * s.y - bounds.height) / 2;
    }
}

void CollisionMerger::reset() {
    if (BuilderState::mode == BuilderState::BUILD_MODE)
        destroyColliders();
    else
        buildColliders();
}

void CollisionMerger::buildColliders() {
    // A candidate added while colliders exist gets no part in them until they are destroyed and
    // built again.
    if (rectTuples) {
        LOG("do not rebuild colliders, we already have them");
        return;
    }
    LOG("+++ BUILD MERGED COLLISIONS +++");
    int64_t mark = display::Clock::getTimer();
    mergeRects();
    addCollisions();
    LOG("merged collisions in ", display::Clock::getTimer() - mark, "ms");
}

void CollisionMerger::destroyColliders() {
    if (!rectTuples) {
        LOG("do not re-destroy colliders, we already destroyed them");
        return;
    }
    LOG("--- DESTROY MERGED COLLISIONS ---");
    // Bodies leave the space before the tuples are dropped; tuples that addCollisions skipped have
    // no body.
    for (auto& t : *rectTuples)
        if (t.body) t.body->set_space(nullptr);
    rectTuples.reset();
}

void CollisionMerger::clear() {
    destroyColliders();
    entities.clear();
}

void CollisionMerger::mergeRects() {
    struct Item {
        std::shared_ptr<core::Entity> entity;
        display::Rectangle rect;
    };
    std::vector<Item> list;
    // Kept in a separate list because erasing from entities during the walk would invalidate the
    // iterator in use.
    std::vector<std::shared_ptr<core::Entity>> blacklisted;
    for (const auto& [e, merged] : entities) {
        if (blacklistedEntityIds.count(e->get_id())) {
            blacklisted.push_back(e);
            continue;
        }
        Item item{e, {}};
        entityColliderRect(*e, item.rect);
        list.push_back(std::move(item));
    }
    // Rebuilt after the walk: the rebuild takes them out of the candidates.
    if (!blacklisted.empty()) {
        auto sim = currentSim();
        for (const auto& e : blacklisted) {
            // With no simulator to rebuild in, the object is just dropped from the candidates.
            if (sim)
                e->rebuildPhysics(sim);
            else
                entities.erase(e);
        }
    }
    // Returning here leaves rectTuples unset, so a later build is not turned away as already done.
    if (list.empty()) {
        LOG("nothing to merge, return.");
        return;
    }
    // Rows top to bottom, left to right; objects at the same place by id, so
    // the result does not depend on where objects live in memory.
    std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
        if (a.rect.y != b.rect.y) return a.rect.y < b.rect.y;
        if (a.rect.x != b.rect.x) return a.rect.x < b.rect.x;
        return a.entity->get_id() < b.entity->get_id();
    });

    // R, E and C are the open run's rectangle, first object and class; K is the integer row key
    // under which the run will be stored.
    std::map<int32_t, std::vector<std::optional<RectTuple>>> rows;
    display::Rectangle R;
    std::shared_ptr<core::Entity> E;
    const core::EntityClass* C = nullptr;
    int32_t K = 0;
    bool running = false;
    for (const auto& [P, r] : list) {
        const core::EntityClass* cls = P->entityClass.get();
        if (!running) {
            R = r;
            E = P;
            C = cls;
            K = util::toInt32(r.y);
            running = true;
            continue;
        }
        // Tiles 32 wide at x 0, 32 and 64 grow the run to 64 and then 96; one at x 128 starts a
        // new run because 128 > 96. The test against K means that rectangles at a fractional y are
        // not joined along the row.
        if (r.y == R.y && r.height == R.height && r.y == K && r.x <= R.x + R.width && cls == C) {
            // The run ends at the further of the two ends: a rectangle that
            // starts inside the run and ends before it (a smaller tile of the
            // same class) must not cut the run short and leave part of the
            // row without collision.
            R.width = std::max(R.x + R.width, r.x + r.width) - R.x;
            continue;
        }
        // K still belongs to the open run here; it moves on only after that run has been stored.
        auto& row = rows[K];
        // A rectangle that ends inside the run but could not join it, such as one of another
        // class, is stored alone. The run stays open, so the tiles after it can still join.
        if (r.y == R.y && r.x + r.width < R.x + R.width) {
            row.push_back(RectTuple{P, nullptr, r});
            continue;
        }
        row.push_back(RectTuple{E, nullptr, R});
        R = r;
        E = P;
        C = cls;
        if (r.y != K) K = util::toInt32(r.y);
    }
    // The loop stores a run only when another one starts, so the last run is stored here; list is
    // not empty, so there is one.
    rows[K].push_back(RectTuple{E, nullptr, R});

    std::vector<int32_t> keys;
    for (const auto& [k, row] : rows) keys.push_back(k);
    rectTuples.emplace();
    const size_t n = keys.size();
    for (size_t j = 0; j < n; ++j) {
        auto& row = rows[keys[j]];
        for (size_t i = 0; i < row.size(); ++i) {
            // Entries already swallowed by a column from a higher row are empty.
            if (!row[i] || !row[i]->rect) continue;
            RectTuple& T = *row[i];
            for (size_t m = j + 1; m < n; ++m) {
                // Worked out anew for each row because T may have grown. For a column from 0 to
                // 64, row 64 is still tried, but an unjoined row 96 ends the search: the keys
                // ascend, so later rows lie further down.
                int32_t bottom = util::toInt32(T.rect->y + T.rect->height);
                bool joined = mergeCol(T, rows[keys[m]]);
                if (!joined && keys[m] > bottom) break;
            }
            rectTuples->push_back(T);
        }
    }
}

// Only an equal x, width and class can continue a column, and at most one entry is joined per
// call. A column from 0 to 32 meeting a rectangle at y 32 of height 32 becomes 64 high; one that
// starts below the column's bottom is passed over.
bool CollisionMerger::mergeCol(RectTuple& tuple, std::vector<std::optional<RectTuple>>& row) {
    if (!tuple.rect || !tuple.entity) return false;
    for (auto& entry : row) {
        if (!entry || !entry->rect || !entry->entity) continue;
        auto& t = *tuple.rect;
        const auto& u = *entry->rect;
        if (u.x != t.x || u.width != t.width || entry->entity->entityClass != tuple.entity->entityClass) continue;
        double b = t.y + t.height;
        if (b == u.y)
            t.height += u.height;
        else if (b > u.y)
            // Overlapping: the column ends at the further of the two bottoms,
            // so a shorter rectangle joining it never shortens it.
            t.height = std::max(b, u.y + u.height) - t.y;
        else
            continue;
        // Emptied so that mergeRects does not emit the same rectangle again as a column of its
        // own.
        entry.reset();
        return true;
    }
    return false;
}

void CollisionMerger::addCollisions() {
    if (!rectTuples || rectTuples->empty()) return;
    // May be null; the bodies are then still made and stored, but belong to no space.
    auto target = targetSpace();
    for (auto& T : *rectTuples) {
        if (!T.rect) {
            LOG("Error! null rectangle collision found for entity:", T.entity ? T.entity->toString() : "null");
            continue;
        }
        const auto& r = *T.rect;
        // Written as negated comparisons so that a size that is not a number is refused too.
        if (!(r.width >= 1) || !(r.height >= 1)) {
            LOG("Error! degenerate rect found, ignoring w:", r.width, " h:", r.height);
            continue;
        }
        if (!T.entity || !T.entity->entityClass) continue;
        const auto& C = *T.entity->entityClass;
        // Follows the formula of classMaterial in NapeSim.cpp, so change both together or merged
        // tiles will behave differently from single ones. Friction 0.5 gives 0.5, 1 and 0.0005.
        physics::Material material(C.restitution * NapeSim::BOUNCE_FACTOR, C.friction, 2 * C.friction,
                                   std::max(0.1, C.density), C.friction * 0.001);
        auto shape = physics::Polygon::create(physics::Polygon::rect(r.x, r.y, r.width, r.height), material);
        if (!shape) continue;
        auto body = physics::Body::create(physics::BodyType::STATIC);
        body->addCbType(NapeSim::collisionAny);
        body->addCbType(C.collisionType);
        // Carries the types of the ancestor classes too, so a listener on a parent class also
        // matches this collider.
        for (auto p = C.parent.lock(); p; p = p->parent.lock()) body->addCbType(p->collisionType);
        // The object that started the run stands for the whole collider, so entityOf returns it
        // for a hit on any part.
        NapeSim::setEntity(*body, T.entity);
        body->addShape(shape);
        if (target) body->set_space(target);
        T.body = body;
    }
}

}  // namespace sim
