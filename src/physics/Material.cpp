/*
 * Cleans material numbers and mixes the friction and elasticity of two surfaces, so that no result
 * is NaN.
 */
#include "physics/Material.h"

#include <algorithm>
#include <cmath>

namespace physics {

namespace {
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }
}  // namespace

Material Material::sanitized() const {
    Material m = *this;
    m.dynamicFriction = nonNegative(dynamicFriction);
    m.staticFriction = nonNegative(staticFriction);
    m.density = nonNegative(density);
    m.rollingFriction = nonNegative(rollingFriction);
    // Infinity and values outside [0, 1] stay; mixElasticity clamps the mean, so 1.8 against 0
    // gives 0.9 and infinity against 0 gives 1.
    m.elasticity = std::isnan(elasticity) ? 0.0 : elasticity;
    return m;
}

double Material::mixFriction(double a, double b) { return std::sqrt(nonNegative(a) * nonNegative(b)); }

double Material::mixElasticity(double a, double b) {
    double e = (a + b) / 2;
    if (std::isnan(e)) return 0.0;
    return std::clamp(e, 0.0, 1.0);
}

}  // namespace physics
