#include "sim/CollisionMerger.h"

namespace sim {

std::map<int32_t, bool> CollisionMerger::blacklistedEntityIds;

}  // namespace sim
