#pragma once
// Pairs two input values of one placed object within one frame: a node that
// needs an x and a y stamps the record with the world's frame number on every
// signal, which drops a half-filled pair left from an earlier frame.

#include <cstdint>

#include "logic/Signal.h"

namespace logic::components {

class FrameData {
public:
    Value x;
    Value y;

    int32_t get_frame() const { return _frame; }
    // A different frame number clears both values; the same one changes nothing.
    int32_t set_frame(int32_t frame) {
        if (frame != _frame) {
            _frame = frame;
            x.reset();
            y.reset();
        }
        return frame;
    }
    bool get_ready() const { return x.has_value() && y.has_value(); }

private:
    int32_t _frame = 0;
};

}  // namespace logic::components
