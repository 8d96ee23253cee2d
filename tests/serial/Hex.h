/*
 * Converts between byte vectors and spaced hex text in both directions, so that tests can state
 * input and expected output in the same form.
 */
#pragma once
// Byte strings written as spaced hex ("01 0A FF") in tests.

#include <cstdio>
#include <string>

#include "serial/Value.h"

namespace serialtest {

inline serial::Bytes hex(const std::string& text) {
    serial::Bytes out;
    for (size_t i = 0; i + 1 < text.size() + 1;) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) break;
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        // Pairs need no space between them: "010A" reads like "01 0A".
        i += 2;
    }
    return out;
}

inline std::string hex(const serial::Bytes& bytes) {
    std::string out;
    // Room for a space, two digits and the terminating zero.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", b);
        out += buf;
    }
    return out;
}

}  // namespace serialtest
