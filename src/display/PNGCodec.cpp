#include "display/PNGCodec.h"

#include <png.h>

#include <cstring>

namespace display {

namespace {
constexpr int MAX_SIDE = 16384;
constexpr long MAX_PIXELS = 1L << 25;  // the bitmap limit: 128 MB of pixels

// Our pixels are native 32-bit words 0xAARRGGBB: bytes B, G, R, A on little-endian
// machines, A, R, G, B on big-endian ones.
png_uint_32 nativeFormat() {
    uint32_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1 ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
}
}  // namespace

bool PNGCodec::decode(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width, int& height,
                      std::string& error) {
    if (!data || size < 8) {
        error = "not a PNG";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE || image.height > MAX_SIDE ||
        long(image.width) * long(image.height) > MAX_PIXELS) {
        error = "image size out of range";
        png_image_free(&image);
        return false;
    }
    image.format = nativeFormat();
    pixels.assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), int(image.width * 4), nullptr)) {
        error = image.message;
        png_image_free(&image);
        pixels.clear();
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    return true;
}

std::vector<uint8_t> PNGCodec::encode(const uint32_t* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = nativeFormat();
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, pixels, stride * 4, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride * 4, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace display
