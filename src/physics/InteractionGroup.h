#pragma once
// Nested groups of shapes and bodies. Two shapes do not interact when the
// innermost group that contains both of them ignores interactions.

#include <memory>

namespace physics {

class InteractionGroup {
public:
    static std::shared_ptr<InteractionGroup> create(bool ignore = false,
                                                    std::shared_ptr<InteractionGroup> parent = nullptr);

    bool ignore = false;
    std::shared_ptr<InteractionGroup> parent;

    // Whether shapes in groups a and b may interact (either may be null).
    static bool allows(const InteractionGroup* a, const InteractionGroup* b);
};

}  // namespace physics
