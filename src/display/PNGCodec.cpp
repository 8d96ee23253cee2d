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

namespace {
// Damaged or hostile files may claim huge chunks (a text chunk of 2 GiB in a 58-byte
// file); libpng allocates what a chunk claims before it sees the data is missing, so
// every decode runs under these limits.
constexpr png_alloc_size_t CHUNK_MALLOC_MAX = 4u << 20;  // bytes for one ancillary chunk
constexpr png_uint_32 CHUNK_CACHE_MAX = 128;             // text/sPLT/unknown chunks kept

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    std::string error;
};

void readBytes(png_structp png, png_bytep out, size_t count) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > r->size - r->at) png_error(png, "file is truncated");
    std::memcpy(out, r->data + r->at, count);
    r->at += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    r->error = message ? message : "unreadable PNG";
    png_longjmp(png, 1);
}

// libpng reports a chunk longer than the limit only as a warning and then reads it
// anyway; that one is an error here.
void onWarning(png_structp png, png_const_charp message) {
    if (message && std::strstr(message, "chunk data is too large")) onError(png, message);
}
}  // namespace

bool PNGCodec::decode(const uint8_t* data, size_t size, std::vector<uint32_t>& pixels, int& width, int& height,
                      std::string& error) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG";
        return false;
    }
    Reader reader{data, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, onError, onWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Everything longjmp may skip lives outside this frame or is plain data.
    std::vector<png_bytep> rows;
    volatile bool ok = false;  // set after the last call that may longjmp
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
        png_set_chunk_malloc_max(png, CHUNK_MALLOC_MAX);
        png_set_chunk_cache_max(png, CHUNK_CACHE_MAX);
        // Only IHDR, PLTE, tRNS and IDAT make the pixels: every other chunk is
        // skipped unread instead of being allocated and parsed.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_read_fn(png, &reader, readBytes);
        png_read_info(png, info);
        png_uint_32 w = png_get_image_width(png, info);
        png_uint_32 h = png_get_image_height(png, info);
        if (w == 0 || h == 0 || w > MAX_SIDE || h > MAX_SIDE || long(w) * long(h) > MAX_PIXELS) {
            reader.error = "image size out of range";
        } else {
            int depth = png_get_bit_depth(png, info);
            int type = png_get_color_type(png, info);
            if (depth == 16) png_set_strip_16(png);
            if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
            if ((type & PNG_COLOR_MASK_COLOR) == 0) {
                if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
                png_set_gray_to_rgb(png);
            }
            if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
            if (nativeFormat() == PNG_FORMAT_BGRA) {
                png_set_bgr(png);
                png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            } else {
                png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
                png_set_swap_alpha(png);
            }
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            pixels.assign(size_t(w) * h, 0);
            rows.resize(h);
            for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * w);
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            width = int(w);
            height = int(h);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = reader.error.empty() ? "out of memory" : reader.error;
        pixels.clear();
    }
    return ok;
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
