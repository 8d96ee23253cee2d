#pragma once
// Mouse click trigger (being built).

#include <cstdint>

namespace logic::triggers {

class MouseClick {
public:
    // Remote clicks stored and not yet fired.
    static inline int32_t netClickEvents = 0;
};

}  // namespace logic::triggers
