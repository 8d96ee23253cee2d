#pragma once
// Surface and mass numbers of a shape. Box2D knows one friction and one
// restitution per fixture; this layer mixes two materials itself at every contact:
// friction is the geometric mean of the dynamic frictions, restitution the mean of
// the elasticities clamped to [0, 1] (an elasticity above 1 is kept on the shape,
// so a bouncy shape against a dead floor still bounces, but no contact gains
// energy). Static and rolling friction are kept and readable; Box2D has no use
// for them.

namespace physics {

struct Material {
    double elasticity = 0.0;
    double dynamicFriction = 1.0;
    double staticFriction = 2.0;
    double density = 1.0;
    double rollingFriction = 0.001;

    Material() = default;
    Material(double e, double dyn, double stat, double dens, double roll)
        : elasticity(e), dynamicFriction(dyn), staticFriction(stat), density(dens), rollingFriction(roll) {}

    bool operator==(const Material&) const = default;

    // Negative or non-finite frictions and densities become 0, elasticity NaN
    // becomes 0; Box2D asserts on such values.
    Material sanitized() const;

    static double mixFriction(double a, double b);
    static double mixElasticity(double a, double b);
};

}  // namespace physics
