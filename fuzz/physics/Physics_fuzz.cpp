// Drives a space with arbitrary operations and values (NaN, infinities, huge and
// tiny numbers, degenerate outlines, traced bitmaps): nothing may reach a Box2D
// assertion, crash or hang.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <memory>
#include <vector>

#include "physics/AlphaIso.h"
#include "physics/Body.h"
#include "physics/Circle.h"
#include "physics/OutlineTracer.h"
#include "physics/Polygon.h"
#include "physics/Space.h"
#include "util/Log.h"

using namespace physics;

namespace {

// Half of the picks (4 to 7) give an ordinary value within 500 of zero, so that enough operations
// build shapes that really meet; the rest are the extremes. When the input has run out, the
// provider returns the low end of a range, so the pick is 0 and each further number is NaN.
double number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return std::nan("");
        case 1: return in.ConsumeBool() ? INFINITY : -INFINITY;
        case 2: return in.ConsumeFloatingPoint<double>();
        case 3: return in.ConsumeFloatingPointInRange<double>(-1e-6, 1e-6);
        default: return in.ConsumeFloatingPointInRange<double>(-500, 500);
    }
}

Vec2 vec(FuzzedDataProvider& in) {
    // Drawn in a statement of its own, so x takes its bytes before y.
    double x = number(in);
    return {x, number(in)};
}

}  // namespace

// It checks no results itself: an input fails only by crashing, tripping an assertion or
// sanitizer, or running too long. All choices come from the input, so the same bytes replay the
// same operations.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    util::log::setSink([](const std::string&) {});
    FuzzedDataProvider in(data, size);
    // The first space has ordinary gravity so that bodies fall and touch; the second may start
    // with NaN or infinite gravity.
    std::vector<std::shared_ptr<Space>> spaces{Space::create({0, 300}), Space::create(vec(in))};
    // Holds its own reference to each body, so one that is in no space, or was taken out of it,
    // can still be picked later.
    std::vector<std::shared_ptr<Body>> bodies;
    CbType type = CbType::create();
    int events = 0;
    // Only these two starting spaces get listeners; a space made later by operation 15 has none.
    for (auto& s : spaces) {
        s->addListener(InteractionListener::create(CbEvent::BEGIN, InteractionType::ANY, type, CbType::ANY_BODY(),
                                                   [&](const InteractionCallback& cb) {
                                                       // Counted over both spaces: the 3rd, 6th, 9th event
                                                       // and so on takes the second body out of its space
                                                       // from inside the callback.
                                                       ++events;
                                                       if (events % 3 == 0) cb.int2->set_space(nullptr);
                                                   }));
        s->addListener(PreListener::create(InteractionType::COLLISION, type, CbType::ANY_BODY(), [&](PreCallback& cb) {
            // Contacts draw from the same input while a step runs, so the bytes a step uses depend
            // on how many there are. With none left, friction is NaN and the contact is ignored.
            cb.arbiter.dynamicFriction = number(in);
            cb.int1->set_position(cb.int1->get_position() + Vec2(0, -1));
            return in.ConsumeBool() ? PreFlag::ACCEPT : PreFlag::IGNORE;
        }));
    }
    // Null until a first body exists, so callers test the result. Without the empty check, size()
    // - 1 would wrap round to the largest size_t and the index would run past the vector.
    auto pick = [&]() -> std::shared_ptr<Body> {
        if (bodies.empty()) return nullptr;
        return bodies[in.ConsumeIntegralInRange<size_t>(0, bodies.size() - 1)];
    };
    // At most 64 operations, which bounds the run. One that starts on the last bytes still
    // completes, with low ends and NaN for what it lacks.
    for (int op = 0; op < 64 && in.remaining_bytes() > 0; ++op) {
        switch (in.ConsumeIntegralInRange<int>(0, 15)) {
            case 0: {
                auto b = Body::create(static_cast<BodyType>(in.ConsumeIntegralInRange<int>(0, 2)), vec(in));
                // Only tagged bodies can set off the listeners above.
                if (in.ConsumeBool()) b->addCbType(type);
                bodies.push_back(b);
                break;
            }
            case 1: {
                auto b = pick();
                if (!b) break;
                // From no vertices at all to 14, past Box2D's default limit of eight per polygon;
                // the points may also repeat or cross.
                std::vector<Vec2> verts(in.ConsumeIntegralInRange<size_t>(0, 14));
                for (auto& v : verts) v = vec(in);
                b->addShape(Polygon::create(verts));
                break;
            }
            case 2:
                if (auto b = pick()) b->addShape(Circle::create(number(in), vec(in)));
                break;
            case 3:
                // May also hand a body straight from one space to the other, or take out one that
                // is in none.
                if (auto b = pick()) b->set_space(in.ConsumeBool() ? spaces[in.ConsumeIntegralInRange(0, 1)] : nullptr);
                break;
            case 4:
                spaces[in.ConsumeIntegralInRange(0, 1)]->step(in.ConsumeBool() ? 1.0 / 60 : number(in));
                break;
            case 5:
                if (auto b = pick()) b->set_position(vec(in));
                break;
            case 6:
                if (auto b = pick()) {
                    b->set_velocity(vec(in));
                    b->set_angularVel(number(in));
                    b->set_rotation(number(in));
                }
                break;
            case 7:
                if (auto b = pick()) b->set_type(static_cast<BodyType>(in.ConsumeIntegralInRange<int>(0, 2)));
                break;
            case 8:
                if (auto b = pick()) {
                    // Argument order is unspecified in C++, so the first factor is drawn
                    // beforehand. The two differ in general, and either may be negative or nearly
                    // zero.
                    double fx = number(in);
                    b->scaleShapes(fx, number(in));
                    b->translateShapes(vec(in));
                    b->rotateShapes(number(in));
                }
                break;
            case 9:
                if (auto b = pick()) {
                    b->applyImpulse(vec(in));
                    b->applyForce(vec(in));
                    b->applyAngularImpulse(number(in));
                }
                break;
            case 10: {
                std::vector<RayResult> hits;
                Ray ray{vec(in), vec(in), number(in)};
                spaces[in.ConsumeIntegralInRange(0, 1)]->rayMultiCast(ray, hits);
                break;
            }
            case 11: {
                std::vector<std::shared_ptr<Body>> out;
                auto& s = spaces[in.ConsumeIntegralInRange(0, 1)];
                s->bodiesInCircle(vec(in), number(in), in.ConsumeBool(), out);
                // The corners are drawn independently and left unsorted, so the second may lie
                // left of or above the first.
                Vec2 p = vec(in), q = vec(in);
                s->bodiesInAABB(AABB(p.x, p.y, q.x, q.y), in.ConsumeBool(), in.ConsumeBool(), out);
                s->bodiesUnderPoint(vec(in), out);
                break;
            }
            case 12:
                if (auto b = pick()) {
                    b->setShapeMaterials(Material(number(in), number(in), number(in), number(in), number(in)));
                    b->set_gravityScale(number(in));
                    b->set_allowRotation(in.ConsumeBool());
                    b->set_isBullet(in.ConsumeBool());
                }
                break;
            case 13: {
                int w = in.ConsumeIntegralInRange(0, 24), h = in.ConsumeIntegralInRange(0, 24);
                // At most 24 x 24 = 576 pixels; a zero width or height gives an empty vector.
                std::vector<uint32_t> px(static_cast<size_t>(w * h));
                for (auto& p : px) p = in.ConsumeBool() ? 0xFF000000u : 0u;
                AlphaIso iso(PixelView(w, h, px.data()), number(in));
                // Kept out of number() on purpose of size: at 0.5 a 24 pixel side is 48 cells,
                // while a value near zero would give an enormous grid.
                Vec2 cell(in.ConsumeFloatingPointInRange<double>(0.5, 8), in.ConsumeFloatingPointInRange<double>(0.5, 8));
                auto result = OutlineTracer::trace(iso, iso.bounds, cell, in.ConsumeIntegralInRange(0, 4), number(in));
                auto b = Body::create();
                // All pieces go on one body; with no pieces it enters the space without shapes.
                for (auto& piece : result.pieces) b->addShape(Polygon::create(piece.vertices()));
                b->set_space(spaces[0]);
                bodies.push_back(b);
                break;
            }
            case 14:
                // The bodies stay in the list, so later operations still reach them after the
                // clear.
                spaces[in.ConsumeIntegralInRange(0, 1)]->clear();
                break;
            case 15: {
                // A reference, so the assignment below replaces the entry in the list and later
                // operations use the new space.
                auto& s = spaces[in.ConsumeIntegralInRange(0, 1)];
                s->set_gravity(vec(in));
                s->set_worldLinearDrag(number(in));
                s->set_worldAngularDrag(number(in));
                if (in.ConsumeBool()) s = Space::create(vec(in));
                break;
            }
        }
    }
    util::log::setSink({});
    return 0;
}
