/*
 * Numbers callback types upwards from 1, leaving 0 for ANY_BODY.
 */
#include "physics/CbType.h"

namespace physics {

CbType CbType::create() {
    static uint64_t next = 1;
    return CbType(next++);
}

CbType CbType::ANY_BODY() { return CbType(0); }

}  // namespace physics
