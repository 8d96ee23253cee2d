#pragma once
// Stand-in for the body of a placed object: position, rotation, scale, network
// correction and callback types kept as plain state, with no rigid-body
// simulation behind them. The physics-simulation layer replaces it.

#include <memory>

#include "core/IPhysics.h"

namespace physics {
class Body;
}

namespace core {

class NapePhysics : public IPhysics {
public:
    static constexpr double FORCE_SCALE = 27.3;

    NapePhysics(int32_t x, int32_t y);

    // The engine body when one was given; the plain state stands in otherwise.
    std::shared_ptr<physics::Body> body;
    math::Vector2D velocity;

    math::Vector2D position;
    int32_t rotation = 0;
    math::Vector2D scaleFactor{1, 1};
    bool active = true;
    bool cleaned = false;
    std::vector<physics::CbType> cbTypes;

    int32_t get_rot() override;
    void set_rot(int32_t degrees) override;
    void moveTo(double x, double y, bool flag = false) override;
    bool hasNetworkError() override { return networkError.x != 0 || networkError.y != 0; }
    void updateNetworkError() override;
    math::Vector2D get_pos() override;
    math::Vector2D get_fastPos() override;
    void scale(double sx, double sy) override;
    void set_active(bool value) override { active = value; }
    double set_velocityX(double v) override;
    double set_velocityY(double v) override;
    void getLinearVelocity(math::Vector2D& out) override;
    void addCbType(const physics::CbType& type) override { cbTypes.push_back(type); }
    void cleanup() override { cleaned = true; }

private:
    math::Vector2D _pos;
};

}  // namespace core
