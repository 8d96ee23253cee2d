#pragma once
// A pair of whole numbers read either as x and y or as width and height: x and
// w are one stored value, as are y and h.

#include <cstdint>
#include <string>

namespace math {

class Size {
public:
    Size(int32_t x = 0, int32_t y = 0) : _x(x), _y(y) {}

    int32_t get_x() const { return _x; }
    int32_t set_x(int32_t v) { return _x = v; }
    int32_t get_w() const { return _x; }
    int32_t set_w(int32_t v) { return _x = v; }
    int32_t get_y() const { return _y; }
    int32_t set_y(int32_t v) { return _y = v; }
    int32_t get_h() const { return _y; }
    int32_t set_h(int32_t v) { return _y = v; }

    bool equals(int32_t a, int32_t b) const { return _x == a && _y == b; }
    void update(int32_t a, int32_t b) {
        _x = a;
        _y = b;
    }

    std::string toString() const;

private:
    int32_t _x;
    int32_t _y;
};

}  // namespace math
