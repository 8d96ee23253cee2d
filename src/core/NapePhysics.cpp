#include "core/NapePhysics.h"

#include <cmath>

#include "util/Log.h"

namespace core {

NapePhysics::NapePhysics(int32_t x, int32_t y) : position{double(x), double(y)}, _pos{double(x), double(y)} {}

void NapePhysics::moveTo(double x, double y, bool) {
    if (std::isnan(x) || std::isnan(y)) {
        LOG("ERROR - refusing to move body to x:", x, " y:", y);
        return;
    }
    position.reset(x, y);
}

void NapePhysics::updateNetworkError() {
    networkError.scale(0.5);
    if (std::fabs(networkError.x) < 0.5 && std::fabs(networkError.y) < 0.5) networkError.reset();
}

math::Vector2D NapePhysics::get_pos() {
    if (std::fabs(position.x - _pos.x) >= 1) _pos.x = position.x;
    if (std::fabs(position.y - _pos.y) >= 1) _pos.y = position.y;
    return _pos;
}

void NapePhysics::scale(double sx, double sy) { scaleFactor.reset(sx, sy); }

}  // namespace core
