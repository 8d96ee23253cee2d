#pragma once
// Makes the game's small sounds from a few numbers: a wave shape, a pitch
// sweep or a run of notes, a length and a volume. The result is a mono 16-bit
// WAV file; the mixer recognises the format from the bytes, whatever the name.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packer {

class ToneSynth {
public:
    static constexpr int32_t SAMPLE_RATE = 22050;

    std::string wave = "square";  // "square", "triangle", "sine" or "noise"
    double from = 440;            // start pitch in Hz
    double to = 440;              // end pitch in Hz (a linear sweep)
    std::vector<double> notes;    // when set: equal-length notes instead of the sweep
    int32_t ms = 100;
    double volume = 0.5;          // 0 to 1

    // Empty (with `error` set) for an unknown wave, a length outside 1..10000 ms,
    // or a pitch outside 20..20000 Hz.
    std::string wav(std::string& error) const;
};

}  // namespace packer
