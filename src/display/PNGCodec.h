#pragma once
// PNG reading and writing of unpremultiplied ARGB pixels (0xAARRGGBB words).

#include <cstdint>
#include <string>
#include <vector>

namespace display {

class PNGCodec {
public:
    // Decodes; false (with `error` set) when the bytes are not a readable PNG or the
    // image is larger than 16384 on a side or 2^25 pixels.
    static bool decode(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width, int& height,
                       std::string& error);
    // Encodes width x height pixels with the given row stride (in pixels); empty on failure.
    static std::vector<uint8_t> encode(const uint32_t* pixels, int width, int height, int stride);
};

}  // namespace display
