/*
 * Builds text ids from a clock and a random source, and counts integer ids downwards. Both
 * sources, the counter and the `taken` test are static and unlocked, so the whole process shares
 * them until resetForTests puts back their starting values.
 */
#include "util/UUID.h"

#include <chrono>
#include <cmath>
#include <random>

#include "util/Numbers.h"

namespace util {

namespace {

double systemMillis() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double defaultRandom() {
    static std::mt19937_64 engine{std::random_device{}()};
    static std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(engine);
}

constexpr char HEX[] = "0123456789ABCDEF";

}  // namespace

std::function<double()> UUID::clock = systemMillis;
std::function<double()> UUID::random = defaultRandom;
int32_t UUID::id = -1;
std::function<bool(int32_t)> UUID::taken;

std::string UUID::uuid() {
    std::string out(16, '0');
    auto n = static_cast<uint32_t>(toInt32Checked(clock()));
    for (int i = 7; i >= 0; --i) {
        out[i] = HEX[n & 0xF];
        n >>= 4;
    }
    for (int i = 8; i < 16; ++i) {
        if (i == 14) {
            out[i] = '4';
            continue;
        }
        double r = random();
        // A source that strays outside [0, 1) must still give one hex digit.
        if (!(r >= 0.0) || r >= 1.0) r = 0.0;
        // Flipping bit 3 still maps the 16 steps one to one onto the hex digits: r = 0 gives 0 ^
        // 8, digit "8", and r = 0.5 gives 8 ^ 8, digit "0".
        int digit = static_cast<int>(std::trunc(r * 16)) ^ 8;
        out[i] = HEX[digit & 0xF];
    }
    return out;
}

int32_t UUID::nextTransientId() {
    do {
        // Stepping before testing skips the starting -1, so the first candidate is -2.
        id = wrapSub(id, 1);
    } while (taken && taken(id));
    return id;
}

void UUID::resetForTests() {
    id = -1;
    taken = nullptr;
    clock = systemMillis;
    random = defaultRandom;
}

}  // namespace util
