#pragma once
// A colour as one 32-bit ARGB integer (alpha in the top byte). It converts to
// and from its plain integer freely; every operation is a pure function of it.

#include <cstdint>
#include <string_view>

namespace util {

class Color {
public:
    static constexpr uint32_t TRANSPARENT = 0x00000000;
    static constexpr uint32_t BLACK = 0xFF000000;
    static constexpr uint32_t WHITE = 0xFFFFFFFF;
    static constexpr uint32_t RED = 0xFFFF0000;
    static constexpr uint32_t GREEN = 0xFF00FF00;
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr uint32_t CYAN = 0xFF00FFFF;
    static constexpr uint32_t MAGENTA = 0xFFFF00FF;
    static constexpr uint32_t YELLOW = 0xFFFFFF00;

    constexpr Color() = default;
    constexpr Color(uint32_t argb) : _value(argb) {}
    constexpr operator uint32_t() const { return _value; }
    // Read as a signed integer an opaque colour is negative (WHITE is -1).
    constexpr int32_t toInt() const { return static_cast<int32_t>(_value); }

    static constexpr Color _new(uint32_t argb) { return Color(argb); }

    // "0x" or "0X" then hex digits; otherwise a decimal integer after leading
    // white space, with an optional sign. Reading stops at the first other
    // character; no digits, or a missing text, give 0. The low 32 bits of the
    // number read are the colour.
    static Color fromString(std::string_view text);
    static Color fromString(const char* text) { return text ? fromString(std::string_view(text)) : Color(); }

    // Channels are neither clamped nor masked: out-of-range values run into
    // their neighbours.
    static constexpr Color fromARGBi(int32_t a, int32_t r, int32_t g, int32_t b) {
        return Color((static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
                     (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b));
    }
    // Each fraction times 255, truncated toward zero (0.5 gives 127).
    static Color fromARGBf(double a, double r, double g, double b);

    constexpr int32_t get_ai() const { return static_cast<int32_t>(_value >> 24); }
    constexpr int32_t get_ri() const { return static_cast<int32_t>((_value >> 16) & 0xFF); }
    constexpr int32_t get_gi() const { return static_cast<int32_t>((_value >> 8) & 0xFF); }
    constexpr int32_t get_bi() const { return static_cast<int32_t>(_value & 0xFF); }

    // Integer setters keep the low 8 bits of the value, so one channel never
    // spills into another.
    int32_t set_ai(int32_t v) { return setChannel(24, v); }
    int32_t set_ri(int32_t v) { return setChannel(16, v); }
    int32_t set_gi(int32_t v) { return setChannel(8, v); }
    int32_t set_bi(int32_t v) { return setChannel(0, v); }

    double get_af() const { return get_ai() / 255.0; }
    double get_rf() const { return get_ri() / 255.0; }
    double get_gf() const { return get_gi() / 255.0; }
    double get_bf() const { return get_bi() / 255.0; }

    // Rebuilt through fromARGBf; the other channels come back exactly.
    double set_af(double v);
    double set_rf(double v);
    double set_gf(double v);
    double set_bf(double v);

private:
    int32_t setChannel(int shift, int32_t v) {
        _value = (_value & ~(0xFFu << shift)) | ((static_cast<uint32_t>(v) & 0xFFu) << shift);
        return v;
    }

    uint32_t _value = 0;
};

}  // namespace util
