/*
 * Checks the settings, computes the samples one by one into a data block, then puts a WAV header
 * in front of it. The header is written last because it holds the length of the data.
 */
#include "packer/ToneSynth.h"

#include <algorithm>
#include <cmath>

namespace packer {

namespace {

// Writes the low byte first, as WAV requires, whatever the byte order of the host.
void put16(std::string& out, uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool audible(double hz) { return hz >= 20 && hz <= 20000; }

}  // namespace

std::string ToneSynth::wav(std::string& error) const {
    if (wave != "square" && wave != "triangle" && wave != "sine" && wave != "noise") {
        error = "unknown wave '" + wave + "'";
        return {};
    }
    if (ms < 1 || ms > 10000) {
        error = "length must be 1 to 10000 ms";
        return {};
    }
    // When notes are set, the sweep pitches are ignored and not checked.
    if (!notes.empty() ? !std::all_of(notes.begin(), notes.end(), audible) : !(audible(from) && audible(to))) {
        error = "pitch must be 20 to 20000 Hz";
        return {};
    }
    const double level = std::clamp(volume, 0.0, 1.0) * 32767.0;
    const int64_t count = int64_t(SAMPLE_RATE) * ms / 1000;
    // Short fades at both ends keep the speaker from clicking.
    const int64_t fade = std::max<int64_t>(1, std::min<int64_t>(count / 8, SAMPLE_RATE / 200));
    std::string data;
    data.reserve(size_t(count) * 2);
    double phase = 0;
    uint32_t noise = 0x12345678u;  // fixed seed: the same bytes every build
    for (int64_t i = 0; i < count; ++i) {
        double t = double(i) / double(count);
        // Since t stays below 1, a sweep ends just short of its end pitch. With three notes, t =
        // 0.5 picks index 1.
        double hz = notes.empty() ? from + (to - from) * t
                                  : notes[std::min(notes.size() - 1, size_t(t * double(notes.size())))];
        // Adding up phase, rather than computing it from time, keeps the wave continuous when the
        // pitch changes.
        phase += hz / SAMPLE_RATE;
        phase -= std::floor(phase);
        double s;
        if (wave == "square") {
            s = phase < 0.5 ? 1 : -1;
        } else if (wave == "triangle") {
            s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        } else if (wave == "sine") {
            s = std::sin(phase * 6.283185307179586);
        } else {
            // Noise takes a new value for each sample, so pitch does not affect it.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            s = double(noise & 0xFFFF) / 32767.5 - 1;
        }
        double envelope = 1;
        // At 100 ms there are 2205 samples and each fade spans 110; the first and last samples are
        // exactly zero.
        if (i < fade) envelope = double(i) / double(fade);
        if (count - 1 - i < fade) envelope = std::min(envelope, double(count - 1 - i) / double(fade));
        auto sample = int16_t(std::lround(s * envelope * level));
        put16(data, uint16_t(sample));
    }
    std::string out = "RIFF";
    // Counts everything after this field: 36 header bytes plus the data, so 4446 for 100 ms.
    put32(out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, uint32_t(data.size()));
    return out + data;
}

}  // namespace packer
