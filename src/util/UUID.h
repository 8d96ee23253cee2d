#pragma once
// Identifiers: 16-digit text ids for behaviour nodes and peers, and negative
// integer ids for objects made while the game runs (stored objects have
// positive ids from the back end, unsaved editor objects 0).

#include <cstdint>
#include <functional>
#include <string>

namespace util {

class UUID {
public:
    // Milliseconds since 1970 and a uniform source in [0, 1); both replaceable
    // so ids can be predicted in tests.
    static std::function<double()> clock;
    static std::function<double()> random;

    // Eight hex digits of the clock's low 32 bits, then eight random digits of
    // which the seventh is always "4".
    static std::string uuid();

    // -2, -3, -4, ... for the whole run; -1 is never handed out, nor an id
    // that `taken` says is in use (an object that kept the name another
    // player gave it).
    static int32_t nextTransientId();
    static std::function<bool(int32_t)> taken;

    // Restores the counter and the default clock and random source (tests).
    static void resetForTests();

private:
    static int32_t id;
};

}  // namespace util
