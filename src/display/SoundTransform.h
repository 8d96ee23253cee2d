#pragma once
// Volume (0..1) and stereo pan (-1 left .. 1 right) of a playing sound.

namespace display {

class SoundTransform {
public:
    explicit SoundTransform(double volume = 1, double panning = 0) : volume(volume), pan(panning) {}
    double volume = 1;
    double pan = 0;
};

}  // namespace display
