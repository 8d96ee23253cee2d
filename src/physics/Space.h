#pragma once
// A simulated space: gravity, global drag, the bodies in it and the listeners
// on it. Interaction, sleep and wake events are collected during a step and
// delivered after it, in the order they arose; pre-collision handlers run inside
// the step. Queries read the space as the last step left it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "physics/AABB.h"
#include "physics/BodyListener.h"
#include "physics/InteractionFilter.h"
#include "physics/InteractionListener.h"
#include "physics/PreListener.h"
#include "physics/Ray.h"
#include "physics/Vec2.h"

class b2World;
class b2Contact;
class b2Fixture;

namespace physics {

class Body;
class ContactRelay;

class Space : public std::enable_shared_from_this<Space> {
public:
    // Gravity in px/s^2.
    static std::shared_ptr<Space> create(Vec2 gravity = {});
    ~Space();
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    Vec2 get_gravity() const { return _gravity; }
    void set_gravity(Vec2 gravity);
    // Drag of every body in the space (a velocity loss rate per second, >= 0).
    double get_worldLinearDrag() const { return _linearDrag; }
    void set_worldLinearDrag(double drag);
    double get_worldAngularDrag() const { return _angularDrag; }
    void set_worldAngularDrag(double drag);

    // Advances the space by dt seconds (cut into sub-steps of at most 1/30 s),
    // then applies held-back changes and delivers the collected events. A dt that
    // is negative or not a number is refused; 0 only updates contacts.
    void step(double dt, int velocityIterations = 10, int positionIterations = 10);
    // Total simulated time, in seconds.
    double elapsed() const { return _elapsed; }
    // Every body leaves the space, keeping its state; no events are raised.
    void clear();
    // The bodies in the space, in the order they joined.
    const std::vector<std::shared_ptr<Body>>& bodies() const { return _bodies; }

    void addListener(const std::shared_ptr<Listener>& listener);
    void removeListener(const std::shared_ptr<Listener>& listener);
    bool hasListener(const std::shared_ptr<Listener>& listener) const;

    // Every shape the ray crosses, nearest first (equal distances by body age);
    // shapes containing the origin are skipped, sensors are included. Returns the
    // failure text for a ray with values that are not numbers or no direction.
    std::optional<std::string> rayMultiCast(const Ray& ray, std::vector<RayResult>& out,
                                            const InteractionFilter* filter = nullptr) const;
    // The nearest crossing, if any (same rules).
    std::optional<RayResult> rayCast(const Ray& ray, const InteractionFilter* filter = nullptr) const;

    // Bodies with a shape overlapping the circle (containment: every shape lies
    // inside it), by body age.
    void bodiesInCircle(Vec2 centre, double radius, bool containment, std::vector<std::shared_ptr<Body>>& out,
                        const InteractionFilter* filter = nullptr) const;
    // Bodies overlapping the box: with strict, by exact shape; otherwise by the
    // shapes' boxes. Containment asks every shape to lie inside the box.
    void bodiesInAABB(const AABB& box, bool containment, bool strict, std::vector<std::shared_ptr<Body>>& out,
                      const InteractionFilter* filter = nullptr) const;
    // Bodies with a shape containing the point.
    void bodiesUnderPoint(Vec2 point, std::vector<std::shared_ptr<Body>>& out,
                          const InteractionFilter* filter = nullptr) const;

    // True while Box2D is inside a step: body changes wait until it ends.
    bool locked() const { return _locked; }

    // Most touching pairs the space keeps at once. Thousands of overlapping
    // bodies would otherwise ask for millions of contacts: minutes per step and
    // gigabytes of memory. Past it, new pairs pass through each other (one log
    // line per space) until contacts end.
    static constexpr int MAX_CONTACTS = 20000;
    // The number of contacts now.
    int contactCount() const;

    // Texts of the refusals.
    static constexpr const char* NAN_VEC_ERROR = "Error: Vec2 components cannot be NaN";
    static constexpr const char* NAN_DISTANCE_ERROR = "Error: maxDistance cannot be NaN";
    static constexpr const char* ZERO_RAY_ERROR = "Error: Ray direction cannot be zero-length";

private:
    explicit Space(Vec2 gravity);
    friend class Body;
    friend class Shape;
    friend class ContactRelay;

    struct PairState {
        std::weak_ptr<Body> a, b;  // a is the older body
        int collisions = 0;
        int sensors = 0;
        uint64_t begunInStep = 0;  // the step in which the pair last began
    };
    struct PendingInteraction {
        CbEvent event;
        InteractionType kind;
        std::shared_ptr<Body> a, b;
    };
    struct PendingBody {
        CbEvent event;
        std::shared_ptr<Body> body;
    };

    b2World& world() { return *_world; }
    void join(const std::shared_ptr<Body>& body);
    void leave(Body& body, bool raiseEvents);
    void defer(std::function<void()> change);
    // Delivers queued events unless a step or a delivery is already running.
    void deliver();

    void contactChanged(b2Contact* contact, bool begin);
    void preSolve(b2Contact* contact);
    void postSolve(b2Contact* contact);
    bool impactAtStart(b2Contact* contact) const;
    bool shouldCollide(b2Fixture* a, b2Fixture* b) const;
    void queueOngoing();
    void scanSleep();
    template <class L>
    std::vector<std::shared_ptr<L>> snapshot(CbEvent event) const;

    Vec2 _gravity;
    double _linearDrag = 0;
    double _angularDrag = 0;
    double _elapsed = 0;
    std::unique_ptr<ContactRelay> _relay;
    std::unique_ptr<b2World> _world;
    std::vector<std::shared_ptr<Body>> _bodies;
    std::vector<std::shared_ptr<Listener>> _listeners;
    uint64_t _listenerOrder = 0;
    bool _hasPreListeners = false;

    std::map<std::pair<uint64_t, uint64_t>, PairState> _pairs;
    uint64_t _stepCount = 0;  // steps taken, the first being 1
    std::vector<PendingInteraction> _pendingInteractions;
    std::vector<PendingBody> _pendingBodies;
    std::vector<std::function<void()>> _deferred;
    // Length of the slice being stepped, in seconds.
    float _slice = 0;
    // The thinnest half-width of any dynamic body in the space, in metres.
    float _thinnestDynamic = 0;
    // Where Box2D is within a slice: its collision pass comes first, then the
    // solve reports each contact (and the continuous pass follows).
    enum class SlicePhase { COLLIDE, SOLVE };
    SlicePhase _phase = SlicePhase::COLLIDE;
    // Contacts the continuous pass must see at the slice's start (sorted once
    // the solve begins).
    std::vector<b2Contact*> _pressed;
    // Contacts left out of the current slice's continuous pass; enabled
    // again when the slice ends (Box2D destroys none before then).
    std::vector<b2Contact*> _optedOut;
    bool _locked = false;
    bool _delivering = false;
    bool _silent = false;  // no events while clearing or closing down
    mutable bool _contactLimitLogged = false;
};

}  // namespace physics
