#include "physics/InteractionGroup.h"

namespace physics {

std::shared_ptr<InteractionGroup> InteractionGroup::create(bool ignore, std::shared_ptr<InteractionGroup> parent) {
    auto g = std::make_shared<InteractionGroup>();
    g->ignore = ignore;
    g->parent = std::move(parent);
    return g;
}

bool InteractionGroup::allows(const InteractionGroup* a, const InteractionGroup* b) {
    // Group chains are short; a nested walk costs less than building a set. The
    // depth cap keeps a group made its own ancestor from hanging the step.
    constexpr int MAX_DEPTH = 64;
    int da = 0;
    for (const InteractionGroup* ga = a; ga && da < MAX_DEPTH; ga = ga->parent.get(), ++da) {
        int db = 0;
        for (const InteractionGroup* gb = b; gb && db < MAX_DEPTH; gb = gb->parent.get(), ++db) {
            if (ga == gb) return !ga->ignore;
        }
    }
    return true;
}

}  // namespace physics
