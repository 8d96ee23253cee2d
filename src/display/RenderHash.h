#pragma once
// A running hash of everything a frame draws from: transforms, alpha, colour,
// blend modes, filters and each object's content versions. Equal hashes on two
// frames mean the second would draw the same pixels, so the stage skips it.
// Content that redraws on its own every frame (time-driven effects) sets
// `changing`, and the hash then never repeats.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "display/ColorTransform.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"

namespace display {

// A number no other caller gets: identifies drawn things whose own version
// counters start again at zero (a display object, a bitmap, a tileset).
inline uint64_t newDrawSerial() {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

struct RenderHash {
    uint64_t value = 0x9E3779B97F4A7C15ULL;
    bool changing = false;

    void add(uint64_t v) {
        value = (value ^ v) * 0xFF51AFD7ED558CCDULL;
        value ^= value >> 32;
    }
    // Folds many plain values at once: each is spread over the word on its own
    // (independent multiplies, so a long list of records hashes quickly), and
    // the sum goes in as one value. Changing any one value changes the result.
    template <size_t N>
    void addAll(const uint64_t (&words)[N]) {
        uint64_t sum = 0;
        for (size_t i = 0; i < N; ++i) {
            uint64_t w = words[i] ^ (words[i] >> 29);
            sum += w * (0x9E3779B97F4A7C15ULL + 2 * i);
        }
        add(sum);
    }
    static uint64_t bits(double d) {
        uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        return v;
    }
    void add(double d) {
        uint64_t v;
        std::memcpy(&v, &d, sizeof v);
        add(v);
    }
    void add(int v) { add(uint64_t(uint32_t(v))); }
    void add(bool v) { add(uint64_t(v ? 0xB1 : 0xB0)); }
    void add(const void* p) { add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void add(const std::string& s) { add(uint64_t(std::hash<std::string_view>{}(s))); }
    void add(const Rectangle& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void add(const Matrix& m) {
        add(m.a);
        add(m.b);
        add(m.c);
        add(m.d);
        add(m.tx);
        add(m.ty);
    }
    void add(const ColorTransform& ct) {
        for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                         ct.greenOffset, ct.blueOffset, ct.alphaOffset})
            add(v);
    }
};

}  // namespace display
