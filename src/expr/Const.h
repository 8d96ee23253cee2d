#pragma once
// A literal constant of the expression tree: a 32-bit integer, a double or a text.

#include <cstdint>
#include <string>

namespace expr {

struct Const {
    enum class Kind : uint8_t { CInt = 0, CFloat = 1, CString = 2 };

    Kind kind = Kind::CInt;
    int32_t i = 0;
    double f = 0;
    std::string s;

    static Const CInt(int32_t v) {
        Const c;
        c.kind = Kind::CInt;
        c.i = v;
        return c;
    }
    static Const CFloat(double v) {
        Const c;
        c.kind = Kind::CFloat;
        c.f = v;
        return c;
    }
    static Const CString(std::string v) {
        Const c;
        c.kind = Kind::CString;
        c.s = std::move(v);
        return c;
    }

    int index() const { return static_cast<int>(kind); }

    // Same kind and value; floats compare bitwise-equal so that NaN equals NaN.
    bool operator==(const Const& o) const;
};

}  // namespace expr
