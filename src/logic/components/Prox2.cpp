/*
 * Searches the physics space around an object for bodies whose objects match a target id or class,
 * and sends out the position of each hit. One input only stores a distance for the evaluating
 * object; the other runs the search with it. The search fills a buffer shared by all evaluations
 * of the node and returns how many entries count, so the hits are copied out before any output
 * fires. The mode flags decide whether the first, the nearest or all matches are returned.
 */
#include "logic/components/Prox2.h"

#include <algorithm>
#include <cmath>

#include "assets/Image.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/IPhysics.h"
#include "game/Level.h"
#include "game/Library.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "sim/NapeSim.h"
#include "appstate/Grid.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {

using P = Prox2;
// The two targets go through get and set functions instead of plain rows, because their setters
// also refresh the status and affect each other.
Node::Json getEntity(const Node& n) { return static_cast<const P&>(n).get_targetEntityId(); }
void setEntity(Node& n, const Node::Json& v) { static_cast<P&>(n).set_targetEntityId(util::loose::toInt(v)); }
Node::Json getProx2Class(const Node& n) { return static_cast<const P&>(n).get_targetClassId(); }
void setProx2Class(Node& n, const Node::Json& v) { static_cast<P&>(n).set_targetClassId(util::loose::toInt(v)); }

const Node::Setting prox2Settings[] = {{"targetEntityId", &getEntity, &setEntity},
                                  intRow<P, &P::threshold>("threshold"),
                                  {"targetClassId", &getProx2Class, &setProx2Class},
                                  flagRow<P, &P::nearestOnly>("nearestOnly"),
                                  flagRow<P, &P::firstObject>("firstObject"),
                                  flagRow<P, &P::allObjects>("allObjects"),
                                  flagRow<P, &P::contains>("contains"),
                                  intRow<P, &P::shape>("shape")};

// Null without a level or when its simulator is of another type; a search then finds nothing.
std::shared_ptr<sim::NapeSim> levelSim() {
    auto level = game::World::get_instance()->get_level();
    return level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr;
}

bool merged(const core::Entity::Ptr& e) {
    auto level = game::World::get_instance()->get_level();
    return level && level->simulator && level->simulator->collisionMerger &&
           level->simulator->collisionMerger->isMerged(e);
}

}  // namespace

std::shared_ptr<Prox2> Prox2::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<Prox2>(cls);
    n->name = "Proximity";
    n->iconName = "proximity.png";
    n->behaviorType = PATH;
    n->inputNames = {"dist", "check"};
    n->outputNames = {"x", "y"};
    n->setup(record, 2, 2);
    n->serializable(record, prox2Settings);
    resetOnToggleMode[n] = true;
    n->updateStatus();
    // One mode has to be set: without it a class search would find matches but store none and
    // return 0. The check follows the settings so that a saved mode wins.
    if (!n->firstObject && !n->nearestOnly && !n->allObjects) {
        LOG("Missing Prox state - default to firstObject");
        n->firstObject = true;
    }
    return n;
}

void Prox2::readSettings(const Json& record) {
    Node::readSettings(record);
    // The class setting read after the object setting cleared it; a saved
    // object target is kept as saved.
    if (record.is_object() && record.contains("targetEntityId"))
        set_targetEntityId(util::loose::toInt(record["targetEntityId"]));
}

// Ids of 0 or less mean no object target and are not entered in the merger's static table.
int32_t Prox2::set_targetEntityId(int32_t id) {
    _targetEntityId = id;
    if (id > 0) sim::CollisionMerger::blacklistedEntityIds[id] = true;
    updateStatus();
    return id;
}

int32_t Prox2::set_targetClassId(int32_t id) {
    // A class target replaces the object target. Were the id kept, checkProx would go on matching
    // it and stop at the first match.
    _targetEntityId = 0;
    _targetClassId = id;
    updateStatus();
    return id;
}

void Prox2::updateStatus() {
    auto library = game::World::get_instance()->library;
    auto cls = library ? library->byId(_targetClassId) : nullptr;
    // The status names the target class only; without a library or a matching class it is empty.
    set_status(cls ? cls->get_name().value_or("") : std::string());
}

// Accepts an object that has its own body or is merged, so a true result alone does not mean that
// physics can be dereferenced.
bool Prox2::validateTarget(const EntityPtr& e) const {
    if (!e) return false;
    return e->physics != nullptr || merged(e);
}

void Prox2::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    if (!entity) {
        endProfile();
        return;
    }
    if (index == 0) {
        // The distance is at least 1, so 0.2 is stored as 1. A signal without a value stores 0,
        // which still counts as a stored distance and overrides the threshold setting.
        thresholds[entity->get_id()] = value ? util::toInt32Checked(std::max(1.0, *value)) : 0;
        endProfile();
        return;
    }
    auto it = thresholds.find(entity->get_id());
    // The setting applies only to objects that have not received a distance since the last reset.
    int32_t d = it != thresholds.end() ? it->second : std::max(1, threshold);
    int32_t n = checkProx(entity, targetObjects, d);
    if (n < 1) {
        endProfile();
        return;
    }
    // Nodes behind the outputs may search again: walk our own copy.
    std::vector<EntityPtr> found(targetObjects.begin(), targetObjects.begin() + n);
    // The buffer keeps its room but holds no object between searches.
    std::fill(targetObjects.begin(), targetObjects.end(), nullptr);
    for (const auto& t : found) {
        double x, y;
        // Has to be tested before validateTarget, which also accepts merged objects: the branch
        // behind it reads physics, and a merged object may have none.
        if (merged(t)) {
            auto image = t->entityClass ? t->entityClass->get_image() : nullptr;
            x = t->displayPos.x + (image ? image->bounds.x : 0);
            y = t->displayPos.y + (image ? image->bounds.y : 0);
        } else if (validateTarget(t)) {
            auto pos = t->physics->get_pos();
            x = pos.x;
            y = pos.y;
        } else {
            continue;
        }
        // Each hit fires x and then y before the next hit is handled, so three hits give six
        // output signals.
        evaluateOutputs(entity, 0, double(util::toInt32Checked(x)), std::nullopt, nullptr);
        evaluateOutputs(entity, 1, double(util::toInt32Checked(y)), std::nullopt, nullptr);
    }
}

// Returns how many entries at the start of out are hits. The vector only grows here, so its size
// is no measure of the result. The entity must not be null.
int32_t Prox2::checkProx(const EntityPtr& entity, std::vector<EntityPtr>& out, int32_t d) {
    bodyList.clear();
    auto sim = levelSim();
    if (!sim || !sim->space) return 0;
    auto o = entity->get_fastOrigin();
    if (shape == CIRCLE) {
        sim->space->bodiesInCircle(physics::Vec2{o.x, o.y}, d, contains, bodyList);
    } else if (shape == BOX) {
        // A square centred on the origin with half-side d: origin (100, 50) and d = 20 give corner
        // (80, 30) and sides of 40.
        sampleAABB = physics::AABB(o.x - d, o.y - d, 2.0 * d, 2.0 * d);
        sim->space->bodiesInAABB(sampleAABB, contains, true, bodyList);
    } else {
        LOG("ERROR - unknown proximity shape found:", shape);
        return 0;
    }
    int32_t n = 0;
    double best = 2147483647;
    for (const auto& body : bodyList) {
        auto c = body ? sim::NapeSim::entityOf(*body) : nullptr;
        // Leaves out the searching object itself, which would otherwise match a search for its own
        // class and be the nearest at distance 0.
        if (!c || !c->entityClass || c == entity) continue;
        const auto& cls = *c->entityClass;
        // Either target is enough, and 0 means not set. Objects of classes that inherit from the
        // target class match too.
        bool match = (_targetEntityId > 0 && _targetEntityId == c->get_id()) ||
                     (_targetClassId > 0 && (cls.get_id() == _targetClassId || cls.inheritsFrom(_targetClassId)));
        if (!match) continue;
        if (out.size() < size_t(n) + 1) out.resize(size_t(n) + 1);
        // An object target ends the search at its first match whatever the mode flags say. First
        // means the order in which the space listed the bodies, not the closest.
        if (firstObject || _targetEntityId > 0) {
            out[0] = c;
            return 1;
        }
        if (nearestOnly) {
            auto a = entity->get_origin();
            auto b = c->get_origin();
            double dist = std::hypot(a.x - b.x, a.y - b.y);
            // The strict comparison keeps the earlier of two equal distances: 50, 30, 30 ends with
            // the second match. Each better one overwrites entry 0, so n stays 1.
            if (dist < best) {
                out[0] = c;
                best = dist;
                n = 1;
            }
        } else if (allObjects) {
            out[size_t(n)] = c;
            ++n;
        }
    }
    return n;
}

// Forgets the distances received by signal, so searches use the threshold setting until new ones
// arrive.
void Prox2::reset(bool) { thresholds.clear(); }

void Prox2::cleanup(Json* removedNodes, Json* removedLinks) {
    Node::cleanup(removedNodes, removedLinks);
    Grid::set_proximitySize(0);
}

void Prox2::resetEntity(const EntityPtr& entity) {
    // Erasing an id that has no entry does nothing, so objects that never received a distance need
    // no test.
    if (entity) thresholds.erase(entity->get_id());
}

}  // namespace logic::components
